# A songbird on the fence: 'tweet-tweet' (quick rising whistles), a warbling trill,
# then two falling notes - pure, high sine chirps in the open air.
import synth as s
import poultry

NAME = "BirdSound"
LOUDNESS = -17.0  # pure high whistles sound louder than their RMS says


def render():
    g = s.rng(NAME)
    out = s.Buffer(1.3)
    out.add(poultry.chirp(g, 2800, 5400, 0.07), 0.0)
    out.add(poultry.chirp(g, 2800, 5600, 0.07), 0.12)
    out.add(poultry.trill(g, 4300, 0.32, rate=26, depth=700), 0.28, 0.7)
    out.add(poultry.chirp(g, 3000, 5000, 0.09, down=True), 0.68)
    out.add(poultry.chirp(g, 2600, 4400, 0.12, down=True), 0.82)
    return s.reverb(out.data, g, time=0.5, mix=0.15, brightness=9000)[:s.samples(1.3)]

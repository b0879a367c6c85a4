# A chicken at middle distance is hit: the blast, and a squawk that is a little
# smaller, duller and further off than the near one.
import synth as s
import gun
import poultry

NAME = "Shoot2"


def render():
    g = s.rng(NAME)
    cry = s.lowpass(poultry.squawk(g, pitch=820, length=0.34, rise=1.35), 5000)
    return s.mix((gun.blast(g, distance=0.45, length=1.2), 0.0),
                 (s.reverb(cry, g, time=0.6, mix=0.3), 0.12, 0.5),
                 (poultry.feathers(g, 0.35, rate=18), 0.14, 0.18))

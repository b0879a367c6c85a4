# The big chicken pops up out of the ground: a cartoon 'bloop' (a tone leaping up an
# octave and a half) and straight away a huge, deep 'BA-GAWWK! bok bok'.
import synth as s
import poultry

NAME = "big_huhn_pops_up"


def render():
    g = s.rng(NAME)
    pop_len = 0.09
    pop = s.sine(s.glide(220, 700, pop_len), pop_len) * s.points(
        [(0, 0), (0.004, 1), (0.05, 0.8), (pop_len, 0)], pop_len)
    out = s.Buffer(1.5)
    out.add(pop, 0.0, 0.8)
    out.add(poultry.bagawk(g, pitch=400, size=1.4, length=0.6), 0.1)
    out.add(poultry.cluck(g, 330, 0.12, size=1.4), 0.92, 0.9)
    out.add(poultry.cluck(g, 310, 0.12, size=1.4), 1.1, 0.8)
    return s.reverb(out.data, g, time=0.4, mix=0.12)[:s.samples(1.5)]

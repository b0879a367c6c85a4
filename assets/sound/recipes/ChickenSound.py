# A hen wandering the yard: 'buk... buk... buk-buk... ba-GAWK!' - clucks that drop in
# pitch at an uneven pace, then the rising squawk that ends every chicken sentence.
import synth as s
import poultry

NAME = "ChickenSound"


def render():
    g = s.rng(NAME)
    out = s.Buffer(1.6)
    for at, pitch in ((0.0, 430), (0.22, 450), (0.41, 420), (0.62, 470), (0.72, 460)):
        out.add(poultry.cluck(g, pitch, 0.1), at, 0.9)
    out.add(poultry.bagawk(g, pitch=560, length=0.5), 0.86)
    return s.reverb(out.data, g, time=0.35, mix=0.12)[:s.samples(1.6)]

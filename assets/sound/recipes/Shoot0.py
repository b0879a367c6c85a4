# The big standing chicken is hit: a close blast and a deep, outraged 'ba-GAWWK!'
# from a bird twice the size (lower throat, lower pitch), then heavy wing beats.
import synth as s
import gun
import poultry

NAME = "Shoot0"


def render():
    g = s.rng(NAME)
    return s.mix((gun.blast(g, distance=0.1, length=1.4), 0.0),
                 (poultry.bagawk(g, pitch=380, size=1.35, length=0.62), 0.08, 0.95),
                 (poultry.feathers(g, 0.7, rate=9), 0.2, 0.3))

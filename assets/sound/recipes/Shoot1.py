# A near flying chicken is hit: a close, loud blast, then a big startled squawk right
# in front of us and a burst of flapping feathers.
import synth as s
import gun
import poultry

NAME = "Shoot1"


def render():
    g = s.rng(NAME)
    return s.mix((gun.blast(g, distance=0.0, length=1.2), 0.0),
                 (poultry.squawk(g, pitch=760, length=0.42), 0.07, 0.8),
                 (poultry.feathers(g, 0.5), 0.09, 0.35))

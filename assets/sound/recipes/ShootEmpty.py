# Trigger pulled on an empty gun: the hammer falls on nothing - two tiny, dry metal
# clicks (sear, then hammer) and no blast, no room.
import synth as s
import gun

NAME = "ShootEmpty"
LOUDNESS = -19.0  # a click at full effect loudness would jump out; it should sound small


def render():
    g = s.rng(NAME)
    return s.mix((gun.click(g, 3600, q=8, tau=0.004, length=0.04), 0.0, 0.6),
                 (gun.click(g, 2100, q=6, tau=0.006, length=0.06), 0.022, 1.0),
                 (s.silence(0.12), 0.0))

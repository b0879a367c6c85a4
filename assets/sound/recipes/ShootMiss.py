# The plain shot that hits nothing (also the Play/Help button sound): the shotgun blast
# alone, with the pellets' whistle fading over the field.
import synth as s
import gun

NAME = "ShootMiss"


def render():
    g = s.rng(NAME)
    whizz = s.bandpass(s.white(0.35, g), 5000, 3.0) * s.points([(0, 0), (0.05, 0.25), (0.35, 0)], 0.35)
    return s.mix((gun.blast(g, distance=0.3, length=1.1), 0.0), (whizz, 0.02))

# A far chicken is hit: the blast carries out over the field and a small, thin squawk
# comes back from far away, softened by the air and the yard's echo.
import synth as s
import gun
import poultry

NAME = "Shoot3"


def render():
    g = s.rng(NAME)
    cry = s.lowpass(poultry.squawk(g, pitch=900, length=0.28, rise=1.4, rough=0.3), 3800)
    return s.mix((gun.blast(g, distance=1.0, length=1.3), 0.0),
                 (s.reverb(cry, g, time=0.9, mix=0.45), 0.2, 0.32))

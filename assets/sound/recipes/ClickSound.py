# A button press: a short wooden 'tok' - a tone falling an octave in a few ms over a
# tiny tap of noise. Soft, so it never competes with the game.
import synth as s
import gun

NAME = "ClickSound"
LOUDNESS = -19.0


def render():
    g = s.rng(NAME)
    tok = s.sine(s.glide(1600, 800, 0.04), 0.04) * s.decay(0.04, 0.009, attack=0.0008)
    tap = gun.click(g, 4200, q=4, tau=0.002, length=0.02)
    return s.mix((tok, 0.0), (tap, 0.0, 0.4), (s.silence(0.09), 0.0))

# Pump-action reload in two strokes: 'chk' - the fore-end slides back and a spent
# shell kicks out - then 'chak' - it slams forward, a heavier, lower clack.
import numpy as np

import synth as s
import gun

NAME = "ReloadSound"


def render():
    g = s.rng(NAME)
    back = s.mix((gun.slide(g, 0.07, 2600), 0.0, 0.3),
                 (gun.click(g, 2900, q=7, tau=0.008, length=0.06), 0.065, 1.0))
    thunk = s.lowpass(s.pad(s.white(0.004, g), 0, 0.1), 300) * s.decay(0.104, 0.03)
    thunk /= np.max(np.abs(thunk))
    fwd = s.mix((gun.slide(g, 0.06, 1900), 0.0, 0.3),
                (gun.click(g, 1700, q=5, tau=0.012, length=0.08), 0.055, 1.2),
                (thunk, 0.055, 0.8))
    return s.mix((back, 0.0), (fwd, 0.24), (s.silence(0.55), 0.0))

# Level lost: the sad trombone 'wah, wah, wah, waaaah' - four falling semitones, each
# opened and closed by a plunger mute (a sweeping low-pass), the last one wobbling.
import numpy as np

import synth as s

NAME = "GameOver"


def wah(freq, length, wobble=False):
    f = s.vibrato(freq, length, rate=6.0, depth=0.035, delay=0.25) if wobble else \
        s.glide(freq * 1.02, freq * 0.985, length)
    src = s.saw(f, length) * 0.7 + s.square(f, length, duty=0.4) * 0.3
    if wobble:
        t = s.time_axis(length)
        mute = 500 + 1100 * np.clip(t / 0.12, 0, 1) * (0.6 + 0.4 * np.sin(2 * np.pi * 3 * t))
    else:
        mute = s.points([(0, 350), (length * 0.35, 1700), (length, 500)], length)
    env = s.points([(0, 0), (0.04, 1), (length * 0.8, 0.8), (length, 0)], length)
    return s.sweep_filter(src, mute, q=2.2) * env


def render():
    g = s.rng(NAME)
    out = s.Buffer(2.8)
    Bb3, A3, Ab3, G3 = 233.1, 220.0, 207.7, 196.0
    for i, f in enumerate((Bb3, A3, Ab3)):
        out.add(wah(f, 0.4), 0.46 * i)
    out.add(wah(G3, 1.35, wobble=True), 1.38)
    return s.fade(s.reverb(out.data, g, time=0.6, mix=0.15)[:s.samples(2.8)], 0.0, 0.15)

# Level won: a bright brass fanfare 'ta-ta-ta-taaa, ta-TAAAA' up the C major chord,
# the last note held over a full chord, with a snare roll and a cymbal splash.
import numpy as np

import synth as s

NAME = "Complete"


def brass(freq, length, vib=0.0):
    """FM brass: the brightness (modulation index) follows the loudness, as when a
    player blows harder."""
    env = s.points([(0, 0), (0.03, 1), (0.08, 0.8), (max(0.09, length - 0.08), 0.75),
                    (length, 0)], length)
    f = s.vibrato(freq, length, rate=5.5, depth=vib, delay=0.25) if vib else freq
    return s.fm(f, length, ratio=1.0, index=0.5 + 2.5 * env) * env


def render():
    g = s.rng(NAME)
    out = s.Buffer(2.6)
    C4, E4, G4, C5, E5, G5 = 261.6, 329.6, 392.0, 523.3, 659.3, 784.0
    for at, f, d in ((0.0, G4, 0.12), (0.14, C5, 0.12), (0.28, E5, 0.12), (0.42, G5, 0.34),
                     (0.8, E5, 0.14)):
        out.add(brass(f, d), at, 0.6)
    out.add(brass(G5, 1.5, vib=0.012), 0.96, 0.6)
    for f in (C4, E4, G4, C5):
        out.add(s.lowpass(brass(f, 1.5), 3000), 0.96, 0.25)
    for i in range(10):  # roll leading into the last note
        hit = s.bandpass(s.white(0.06, g), 2500, 0.8) * s.decay(0.06, 0.018)
        out.add(hit, 0.5 + i * 0.045, 0.12 + 0.03 * i)
    crash = s.highpass(s.white(1.4, g), 5000) * s.decay(1.4, 0.45, attack=0.002)
    out.add(crash, 0.96, 0.3)
    return s.fade(s.reverb(out.data, g, time=0.9, mix=0.2)[:s.samples(2.6)], 0.0, 0.2)

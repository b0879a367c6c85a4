# The treasure chest is hit: the blast, the iron-bound lid clanks, and coins spill out
# with a rising 'cha-ching' - bright bell tones (inharmonic partials) and a sparkle.
import numpy as np

import synth as s
import gun

NAME = "ShootKhoBau"


def bell(freq, length=0.6):
    """Small metal: partials at non-integer ratios, the high ones dying first."""
    parts = ((1.0, 1.0, 0.35), (2.76, 0.5, 0.18), (5.4, 0.3, 0.09), (8.9, 0.15, 0.05))
    return sum(s.sine(freq * r, length) * a * s.decay(length, tau)
               for r, a, tau in parts if freq * r < 16000)  # above that it would alias


def render():
    g = s.rng(NAME)
    clank = s.bandpass(s.pad(s.white(0.003, g), 0, 0.25), 1850, 14) + \
        s.bandpass(s.pad(s.white(0.003, g), 0, 0.25), 2730, 18) * 0.7
    clank *= s.decay(0.253, 0.06)
    chime = s.Buffer(1.4)
    for i, note in enumerate((1318.5, 1568.0, 1975.5, 2637.0)):  # E6 G6 B6 E7
        chime.add(bell(note, 0.7), 0.07 * i, 0.9)
    for _ in range(10):  # coins landing on coins
        chime.add(bell(g.uniform(2800, 4800), 0.15), 0.05 + g.uniform(0, 0.5), g.uniform(0.1, 0.3))
    sparkle = s.highpass(s.white(0.6, g), 7000) * s.decay(0.6, 0.2, attack=0.05) * 0.08
    out = s.mix((gun.blast(g, distance=0.35, length=1.0), 0.0, 0.9),
                 (clank, 0.06, 1.4), (s.reverb(chime.data, g, time=0.9, mix=0.2), 0.12),
                 (sparkle, 0.15))
    return s.fade(out[:s.samples(1.5)], 0.0, 0.3)

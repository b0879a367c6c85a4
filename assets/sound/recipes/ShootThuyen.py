# The boat is hit: the blast, a hollow knock on the wooden hull, then a splash - a
# burst of water noise whose brightness falls as the spray drops - and bubbles rising.
import numpy as np

import synth as s
import gun

NAME = "ShootThuyen"


def render():
    g = s.rng(NAME)
    knock = sum(s.bandpass(s.pad(s.white(0.003, g), 0, 0.2), f, 10) * a
                for f, a in ((180, 1.0), (410, 0.6), (730, 0.3))) * s.decay(0.203, 0.05)
    n = 0.75
    spray = s.mix((s.white(n, g), 0.0, 0.6), (s.brown(n, g), 0.0, 1.0))
    spray = s.sweep_filter(spray, s.glide(7000, 700, n), q=0.9) * \
        s.points([(0, 0), (0.015, 1), (0.12, 0.7), (n, 0)], n)
    bubbles = s.Buffer(1.3)
    for i in range(14):
        at = 0.25 + g.uniform(0, 0.8)
        f0 = g.uniform(500, 1300)
        dur = g.uniform(0.025, 0.06)
        blip = s.sine(s.glide(f0, f0 * 1.8, dur), dur) * s.points([(0, 0), (0.003, 1), (dur, 0)], dur)
        bubbles.add(blip, at, g.uniform(0.15, 0.4) * (1.2 - at))
    return s.mix((gun.blast(g, distance=0.35, length=1.0), 0.0),
                 (knock, 0.05, 2.0),
                 (s.reverb(spray, g, time=0.5, mix=0.2), 0.1, 1.1),
                 (bubbles.data, 0.1, 1.0))

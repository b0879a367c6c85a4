# Steady rain: an even hiss of countless far drops (pink noise, swelling gently),
# thousands of individual near drops (random clicks rung through small resonances at
# three sizes) and a soft low wash, filtered and echoed circularly so no edge shows.
#
# The level plays it again every 15 to 20 s, each time from the start, over the copy
# still playing. So it swells in over FADE_IN and dies away over a long FADE_OUT that
# spans the whole time the next copy may come in: whenever it comes, the two cross, and
# the rain never cuts off dead or leaves a silence.
import numpy as np

import synth as s

NAME = "aRain"
LENGTH = 24.0
FADE_IN = 3.0
FADE_OUT = 8.5  # from 15.5 s, just after the earliest replay, to 24 s
# Weather just under the music: its steady hiss about 3 dB under the tune's average,
# so a rainy level plainly sounds wet, and still well under the shots.
LOUDNESS = -22.5


def drops(g, rate, centre, q, length):
    """A Poisson rain of single-sample ticks at `rate` per second, rung at `centre`."""
    n = s.samples(length)
    count = g.poisson(rate * length)
    ticks = np.zeros(n)
    np.add.at(ticks, g.integers(0, n, count), np.minimum(g.exponential(1.0, count), 3.0) * g.choice([-1, 1], count))
    return s.bandpass(ticks, centre, q, circular=True)


def swell(g, length, speed=0.4, depth=0.25):
    """Slow random gusts as a loop-safe gain curve."""
    wander = s.lowpass(s.white(length, g), speed, circular=True)
    wander /= np.max(np.abs(wander)) + 1e-12
    return 1.0 + depth * wander


def render():
    g = s.rng(NAME)
    hiss = s.lowpass(s.highpass(s.pink(LENGTH, g), 500, circular=True), 8000, circular=True)
    hiss *= swell(g, LENGTH)
    wash = s.lowpass(s.brown(LENGTH, g), 350, circular=True) * swell(g, LENGTH, 0.25, 0.3)
    near = (drops(g, 180, 4500, 3.0, LENGTH) * 0.7 + drops(g, 90, 2600, 4.0, LENGTH)
            + drops(g, 25, 1500, 6.0, LENGTH) * 1.2)
    near /= np.sqrt(np.mean(near ** 2)) + 1e-12
    out = hiss * 1.0 + wash * 0.4 + near * 0.55
    out = s.reverb(out, g, time=0.6, mix=0.2, circular=True)
    return out * envelope(len(out))


def envelope(n):
    """Quarter-sine swells: a copy fading in and one fading out keep the power even."""
    t = np.arange(n) / s.RATE
    rise = np.sin(0.5 * np.pi * np.clip(t / FADE_IN, 0.0, 1.0))
    fall = np.cos(0.5 * np.pi * np.clip((t - (LENGTH - FADE_OUT)) / FADE_OUT, 0.0, 1.0))
    return rise * fall

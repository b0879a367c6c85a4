"""Noise colours, each scaled to unit RMS so recipes can mix them by ear."""
import numpy as np

from .core import RATE, samples


def _unit(x):
    r = np.sqrt(np.mean(x * x)) if len(x) else 0.0
    return x / r if r > 0 else x


def white(duration, gen):
    return gen.standard_normal(samples(duration))


def _shaped(duration, gen, power):
    n = samples(duration)
    if n == 0:
        return np.zeros(0)
    spectrum = np.fft.rfft(gen.standard_normal(n))
    f = np.fft.rfftfreq(n, 1.0 / RATE)
    f[0] = f[1] if len(f) > 1 else 1.0
    shape = 1.0 / np.maximum(f, 20.0) ** power  # nothing below 20 Hz: no DC drift
    shape[0] = 0.0
    return _unit(np.fft.irfft(spectrum * shape, n))


def pink(duration, gen):
    """-3 dB per octave: the even hiss of rain on leaves."""
    return _shaped(duration, gen, 0.5)


def brown(duration, gen):
    """-6 dB per octave: rumble, wash and the body of a splash."""
    return _shaped(duration, gen, 1.0)

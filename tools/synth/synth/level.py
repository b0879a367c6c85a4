"""Loudness measurement and levelling.

The game plays every effect at gain 1.0, so balance is decided here. A short
transient has a tiny whole-file RMS, so loudness is the loudest 300 ms window's RMS
after a gentle low cut (sub-bass carries energy the ear hardly credits). Peaks are then
held under a ceiling by a soft knee, so levelling a click never clips it.
"""
import numpy as np

from .core import RATE, samples
from .filters import highpass

WINDOW = 0.3


def rms_db(x):
    x = np.asarray(x, dtype=np.float64)
    r = np.sqrt(np.mean(x * x)) if len(x) else 0.0
    return 20 * np.log10(max(r, 1e-9))


def peak_db(x):
    return 20 * np.log10(max(float(np.max(np.abs(x))) if len(x) else 0.0, 1e-9))


def loudness_db(x):
    """dBFS of the loudest WINDOW (or of the whole sound when it is shorter)."""
    y = highpass(np.asarray(x, dtype=np.float64), 80.0)
    w = samples(WINDOW)
    if len(y) <= w:
        return rms_db(y)
    c = np.concatenate([[0.0], np.cumsum(y * y)])
    hop = samples(0.01)
    starts = np.arange(0, len(y) - w + 1, hop)
    energy = (c[starts + w] - c[starts]) / w
    return 10 * np.log10(max(float(np.max(energy)), 1e-18))


def _limit(x, ceiling):
    """Linear below 70% of the ceiling, then a tanh knee that never exceeds it."""
    knee = 0.7 * ceiling
    y = np.array(x, dtype=np.float64)
    over = np.abs(y) > knee
    room = ceiling - knee
    y[over] = np.sign(y[over]) * (knee + room * np.tanh((np.abs(y[over]) - knee) / room))
    return y


def normalise(x, target_db=-16.0, ceiling_db=-1.0, passes=3):
    """Scales x so loudness_db(x) is near target_db with peaks under ceiling_db.
    A few passes, because the limiter takes back a little of what the gain gave."""
    y = np.asarray(x, dtype=np.float64)
    ceiling = 10 ** (ceiling_db / 20)
    for _ in range(passes):
        gain = 10 ** ((target_db - loudness_db(y)) / 20)
        y = _limit(y * gain, ceiling)
    return y

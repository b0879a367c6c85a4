"""Amplitude shapes, all returned as arrays of `duration` seconds."""
import numpy as np

from .core import RATE, samples


def points(pairs, duration):
    """Piecewise-linear curve through (time, value) pairs; flat after the last one."""
    n = samples(duration)
    t = np.arange(n) / RATE
    ts = [p[0] for p in pairs]
    vs = [p[1] for p in pairs]
    return np.interp(t, ts, vs)


def adsr(duration, attack=0.01, decay=0.1, sustain=0.7, release=0.1):
    """Classic attack/decay/sustain/release; the release lives inside `duration`."""
    hold_end = max(attack + decay, duration - release)
    return points([(0.0, 0.0), (attack, 1.0), (attack + decay, sustain),
                   (hold_end, sustain), (hold_end + release, 0.0)], duration)


def decay(duration, tau, attack=0.0005):
    """Near-instant rise then exponential fall with time constant `tau`: every hit,
    pluck and click is one of these."""
    n = samples(duration)
    t = np.arange(n) / RATE
    rise = np.clip(t / attack, 0.0, 1.0) if attack > 0 else 1.0
    return rise * np.exp(-t / tau)


def ramp(duration, start, end):
    return np.linspace(start, end, samples(duration))


def fade(x, fade_in=0.0, fade_out=0.0):
    """Short raised-cosine fades at the ends, so no sound starts or stops with a click."""
    y = np.array(x, dtype=np.float64)
    for length, sl in ((fade_in, slice(None)), (fade_out, slice(None, None, -1))):
        k = min(samples(length), len(y))
        if k > 0:
            w = 0.5 - 0.5 * np.cos(np.linspace(0.0, np.pi, k))
            view = y[sl]
            view[:k] *= w
    return y

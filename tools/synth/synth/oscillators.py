"""Oscillators driven by a frequency that may change every sample.

Frequencies are either a number or an array with one value per sample, so pitch
sweeps, vibrato and FM are all the same thing: a frequency curve.
"""
import numpy as np

from .core import RATE, samples


def _freq_curve(freq, n):
    f = np.asarray(freq, dtype=np.float64)
    if f.ndim == 0:
        return np.full(n, float(f))
    if len(f) < n:
        f = np.concatenate([f, np.full(n - len(f), f[-1] if len(f) else 0.0)])
    return f[:n]


def phase_of(freq, duration, start=0.0):
    """Running phase in cycles (not radians) of a frequency curve."""
    n = samples(duration)
    f = _freq_curve(freq, n)
    return start + np.concatenate([[0.0], np.cumsum(f[:-1])]) / RATE if n else np.zeros(0)


def glide(f_start, f_end, duration, curve="exp"):
    """A pitch sweep from f_start to f_end; exponential sounds like a musical glide."""
    n = samples(duration)
    x = np.linspace(0.0, 1.0, n) if n > 1 else np.zeros(n)
    if curve == "exp":
        return f_start * (f_end / f_start) ** x
    return f_start + (f_end - f_start) * x


def vibrato(freq, duration, rate=5.5, depth=0.01, delay=0.0):
    """Multiplies a pitch by a slow wobble that fades in after `delay` seconds."""
    n = samples(duration)
    t = np.arange(n) / RATE
    fade_in = np.clip((t - delay) / 0.15, 0.0, 1.0) if delay > 0 else 1.0
    return _freq_curve(freq, n) * (1.0 + depth * fade_in * np.sin(2 * np.pi * rate * t))


def sine(freq, duration, phase=0.0):
    return np.sin(2 * np.pi * phase_of(freq, duration, phase))


def _blep(t, dt):
    """PolyBLEP correction that rounds off a saw's jump so high notes do not alias."""
    out = np.zeros_like(t)
    dt = np.maximum(dt, 1e-9)
    lo = t < dt
    x = t[lo] / dt[lo]
    out[lo] = x + x - x * x - 1.0
    hi = t > 1.0 - dt
    x = (t[hi] - 1.0) / dt[hi]
    out[hi] = x * x + x + x + 1.0
    return out


def saw(freq, duration, phase=0.0):
    n = samples(duration)
    dt = np.abs(_freq_curve(freq, n)) / RATE
    t = np.mod(phase_of(freq, duration, phase), 1.0)
    return 2.0 * t - 1.0 - _blep(t, dt)


def square(freq, duration, duty=0.5, phase=0.0):
    """Pulse wave; a narrow duty gives the reedy, nasal tone of a toy clarinet."""
    n = samples(duration)
    dt = np.abs(_freq_curve(freq, n)) / RATE
    ph = phase_of(freq, duration, phase)
    t1 = np.mod(ph, 1.0)
    t2 = np.mod(ph + (1.0 - duty), 1.0)
    pulse = (2.0 * t1 - 1.0 - _blep(t1, dt)) - (2.0 * t2 - 1.0 - _blep(t2, dt))
    return pulse - np.mean(pulse) if n else pulse


def triangle(freq, duration, phase=0.0):
    return 2.0 * np.abs(2.0 * np.mod(phase_of(freq, duration, phase) + 0.25, 1.0) - 1.0) - 1.0


def fm(carrier, duration, ratio=1.0, index=1.0, phase=0.0):
    """Two-operator FM: a sine whose phase is pushed by a modulator at carrier*ratio.
    `index` may be an envelope array, which is what makes bells and brass bloom."""
    n = samples(duration)
    c = _freq_curve(carrier, n)
    mod = np.sin(2 * np.pi * phase_of(c * ratio, duration))
    idx = _freq_curve(index, n)
    return np.sin(2 * np.pi * phase_of(c, duration, phase) + idx * mod)

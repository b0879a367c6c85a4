"""Filters.

Fixed filters (one-pole and RBJ biquads) are applied through their exact frequency
response on an FFT grid: far quicker in numpy than a sample loop. By default the
signal is padded so the filter's ring-out is not wrapped around; circular=True wraps
it on purpose, which is what a seamless loop needs. sweep_filter is the one
time-varying filter, a per-sample state-variable filter for short sounds.
"""
import numpy as np

from .core import RATE


def _response(b, a, n):
    w = np.exp(-2j * np.pi * np.fft.rfftfreq(n))
    num = sum(bk * w ** k for k, bk in enumerate(b))
    den = sum(ak * w ** k for k, ak in enumerate(a))
    return num / den


def apply(x, b, a, circular=False, tail=0.25):
    """Runs the IIR filter b/a over x; the output has x's length."""
    x = np.asarray(x, dtype=np.float64)
    if len(x) == 0:
        return x.copy()
    n = len(x) if circular else int(2 ** np.ceil(np.log2(len(x) + int(tail * RATE))))
    y = np.fft.irfft(np.fft.rfft(x, n) * _response(b, a, n), n)
    return y[:len(x)]


def _rbj(kind, freq, q, gain_db=0.0):
    freq = min(max(freq, 10.0), RATE * 0.45)
    w0 = 2 * np.pi * freq / RATE
    cw, sw = np.cos(w0), np.sin(w0)
    alpha = sw / (2 * q)
    A = 10 ** (gain_db / 40)
    if kind == "low":
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "high":
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "band":  # 0 dB at the centre
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == "peak":
        b = [1 + alpha * A, -2 * cw, 1 - alpha * A]
        a = [1 + alpha / A, -2 * cw, 1 - alpha / A]
    else:
        raise ValueError(kind)
    return [v / a[0] for v in b], [v / a[0] for v in a]


def lowpass(x, freq, q=0.707, order=1, circular=False):
    """Biquad low-pass; `order` cascades it for a steeper slope."""
    b, a = _rbj("low", freq, q)
    for _ in range(order):
        x = apply(x, b, a, circular)
    return x


def highpass(x, freq, q=0.707, order=1, circular=False):
    b, a = _rbj("high", freq, q)
    for _ in range(order):
        x = apply(x, b, a, circular)
    return x


def bandpass(x, freq, q=1.0, circular=False):
    """Band-pass with unity gain at `freq`; a high q makes it ring like a resonator."""
    b, a = _rbj("band", freq, q)
    return apply(x, b, a, circular, tail=max(0.25, 4 * q / max(freq, 1.0)))


def peaking(x, freq, q=1.0, gain_db=6.0, circular=False):
    b, a = _rbj("peak", freq, q, gain_db)
    return apply(x, b, a, circular)


def onepole_lowpass(x, freq, circular=False):
    p = np.exp(-2 * np.pi * freq / RATE)
    return apply(x, [1 - p], [1, -p], circular)


def onepole_highpass(x, freq, circular=False):
    return np.asarray(x, dtype=np.float64) - onepole_lowpass(x, freq, circular)


def sweep_filter(x, cutoff, q=0.707, mode="low"):
    """State-variable filter whose cutoff follows a curve (a number or one value per
    sample): the moving resonance of a 'wah', a squawk's formant or a splash."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    fc = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), (n,)) if np.ndim(cutoff) == 0 \
        else np.asarray(cutoff, dtype=np.float64)[:n]
    g = np.tan(np.pi * np.clip(fc, 10.0, RATE * 0.45) / RATE).tolist()
    k = 1.0 / q
    ic1 = ic2 = 0.0
    out = [0.0] * n
    pick = {"low": 0, "band": 1, "high": 2}[mode]
    xs = x.tolist()
    for i in range(n):
        gi = g[i]
        a1 = 1.0 / (1.0 + gi * (gi + k))
        v3 = xs[i] - ic2
        v1 = a1 * ic1 + gi * a1 * v3
        v2 = ic2 + gi * v1
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if pick == 0:
            out[i] = v2
        elif pick == 1:
            out[i] = v1
        else:
            out[i] = xs[i] - k * v1 - v2
    return np.array(out)

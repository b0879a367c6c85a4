"""Space and colour: reverb, echoes, saturation."""
import numpy as np

from .core import RATE, samples
from .filters import onepole_lowpass


def _convolve(x, ir, circular):
    n = len(x) if circular else len(x) + len(ir)
    if circular and len(ir) > n:
        ir = ir[:n]
    size = n if circular else int(2 ** np.ceil(np.log2(n)))
    y = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)
    return y[:n] if not circular else y


def reverb(x, gen, time=0.8, mix=0.25, predelay=0.012, brightness=5000.0, circular=False):
    """A farmyard rather than a hall: convolution with a burst of decaying noise.
    `time` is the RT60 in seconds. Without circular the result grows by the tail;
    with it the tail wraps round to the start (seamless loops)."""
    x = np.asarray(x, dtype=np.float64)
    n_ir = samples(time + predelay)
    t = np.arange(n_ir) / RATE
    ir = gen.standard_normal(n_ir) * np.exp(-6.9 * t / time)
    ir = onepole_lowpass(ir, brightness)
    ir[:samples(predelay)] = 0.0
    ir /= np.sqrt(np.sum(ir * ir)) + 1e-12
    wet = _convolve(x, ir, circular)
    dry = x if circular else np.concatenate([x, np.zeros(len(wet) - len(x))])
    return dry * (1 - mix) + wet * mix * 1.4


def echo(x, delay, feedback=0.35, count=3, darken=3000.0):
    """Discrete repeats, each darker: the shot bouncing off the barn."""
    x = np.asarray(x, dtype=np.float64)
    d = samples(delay)
    out = np.concatenate([x, np.zeros(d * count)])
    tap = x
    for i in range(1, count + 1):
        tap = onepole_lowpass(tap, darken) * feedback
        out[i * d:i * d + len(tap)] += tap
    return out


def soft_clip(x, drive=1.0):
    """tanh saturation: grit for the blast, warmth for the bass."""
    return np.tanh(np.asarray(x) * drive) / np.tanh(drive)


def ring(x, freq):
    """Ring modulation against a sine: the clangy edge of metal."""
    t = np.arange(len(x)) / RATE
    return np.asarray(x) * np.sin(2 * np.pi * freq * t)

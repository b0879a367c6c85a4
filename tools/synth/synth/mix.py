"""Putting pieces together in time."""
import numpy as np

from .core import samples


class Buffer:
    """A mono timeline to drop sounds onto at given times. With loop=True anything
    that runs past the end wraps round to the start, so a loop joins seamlessly."""

    def __init__(self, duration, loop=False):
        self.data = np.zeros(samples(duration))
        self.loop = loop

    def add(self, signal, at=0.0, gain=1.0):
        s = np.asarray(signal, dtype=np.float64) * gain
        start = samples(at)
        n = len(self.data)
        if self.loop:
            idx = (start + np.arange(len(s))) % n
            np.add.at(self.data, idx, s)
            return self
        if start + len(s) > n:
            self.data = np.concatenate([self.data, np.zeros(start + len(s) - n)])
        self.data[start:start + len(s)] += s
        return self


def pad(x, before=0.0, after=0.0):
    return np.concatenate([np.zeros(samples(before)), np.asarray(x, dtype=np.float64),
                           np.zeros(samples(after))])


def mix(*parts):
    """Sums (signal, start_seconds[, gain]) parts into one array long enough for all."""
    buf = Buffer(0.0)
    for part in parts:
        sig, at = part[0], part[1]
        gain = part[2] if len(part) > 2 else 1.0
        buf.add(sig, at, gain)
    return buf.data


def concat(*signals):
    return np.concatenate([np.asarray(s, dtype=np.float64) for s in signals])


def silence(duration):
    """Room at the end of a sound, so a mix runs at least this long."""
    return np.zeros(samples(duration))

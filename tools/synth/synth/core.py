"""Sample rate, time helpers and the seeded noise source every recipe shares."""
import zlib

import numpy as np

RATE = 44100


def samples(duration):
    """Number of whole samples in `duration` seconds (never negative)."""
    return max(0, int(round(duration * RATE)))


def seconds(n):
    return n / RATE


def time_axis(duration_or_n):
    """Times in seconds of each sample; takes a duration (float) or a sample count (int)."""
    n = duration_or_n if isinstance(duration_or_n, (int, np.integer)) else samples(duration_or_n)
    return np.arange(n) / RATE


def rng(name):
    """A generator seeded from a name, so every build of a sound is bit-identical
    and two recipes never share the same noise by accident."""
    return np.random.default_rng(zlib.crc32(name.encode("utf-8")))

"""16-bit PCM WAV output through the standard library."""
import wave

import numpy as np

from .core import RATE


def write_wav(path, x):
    """Writes mono (1-D) or stereo (n x 2) float samples in -1..1."""
    x = np.asarray(x, dtype=np.float64)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        ch = w.getnchannels()
    data /= 32768.0
    return data if ch == 1 else data.reshape(-1, ch)

"""Farm voices: chicken clucks and squawks, feathers, a songbird's chirps.

A chicken voice is a buzzy, slightly rough pulse (irregular pitch, a 40-60 Hz
flutter) pushed through the resonances of a small beak and throat, around 1.2, 2.6
and 3.8 kHz; the pitch curve carries the meaning: clucks drop, squawks rise and
break."""
import numpy as np

import synth as s


def _jitter(gen, duration, amount):
    """Slow random wander of the pitch, so the voice is not a synthesiser tone."""
    wander = s.lowpass(s.white(duration, gen), 18.0)
    wander /= np.max(np.abs(wander)) + 1e-9
    return 1.0 + amount * wander


def _throat(source, size=1.0):
    """Beak and throat resonances; size > 1 lowers them for a bigger bird."""
    return (s.bandpass(source, 1200 / size, 1.6) * 1.0
            + s.bandpass(source, 2600 / size, 2.2) * 0.7
            + s.bandpass(source, 3800 / size, 3.0) * 0.35)


def cluck(gen, pitch=430.0, length=0.11, size=1.0):
    """'buk': a short tone that starts high and drops, with a breathy onset."""
    f = s.points([(0, pitch * 1.35), (length * 0.35, pitch), (length, pitch * 0.8)], length)
    src = s.square(f * _jitter(gen, length, 0.04), length, duty=0.3)
    breath = s.bandpass(s.white(length, gen), 2000 / size, 1.0) * s.decay(length, 0.015)
    env = s.points([(0, 0), (0.004, 1), (length * 0.4, 0.55), (length, 0)], length)
    return (_throat(src, size) + 0.5 * breath) * env


def squawk(gen, pitch=720.0, length=0.42, size=1.0, rise=1.3, rough=0.45):
    """'BRAAWK': a harsh note that leaps up, holds, then sags and breaks off, with a
    flutter that makes it rasp."""
    f = s.points([(0, pitch * 0.75), (length * 0.12, pitch * rise), (length * 0.55, pitch * rise),
                  (length, pitch * 0.85)], length)
    f = f * _jitter(gen, length, 0.06)
    t = s.time_axis(length)
    flutter = 1.0 - rough * (0.5 + 0.5 * np.sin(2 * np.pi * 52 * t + 3 * np.sin(2 * np.pi * 7 * t)))
    src = s.saw(f, length) * flutter
    breath = s.bandpass(s.white(length, gen), 3200, 0.9) * 0.06
    env = s.points([(0, 0), (0.012, 1), (0.06, 0.85), (length * 0.7, 0.75), (length, 0)], length)
    return (_throat(src, size) + breath) * env


def bagawk(gen, pitch=520.0, size=1.0, length=0.55):
    """The chicken's 'ba-GAWK!': a quick low cluck straight into a rising squawk."""
    ba = cluck(gen, pitch * 0.8, 0.08, size)
    gawk = squawk(gen, pitch, length, size, rise=1.45, rough=0.35)
    return s.mix((ba, 0.0, 0.8), (gawk, 0.09))


def feathers(gen, length=0.45, rate=16.0):
    """Wings beating in panic: bursts of airy noise at the flap rate, dying away."""
    t = s.time_axis(length)
    flaps = np.abs(np.sin(np.pi * rate * t)) ** 4
    air = s.bandpass(s.white(length, gen), 1800, 0.7)
    return air * flaps * s.decay(length, length * 0.4, attack=0.01)


def chirp(gen, f_low=2600.0, f_high=5200.0, length=0.06, down=False):
    """One songbird note: a pure whistle that sweeps a fifth or more in a few ms."""
    f = s.glide(f_high, f_low, length) if down else s.glide(f_low, f_high, length)
    env = s.points([(0, 0), (length * 0.2, 1), (length * 0.7, 0.7), (length, 0)], length)
    return s.sine(f * _jitter(gen, length, 0.01), length) * env


def trill(gen, centre=4200.0, length=0.3, rate=28.0, depth=600.0):
    """A warble: a whistle whose pitch shakes fast up and down."""
    t = s.time_axis(length)
    f = centre + depth * np.sin(2 * np.pi * rate * t)
    env = s.points([(0, 0), (0.02, 1), (length * 0.8, 0.8), (length, 0)], length)
    return s.sine(f, length) * env

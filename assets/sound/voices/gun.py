"""The shotgun: the blast every shot sound starts with, and its mechanical clicks."""
import numpy as np

import synth as s


def blast(gen, distance=0.0, length=1.3):
    """A shotgun shot heard from the shooter's place. What makes it a shotgun rather
    than a pop: a hard broadband crack, a noisy mid body that dies within ~100 ms,
    a low chest-thump sweeping down, then the yard answering with a short echo.
    `distance` 0..1 says how far the pellets travel before we hear what they hit;
    further means a duller, roomier, slightly quieter blast."""
    crack = s.highpass(s.white(0.006, gen), 1500) * s.decay(0.006, 0.0012)
    high = s.highpass(s.white(0.25, gen), 2500) * s.decay(0.25, 0.022)
    mid = s.bandpass(s.white(0.5, gen), 900, 0.6) * s.decay(0.5, 0.075)
    low = s.lowpass(s.brown(0.6, gen), 320) * s.decay(0.6, 0.12)
    thump = s.sine(s.glide(150, 60, 0.45), 0.45) * s.decay(0.45, 0.09, attack=0.002)
    body = s.mix((crack, 0.0, 1.6 * (1 - 0.6 * distance)), (high, 0.0, 0.9),
                 (mid, 0.0, 2.2), (low, 0.0, 1.6), (thump, 0.0, 1.1))
    body = s.soft_clip(body * 0.8, 2.2)
    body = s.lowpass(body, 10000 - 6500 * distance)
    barn = s.echo(body, 0.13 + 0.12 * distance, feedback=0.22 + 0.1 * distance, count=2,
                  darken=2200)
    out = s.reverb(barn, gen, time=0.7 + 0.6 * distance, mix=0.18 + 0.22 * distance,
                   brightness=4000)
    n = s.samples(length)
    out = np.concatenate([out, np.zeros(max(0, n - len(out)))])[:n]
    return s.fade(out, 0.0, 0.15) * (1 - 0.25 * distance)


def click(gen, freq=3200, q=9.0, tau=0.004, length=0.05):
    """A small metal part snapping home: an impulse ringing a stiff resonance."""
    impulse = s.white(0.002, gen) * s.decay(0.002, 0.0004)
    ringing = s.bandpass(s.pad(impulse, 0, length), freq, q)
    ringing = ringing * s.decay(len(ringing) / s.RATE, tau, attack=0.0)
    return ringing / (np.max(np.abs(ringing)) + 1e-12)  # peak 1: callers set the level


def slide(gen, length=0.09, centre=2200):
    """Steel rubbing on steel: a band of noise that swells and stops."""
    rub = s.lowpass(s.bandpass(s.white(length, gen), centre, 2.5), 6000)
    return rub * s.points([(0, 0), (length * 0.3, 1), (length * 0.85, 0.6), (length, 0)],
                          length)

# The frog is hit: the blast, then an indignant 'rib-bit!' - a low buzzy pulse train
# (the frog's throat sac) whose mouth resonance opens on each syllable.
import numpy as np

import synth as s
import gun

NAME = "ShootEch"


def syllable(g, f0, f1, length, vowel_from, vowel_to):
    f = s.glide(f0, f1, length)
    t = s.time_axis(length)
    pulses = 0.35 + 0.65 * (0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 38 * t)))  # creaky throat
    src = s.square(f, length, duty=0.18) * pulses
    mouth = s.sweep_filter(src, s.glide(vowel_from, vowel_to, length), q=4.0, mode="band")
    env = s.points([(0, 0), (0.01, 1), (length * 0.7, 0.8), (length, 0)], length)
    return (mouth * 1.6 + s.lowpass(src, 500) * 0.5) * env


def render():
    g = s.rng(NAME)
    croak = s.mix((syllable(g, 140, 190, 0.16, 450, 1300), 0.0),
                  (syllable(g, 190, 130, 0.22, 1100, 500), 0.22))
    return s.mix((gun.blast(g, distance=0.2, length=1.1), 0.0, 0.7),
                 (s.reverb(croak, g, time=0.4, mix=0.15), 0.14, 1.6))

# The scarecrow is hit: the blast, then its wooden post cracks - a sharp snap ringing
# the wood's few stiff resonances, a run of splinters - and loose straw rustles.
import numpy as np

import synth as s
import gun

NAME = "ShootBuNhin"


def snap(g, strength=1.0, pitch=1.0):
    hit = s.pad(s.white(0.002, g), 0, 0.12)
    wood = sum(s.bandpass(hit, f * pitch, q) * a for f, q, a in
               ((420, 9, 1.0), (780, 10, 0.8), (1350, 12, 0.55), (2900, 8, 0.3)))
    return (wood * 1.5 + s.highpass(hit, 3000) * 0.5) * s.decay(0.122, 0.035) * strength


def render():
    g = s.rng(NAME)
    crack = s.Buffer(1.2)
    crack.add(snap(g, 1.0), 0.0)
    t = 0.03
    for _ in range(7):  # splinters give way one after another, faster and smaller
        t += g.uniform(0.015, 0.06)
        crack.add(snap(g, g.uniform(0.25, 0.6), g.uniform(0.8, 1.4)), t)
    straw_len = 0.7
    crackle = s.lowpass(np.abs(s.white(straw_len, g)), 30)
    crackle /= np.max(crackle)
    straw = s.bandpass(s.white(straw_len, g), 5000, 0.8) * crackle * \
        s.decay(straw_len, 0.18, attack=0.03)
    straw = s.fade(straw, 0.0, 0.2)
    creak_len = 0.3
    creak = s.bandpass(s.saw(s.glide(95, 70, creak_len), creak_len), 900, 3) * \
        s.points([(0, 0), (0.05, 1), (creak_len, 0)], creak_len)
    return s.mix((gun.blast(g, distance=0.4, length=1.0), 0.0),
                 (crack.data, 0.09, 1.0), (creak, 0.3, 0.45), (straw, 0.2, 0.12))

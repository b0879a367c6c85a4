"""Autumn landscape, the rice-field season ("lua" frames): a warm late-afternoon sky strip,
far lavender mountains and amber hills, golden rice terraces with the windmill tower (its hub
under the turning sail at (810, 340)) and the scarecrow's dike at x 2100, and a foreground of
ripe rice, pumpkins and hay.

    python3 autumn.gen.py OUTDIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import *  # noqa: E402,F401,F403

MILL_X, MILL_HUB = 810, 340
SCARE_X, SCARE_Y = 2100, 265
LEAVES = ["#f08a3a", "#e2553a", "#f6c445", "#e9742f"]


def sky(out):
    L = Layer(1, 640)
    grad = L.vgrad([(0, "#6ab2e4"), (0.2, "#a9d4ea"), (0.38, "#fde7bb"), (0.55, "#ffd69c"), (1, "#ffc27e")])
    L.add('<rect x="0" y="0" width="1" height="640" fill="%s"/>' % grad)
    L.write(out, "lua_bg")


def rice_plant(L, x, y, size, rng, colour="#f0c04a", outline=OUTLINE_W):
    """A clump of ripe rice: golden blades and heavy grain heads bending over."""
    tuft(L, x, y, size, colour, outline)
    s = ""
    heads = ""
    for k in range(3):
        side = (-1, 1, 0.4)[k]
        sx, sy = x + side * size * 0.2, y + size * (1.05 + 0.15 * k)
        ex, ey = sx + side * size * 0.6 + size * 0.12, sy - size * 0.2
        stalk = "M%s Q%s %s" % (L.pt(x, y), L.pt(sx, sy + size * 0.25), L.pt(ex, ey))
        s += '<path d="%s" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % (stalk, OUTLINE)
        s += '<path d="%s" fill="none" stroke="#d9a23a" stroke-width="3" stroke-linecap="round"/>' % stalk
        for j in range(5):
            t = 0.45 + 0.13 * j
            gx = (1 - t) ** 2 * x + 2 * (1 - t) * t * sx + t * t * ex
            gy = (1 - t) ** 2 * y + 2 * (1 - t) * t * (sy + size * 0.25) + t * t * ey
            heads += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f(gx), f(L.Y(gy)), f(size * 0.1), f(size * 0.14))
    s += '<g fill="#f7d463" stroke="%s" stroke-width="2">%s</g>' % (OUTLINE, heads)
    L.add(s, x - size * 1.2, x + size * 1.2)


def rice_stack(L, x, ground, h, colour="#e6b24a"):
    """Conical stack of harvested straw."""
    w = h * 0.8
    pts = [(x - w / 2, ground - 4), (x - w * 0.42, ground + h * 0.45), (x - w * 0.12, ground + h * 0.92),
           (x, ground + h), (x + w * 0.12, ground + h * 0.92), (x + w * 0.42, ground + h * 0.45), (x + w / 2, ground - 4)]
    s = '<path d="%s" fill="%s" %s/>' % (smooth_d(L, pts, tension=0.6) + "Z", colour, stroke_attr())
    s += '<path d="%s" fill="%s"/>' % (poly_d(L, [(x + 2, ground + h - 8), (x + w * 0.4, ground + h * 0.42),
                                                  (x + w / 2 - 3, ground - 2), (x + w * 0.1, ground - 2)]),
                                       darker(colour, 0.15))
    for k in (0.3, 0.6):
        yy = ground + h * k
        hw = w / 2 * (1 - k * 0.75)
        s += '<path d="M%s Q%s %s" fill="none" stroke="%s" stroke-width="%s"/>' % (
            L.pt(x - hw, yy), L.pt(x, yy - 8), L.pt(x + hw, yy), darker(colour, 0.35), f(DETAIL_W))
    L.add(s, x - w, x + w)


def far(out):
    L = Layer(2880, 420, seed=31)
    rng = L.rng
    peaks = []
    x = -60
    while x < 2960:
        peaks.append((x, rng.uniform(330, 400)))
        x += rng.uniform(180, 300)
        peaks.append((x, rng.uniform(270, 300)))
        x += rng.uniform(120, 200)
    ground_mass(L, peaks, L.vgrad([(0, "#c5bfe4"), (1, "#a9b0d8")]))
    hill_fn = wave_fn(rng, 232, [(32, 760), (18, 320), (6, 130)])
    hill = ridge_points(-20, 2900, 30, hill_fn)
    hill_d = smooth_d(L, hill) + "L" + L.pt(2900, -30) + "L" + L.pt(-20, -30) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (hill_d, L.vgrad([(0, "#f3c165"), (1, "#dc9645")]), stroke_attr()))
    # terraces on the far hills: curved dike lines following the slope
    cid = L.new_id("c")
    L.define('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, hill_d))
    lines = ""
    for k in range(1, 9):
        lines += '<path d="%s"/>' % smooth_d(L, [(x, y - 20 * k - 4 * math.sin(x / 200.0 + k)) for x, y in hill])
    L.add('<g clip-path="url(#%s)" fill="none" stroke="#c98636" stroke-width="%s" opacity="0.8">%s</g>'
          % (cid, f(DETAIL_W), lines))
    for x in range(50, 2880, 120):
        x += rng.randint(-40, 40)
        if 0 < x < 2880:
            round_tree(L, x, hill_fn(x) - 6, rng.uniform(10, 16), rng.choice(LEAVES), rng, trunk="#7a4a2a")
    house(L, 2280, hill_fn(2280) - 8, 54, 48, roof="#b8442e")
    L.write_halves(out, "lua1_1", "lua1_2")


def terrace_fn(rng):
    base = wave_fn(rng, 204, [(14, 600), (8, 240)])

    def fn(x):
        flat = math.exp(-((x - SCARE_X) / 130.0) ** 4)
        mill = math.exp(-((x - MILL_X) / 110.0) ** 4)
        y = base(x) * (1 - flat) + 190 * flat
        return y * (1 - mill) + 198 * mill
    return fn


def middle(out):
    L = Layer(2880, 400, seed=32)
    rng = L.rng
    gfn = terrace_fn(rng)
    for x, size in ((120, 56), (330, 46), (1120, 60), (1260, 44), (1980, 44), (2560, 62), (2760, 50)):
        round_tree(L, x, gfn(x) - 10, size, rng.choice(LEAVES), rng)
    pine_tree(L, 1520, gfn(1520) - 10, 140, "#4f8f4a")
    house(L, 1400, gfn(1400) - 14, 150, 140, wall="#fff0d2", roof="#c9502f")
    windmill_tower(L, MILL_X, MILL_HUB, gfn(MILL_X) - 14, width=88)
    top = ridge_points(-20, 2900, 24, gfn)
    top_d = smooth_d(L, top) + "L" + L.pt(2900, -30) + "L" + L.pt(-20, -30) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (top_d, L.vgrad([(0, "#f7d36a"), (0.5, "#eab24a"), (1, "#d89338")], 230, 0),
                                           stroke_attr()))
    # rice terraces: each step a band with a green dike at its lower edge
    cid = L.new_id("c")
    L.define('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, top_d))
    bands = ""
    for k in range(1, 8):
        pts = [(x, y - 26 * k + 5 * math.sin(x / 160.0 + k * 1.3)) for x, y in top]
        bands += '<path d="%s" fill="none" stroke="#8fb24a" stroke-width="7" stroke-linecap="round"/>' % smooth_d(L, pts)
        bands += '<path d="%s" fill="none" stroke="#c98a2e" stroke-width="%s" transform="translate(0,5)"/>' % (
            smooth_d(L, pts), f(DETAIL_W))
    specks = ""
    for _ in range(500):
        x = rng.uniform(0, 2880)
        y = gfn(x) - rng.uniform(8, 190)
        specks += '<path d="M%s l2,-7"/>' % L.pt(x, y)
    bands += '<g stroke="#fbe18a" stroke-width="2.5" stroke-linecap="round">%s</g>' % specks
    L.add('<g clip-path="url(#%s)">%s</g>' % (cid, bands))
    L.add('<path d="%s" fill="none" stroke="#fff0a8" stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
          % smooth_d(L, [(x, y - 9) for x, y in top]))
    # the scarecrow's dike: a level strip of golden autumn stubble it stands on
    L.add('<path d="%s" fill="#cf9f45" %s/>' % (
        smooth_d(L, [(SCARE_X - 110, gfn(SCARE_X - 110) - 12), (SCARE_X - 60, 196), (SCARE_X + 60, 196),
                     (SCARE_X + 110, gfn(SCARE_X + 110) - 12), (SCARE_X + 70, 176), (SCARE_X - 70, 176)],
                 closed=True, tension=0.7), stroke_attr()), SCARE_X - 120, SCARE_X + 120)
    for x in (1660, 1730, 2460, 2620):
        rice_stack(L, x, gfn(x) - 20, rng.uniform(70, 86))
    for x in (560, 1030, 2300):
        hay_bale(L, x, gfn(x) - 40, 20)
    fence(L, 880, 1060, lambda x: gfn(x) - 22, gap=45, color="#b57a44")
    fence(L, 2200, 2400, lambda x: gfn(x) - 22, gap=50, color="#b57a44")
    for x in range(60, 2880, 200):
        x += rng.randint(-50, 50)
        if abs(x - SCARE_X) > 140 and abs(x - MILL_X) > 70 and 0 < x < 2880:
            rice_plant(L, x, gfn(x) - rng.uniform(40, 120), rng.uniform(22, 26), rng, outline=3)
    L.write_halves(out, "lua2_1", "lua2_2")


def foreground(out):
    L = Layer(2880, 200, seed=33)
    rng = L.rng
    base = wave_fn(rng, 102, [(9, 300), (6, 130)])

    def gfn(x):
        # the ground line is 70: keep the front edge well above it everywhere
        return max(92, base(x) - 12 * math.exp(-((x - SCARE_X) / 150.0) ** 2))
    scallop_edge(L, -20, 2900, lambda x: gfn(x) + 8, rng, color="#c98a2e")
    scallop_edge(L, -20, 2900, gfn, rng, width=(34, 60), bulge=(5, 10),
                 fill=L.vgrad([(0, "#f2c658"), (0.45, "#d99a3a"), (1, "#a8682a")], 110, 0))
    # the soil line with fallen leaves
    leaves = ""
    for _ in range(120):
        x = rng.uniform(0, 2880)
        y = rng.uniform(10, gfn(x) - 16)
        a = rng.uniform(0, 180)
        leaves += '<ellipse cx="%s" cy="%s" rx="7" ry="3.5" fill="%s" transform="rotate(%s %s %s)"/>' % (
            f(x), f(L.Y(y)), rng.choice(LEAVES), f(a), f(x), f(L.Y(y)))
    L.add('<g stroke="%s" stroke-width="1.5">%s</g>' % (darker("#a8682a", 0.3), leaves))
    for x in range(20, 2880, 76):
        x += rng.randint(-18, 18)
        if not 0 < x < 2880:
            continue
        size = rng.uniform(30, 40) if abs(x - SCARE_X) > 160 else rng.uniform(18, 22)
        rice_plant(L, x, gfn(x) - 14, size, rng)
    hay_bale(L, 120, gfn(120) - 34, 44)
    hay_bale(L, 2790, gfn(2790) - 34, 40)
    for x, r in ((420, 30), (472, 22), (1230, 34), (1760, 26), (2540, 30), (2588, 20)):
        pumpkin(L, x, gfn(x) - 30, r)
    L.write_halves(out, "lua3_1", "lua3_2")


def main():
    out = main_outdir(sys.argv)
    sky(out)
    far(out)
    middle(out)
    foreground(out)


if __name__ == "__main__":
    main()

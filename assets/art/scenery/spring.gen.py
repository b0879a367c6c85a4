"""Spring landscape ("sp" frames): blue morning sky with the sun, far green hills with a
patchwork of fields, a blossoming meadow with a pond (the frog's lily pad at x 650), a red barn,
and a flowery grass foreground.

    python3 spring.gen.py OUTDIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import *  # noqa: E402,F401,F403

FROG_X = 650


def sky(out):
    L = Layer(2880, 640, seed=11)
    grad = L.vgrad([(0, "#52b4ef"), (0.45, "#8fd3f7"), (0.8, "#d9f3fb"), (1, "#fff4d6")])
    L.add('<rect x="-2" y="0" width="2884" height="640" fill="%s"/>' % grad)
    # the sun sits over the right half, clear of the far-band chickens' busiest height
    sx, sy = 2330, 520
    halo = L.rgrad([(0, "#fff7c2", 0.9), (0.45, "#fff2a8", 0.35), (1, "#fff2a8", 0)])
    L.add('<circle cx="%s" cy="%s" r="190" fill="%s"/>' % (f(sx), f(L.Y(sy)), halo), sx - 190, sx + 190)
    rays = ""
    for k in range(12):
        a = k * math.pi / 6
        a2 = a + 0.12
        rays += '<path d="M%s L%s L%s Z"/>' % (L.pt(sx, sy), L.pt(sx + math.cos(a) * 170, sy + math.sin(a) * 170),
                                               L.pt(sx + math.cos(a2) * 170, sy + math.sin(a2) * 170))
    L.add('<g fill="#fff6b8" opacity="0.45">%s</g>' % rays, sx - 180, sx + 180)
    L.add('<circle cx="%s" cy="%s" r="64" fill="#ffd84a" %s/>' % (f(sx), f(L.Y(sy)), stroke_attr())
          + '<circle cx="%s" cy="%s" r="50" fill="#ffe77a"/>' % (f(sx - 6), f(L.Y(sy + 6)))
          + '<circle cx="%s" cy="%s" r="16" fill="#fff6c4"/>' % (f(sx - 24), f(L.Y(sy + 24))), sx - 70, sx + 70)
    # a faint line of far mountains on the horizon keeps the sky from looking empty where the
    # far hills dip
    pts = ridge_points(-20, 2900, 60, wave_fn(L.rng, 300, [(30, 760), (18, 310), (7, 130)]))
    ground_mass(L, pts, L.vgrad([(0, "#bfe0ee"), (1, "#dcefF2".lower())]), outline=False)
    L.write_halves(out, "sp_bg_1", "sp_bg_2")


def far_hills(out):
    L = Layer(2880, 400, seed=12)
    rng = L.rng
    back = ridge_points(-20, 2900, 40, wave_fn(rng, 262, [(38, 930), (24, 410), (9, 170)]))
    ground_mass(L, back, L.vgrad([(0, "#b7e3b5"), (1, "#94cf98")]))
    # tiny far trees along the back ridge
    bfn = top_edge_fn(back)
    for x in range(60, 2880, 150):
        x += rng.randint(-40, 40)
        if 0 < x < 2880:
            round_tree(L, x, bfn(x) - 6, rng.uniform(9, 13), "#7cbf7a", rng, trunk="#8a6a4a")
    front_fn = wave_fn(rng, 178, [(34, 720), (20, 330), (6, 140)])
    front = ridge_points(-20, 2900, 30, front_fn)
    hill_d = smooth_d(L, front) + "L" + L.pt(2900, -30) + "L" + L.pt(-20, -30) + "Z"
    fill = L.vgrad([(0, "#b4e36d"), (1, "#86c94c")])
    L.add('<path d="%s" fill="%s" %s/>' % (hill_d, fill, stroke_attr()))
    # patchwork fields, clipped to the hill: soft greens a shade off the hill's own,
    # each a band that follows the hill's curve, so they read as distant crops rather
    # than as pale boards standing behind the meadow's fences
    cid = L.new_id("c")
    L.define('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, hill_d))
    fields = ""
    colours = ["#a6d95a", "#9ed35a", "#b2df68", "#94cc52"]
    x = -40
    while x < 2900:
        w = rng.uniform(140, 300)
        drop = rng.uniform(22, 40)
        depth = rng.uniform(40, 70)
        xs = [x + w * k / 8 for k in range(9)]
        top = [(xx, front_fn(xx) - drop) for xx in xs]
        bot = [(xx, front_fn(xx) - drop - depth) for xx in reversed(xs)]
        fields += '<path d="%s" fill="%s" opacity="0.7"/>' % (
            smooth_d(L, top + bot, closed=True, tension=0.5), rng.choice(colours))
        # furrows along the same curve
        for k in range(1, 4):
            row = [(xx, front_fn(xx) - drop - depth * k / 4) for xx in xs[1:-1]]
            fields += '<path d="%s" fill="none" stroke="#7fb84a" stroke-width="2" opacity="0.45"/>' % (
                smooth_d(L, row))
        x += w + rng.uniform(20, 60)
    L.add('<g clip-path="url(#%s)">%s</g>' % (cid, fields))
    L.add('<path d="%s" fill="none" %s/>' % (smooth_d(L, front), stroke_attr()))
    for x in (420, 980, 1660, 2150, 2620):
        x += rng.randint(-30, 30)
        round_tree(L, x, front_fn(x) - 8, rng.uniform(14, 19), "#6db844", rng)
    house(L, 1230, front_fn(1230) - 10, 56, 50)
    L.write(out, "sp1")


def meadow_fn(rng):
    base = wave_fn(rng, 168, [(16, 640), (10, 260)])

    def fn(x):
        return base(x) - 34 * math.exp(-((x - FROG_X) / 250.0) ** 2)
    return fn


def meadow(out):
    L = Layer(2880, 380, seed=13)
    rng = L.rng
    gfn = meadow_fn(rng)
    top = ridge_points(-20, 2900, 30, gfn)
    # trees and buildings stand behind the ground line, drawn first
    for x, size, kind in ((150, 60, "blossom"), (330, 44, "green"), (1010, 58, "blossom"), (1180, 46, "green"),
                          (1330, 64, "blossom"), (2270, 52, "green"), (2440, 66, "blossom"), (2700, 56, "green"),
                          (2840, 44, "blossom")):
        g = gfn(x) - 10
        if kind == "blossom":
            round_tree(L, x, g, size, "#f7a6c6", rng, light="#ffd3e4", shade="#e47ea6", dots="#ffffff")
        else:
            round_tree(L, x, g, size, "#5fb33d", rng)
    barn(L, 1880, gfn(1880) - 14, 210, 200)
    silo(L, 2030, gfn(2030) - 14, 64, 190)
    pine_tree(L, 1600, gfn(1600) - 10, 150, "#3f9a4a")
    pine_tree(L, 1690, gfn(1690) - 10, 120, "#4aa653")
    ground_mass(L, top, L.vgrad([(0, "#9edb57"), (0.6, "#79c143"), (1, "#5ea838")]))
    # light sweep near the top edge of the meadow
    L.add('<path d="%s" fill="none" stroke="#c6ef86" stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
          % smooth_d(L, [(x, y - 9) for x, y in top]))
    # pond with the frog's lily pad
    pg = L.vgrad([(0, "#7fd6f5"), (1, "#3ea4d8")])
    py = gfn(FROG_X) - 44
    L.add('<ellipse cx="%s" cy="%s" rx="190" ry="34" fill="%s" %s/>' % (f(FROG_X), f(L.Y(py)), pg, stroke_attr())
          + '<path d="M%s q60,-8 120,0 M%s q40,-6 70,0" stroke="#ffffff" stroke-width="4" stroke-linecap="round" '
            'fill="none" opacity="0.8"/>' % (L.pt(FROG_X - 150, py + 8), L.pt(FROG_X + 60, py + 16)),
          FROG_X - 200, FROG_X + 200)
    for lx, ly, r in ((FROG_X - 120, py - 4, 20), (FROG_X + 120, py + 6, 16), (FROG_X + 160, py - 10, 12)):
        L.add('<path d="M%s A%s,%s 0 1 1 %s L%s Z" fill="#5cb94a" %s/>' % (
            L.pt(lx + r * 0.2, ly), f(r), f(r * 0.38), L.pt(lx + r * 0.9, ly + r * 0.1), L.pt(lx, ly), stroke_attr(3)),
            lx - r, lx + r)
    # the frog's pad, right under its spot
    pad_y = py - 8
    L.add('<path d="M%s A48,15 0 1 1 %s L%s Z" fill="#5cb94a" %s/>' % (
        L.pt(FROG_X + 8, pad_y), L.pt(FROG_X + 40, pad_y + 6), L.pt(FROG_X, pad_y), stroke_attr())
        + '<ellipse cx="%s" cy="%s" rx="30" ry="7" fill="#7ed35f"/>' % (f(FROG_X - 8), f(L.Y(pad_y + 4))),
        FROG_X - 50, FROG_X + 50)
    # reeds at the pond ends
    for rx in (FROG_X - 190, FROG_X - 172, FROG_X + 178, FROG_X + 196):
        h = rng.uniform(50, 70)
        L.add('<path d="M%s L%s" stroke="%s" stroke-width="11" stroke-linecap="round"/>' % (
            L.pt(rx, py - 10), L.pt(rx, py + h), OUTLINE)
            + '<path d="M%s L%s" stroke="#4f9a2e" stroke-width="4" stroke-linecap="round"/>' % (
                L.pt(rx, py - 10), L.pt(rx, py + h))
            + '<rect x="%s" y="%s" width="9" height="20" rx="4.5" fill="#8a5a34" %s/>' % (
                f(rx - 4.5), f(L.Y(py + h + 4)), stroke_attr(3)), rx - 8, rx + 8)
    fence(L, 860, 1480, lambda x: gfn(x) - 22, gap=52)
    fence(L, 2110, 2620, lambda x: gfn(x) - 22, gap=52)
    # meadow flowers: texture, no outlines
    dots = {"#ffffff": "", "#ffe04a": "", "#ff8fb8": ""}
    keys = list(dots)
    for _ in range(420):
        x = rng.uniform(0, 2880)
        if abs(x - FROG_X) < 220:
            continue
        y = gfn(x) - rng.uniform(16, 120)
        c = rng.choice(keys)
        dots[c] += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(rng.uniform(2.2, 3.6)))
    for c, s in dots.items():
        L.add('<g fill="%s">%s</g>' % (c, s))
    for x in range(40, 2880, 170):
        x += rng.randint(-50, 50)
        if abs(x - FROG_X) > 230 and 0 < x < 2880:
            tuft(L, x, gfn(x) - rng.uniform(30, 90), rng.uniform(22, 28), "#96db58", outline=2.5)
    for x, w in ((520, 90), (1250, 120), (1760, 70), (2620, 110)):
        bush(L, x, gfn(x) - 18, w, "#5cad3b", rng, flowers="#ffeb6a")
    L.write_halves(out, "sp2_1", "sp2_2")


def foreground(out):
    L = Layer(2880, 190, seed=14)
    rng = L.rng
    base = wave_fn(rng, 66, [(9, 310), (5, 130)])

    def gfn(x):
        # low round the pond so the frog shows, but never near the big chicken's ground line (30)
        return max(48, base(x) - 18 * math.exp(-((x - FROG_X) / 160.0) ** 2))
    # a dark back row of blades first, so the front edge reads as thick grass
    scallop_edge(L, -20, 2900, lambda x: gfn(x) + 8, rng, color="#5aaa36")
    scallop_edge(L, -20, 2900, gfn, rng, width=(34, 60), bulge=(5, 10),
                 fill=L.vgrad([(0, "#86d24a"), (0.5, "#66b83a"), (1, "#3f8f2f")], 80, 0))
    # big corner bushes frame the scene; everything tall stays away from the frog's pond
    bush(L, 40, 40, 230, "#4fa83a", rng, flowers="#ff8fb8")
    bush(L, 2850, 40, 240, "#4fa83a", rng, flowers="#ffffff")
    for x, w, fl in ((330, 120, "#ffeb6a"), (1120, 150, "#ff8fb8"), (1580, 110, "#ffffff"), (2030, 140, "#ffeb6a"),
                     (2460, 120, "#ff8fb8")):
        bush(L, x, gfn(x) - 20, w, "#58b23c", rng, flowers=fl)
    for x in (930, 1840, 2260):
        rock(L, x, gfn(x) - 16, rng.uniform(50, 70), rng.uniform(30, 40))
    petals = ["#ff6f9a", "#ffffff", "#ffd23a", "#b48cff"]
    for x in range(30, 2880, 64):
        x += rng.randint(-20, 20)
        if abs(x - FROG_X) < 140 or not 0 < x < 2880:
            continue
        h = rng.uniform(24, 54)
        flower(L, x, gfn(x) + h - 14, rng.uniform(9, 13), rng.choice(petals), stem_h=h)
    for x in range(0, 2880, 90):
        x += rng.randint(-30, 30)
        if abs(x - FROG_X) < 120:
            tuft(L, x, gfn(x) - 8, rng.uniform(16, 20), "#7ccb45")
        else:
            tuft(L, x, gfn(x) - 10, rng.uniform(22, 32), "#7ccb45")
    L.write_halves(out, "sp3_1", "sp3_2")


def main():
    out = main_outdir(sys.argv)
    sky(out)
    far_hills(out)
    meadow(out)
    foreground(out)


if __name__ == "__main__":
    main()

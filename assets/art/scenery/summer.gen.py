"""Summer landscape ("sm" frames): a deep blue sky strip, far hills round a lake (the boat
floats on it at x 730, its keel at y 300), a sandy near shore and a farm meadow (the treasure
chest's patch at x 2255), and a sunflower foreground.

    python3 summer.gen.py OUTDIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import *  # noqa: E402,F401,F403

BOAT_X, BOAT_KEEL = 730, 300
CHEST_X, CHEST_Y = 2255, 270
LAKE_X0, LAKE_X1 = 170, 1390
LAKE_TOP = 362          # the far shore: the water's highest visible line


def sky(out):
    """One unit wide: the game stretches it 2884 times, so only the vertical ramp counts."""
    L = Layer(1, 640)
    grad = L.vgrad([(0, "#2c96e6"), (0.35, "#58b8f2"), (0.62, "#9ad8f8"), (0.85, "#d8f3fc"), (1, "#f4fcff")])
    L.add('<rect x="0" y="0" width="1" height="640" fill="%s"/>' % grad)
    L.write(out, "sm_bg")


def far(out):
    L = Layer(2880, 470, seed=21)
    rng = L.rng
    back = ridge_points(-20, 2900, 40, wave_fn(rng, 392, [(30, 880), (20, 390), (7, 160)]))
    ground_mass(L, back, L.vgrad([(0, "#9fd6b0"), (1, "#7fc49a")]))
    mid_base = wave_fn(rng, 330, [(26, 640), (14, 270)])

    def mid_fn(x):
        # the hills come down to the far shore of the lake
        t = min(1, max(0, min(x - LAKE_X0 + 120, LAKE_X1 + 120 - x) / 220.0))
        return mid_base(x) * (1 - t) + (LAKE_TOP + 16) * t + 12 * math.sin(x / 90.0) * t
    mid = ridge_points(-20, 2900, 30, mid_fn)
    bfn = top_edge_fn(back)
    for x in range(80, 2880, 170):
        x += rng.randint(-50, 50)
        if 0 < x < 2880:
            round_tree(L, x, bfn(x) - 6, rng.uniform(10, 14), "#6aaf7c", rng, trunk="#8a6a4a")
    # far-shore trees, standing behind the water line
    for x in range(LAKE_X0 + 60, LAKE_X1 - 40, 70):
        x += rng.randint(-20, 20)
        if rng.random() < 0.35:
            poplar(L, x, LAKE_TOP + 6, rng.uniform(60, 80), "#4f9e4a")
        else:
            round_tree(L, x, LAKE_TOP + 6, rng.uniform(16, 22), "#5aa84a", rng)
    ground_mass(L, mid, L.vgrad([(0, "#8fd35a"), (1, "#66b444")]))
    mfn = top_edge_fn(mid)
    for x, kind in ((1640, "house"), (1900, "tree"), (2080, "silo"), (2440, "tree"), (2700, "tree"), (120, "tree")):
        g = mfn(x) - 8
        if kind == "house":
            house(L, x, g, 60, 54, roof="#d0542f")
        elif kind == "silo":
            silo(L, x, g, 30, 70)
        else:
            round_tree(L, x, g, rng.uniform(16, 21), "#5aa84a", rng)
    # the lake: the far shore is a gentle wavy line, the near edge runs under the middle layer
    top = []
    for i in range(0, 41):
        t = i / 40.0
        x = LAKE_X0 + (LAKE_X1 - LAKE_X0) * t
        edge = math.sin(math.pi * t) ** 0.35
        top.append((x, 150 + (LAKE_TOP - 150) * edge + 2 * math.sin(i * 1.7)))
    water = L.vgrad([(0, "#8fe0fa"), (0.35, "#4cbff0"), (1, "#2a8fd0")], LAKE_TOP, 150)
    d = smooth_d(L, top) + "L" + L.pt(LAKE_X1 - 20, -30) + "L" + L.pt(LAKE_X0 + 20, -30) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (d, water, stroke_attr()), LAKE_X0, LAKE_X1)
    # a soft band of sky reflected along the far shore, and ripples; a calm circle where the
    # boat rocks so it reads as floating
    L.add('<path d="%s" fill="none" stroke="#c9f1ff" stroke-width="6" stroke-linecap="round" opacity="0.9"/>'
          % smooth_d(L, [(x, y - 9) for x, y in top[3:-3]]), LAKE_X0, LAKE_X1)
    rip = ""
    for _ in range(46):
        x = rng.uniform(LAKE_X0 + 80, LAKE_X1 - 80)
        y = rng.uniform(170, LAKE_TOP - 22)
        if abs(x - BOAT_X) < 110 and abs(y - BOAT_KEEL) < 26:
            continue
        rip += '<path d="M%s l%s,0"/>' % (L.pt(x, y), f(rng.uniform(14, 40)))
    L.add('<g stroke="#e8fbff" stroke-width="3.5" stroke-linecap="round" opacity="0.8">%s</g>' % rip,
          LAKE_X0, LAKE_X1)
    L.add('<ellipse cx="%s" cy="%s" rx="96" ry="11" fill="#2a8fd0" opacity="0.35"/>'
          '<path d="M%s q30,-6 60,0 M%s q30,-6 60,0" stroke="#e8fbff" stroke-width="3.5" fill="none" '
          'stroke-linecap="round"/>'
          % (f(BOAT_X), f(L.Y(BOAT_KEEL + 4)), L.pt(BOAT_X - 120, BOAT_KEEL + 2), L.pt(BOAT_X + 64, BOAT_KEEL - 2)),
          BOAT_X - 130, BOAT_X + 130)
    L.write_halves(out, "sm1_1", "sm1_2")


def middle_fn(rng):
    base = wave_fn(rng, 236, [(14, 560), (8, 230)])

    def fn(x):
        # low sandy shore in front of the lake, so the water round the boat stays in view
        dip = math.exp(-((x - 800) / 360.0) ** 6)
        y = base(x) * (1 - dip) + (196 + 8 * math.sin(x / 70.0)) * dip
        # a level patch for the chest
        flat = math.exp(-((x - CHEST_X) / 120.0) ** 4)
        return y * (1 - flat) + 232 * flat
    return fn


def middle(out):
    L = Layer(2880, 420, seed=22)
    rng = L.rng
    gfn = middle_fn(rng)
    # behind the ground line: trees, barn, haystacks
    for x, size in ((60, 58), (250, 46), (1460, 54), (1560, 62), (2010, 48), (2520, 60), (2660, 50), (2840, 56)):
        round_tree(L, x, gfn(x) - 10, size, "#4fa83a", rng)
    barn(L, 1800, gfn(1800) - 14, 200, 190, body="#d8443a")
    for x in (2400, 2080):
        hay_bale(L, x, gfn(x) - 18, 22)
    top = ridge_points(-20, 2900, 24, gfn)
    ground_mass(L, top, L.vgrad([(0, "#8fd84e"), (0.7, "#62b63c"), (1, "#4a9a32")]))
    L.add('<path d="%s" fill="none" stroke="#c3f07e" stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
          % smooth_d(L, [(x, y - 9) for x, y in top]))
    # the sandy beach over the grass where the shore dips
    beach = []
    for i in range(0, 46):
        x = 390 + (1210 - 390) * i / 45.0
        beach.append((x, gfn(x) + 1))
    d = smooth_d(L, beach) + "L" + L.pt(1150, 150) + "Q" + L.pt(800, 120) + " " + L.pt(450, 150) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (d, L.vgrad([(0, "#fbe6a6"), (1, "#e8c477")]), stroke_attr()), 380, 1220)
    pebbles = ""
    for _ in range(40):
        x = rng.uniform(470, 1130)
        y = rng.uniform(160, gfn(x) - 10)
        pebbles += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(rng.uniform(2, 3.5)))
    L.add('<g fill="#d6a95c">%s</g>' % pebbles, 460, 1140)
    # reeds where the beach meets the grass, well clear of the boat
    for rx in (420, 440, 462, 1150, 1172, 1190):
        h = rng.uniform(50, 72)
        g = gfn(rx) - 8
        L.add('<path d="M%s L%s" stroke="%s" stroke-width="11" stroke-linecap="round"/>' % (
            L.pt(rx, g), L.pt(rx, g + h), OUTLINE)
            + '<path d="M%s L%s" stroke="#4f9a2e" stroke-width="4" stroke-linecap="round"/>' % (
                L.pt(rx, g), L.pt(rx, g + h))
            + '<rect x="%s" y="%s" width="9" height="20" rx="4.5" fill="#8a5a34" %s/>' % (
                f(rx - 4.5), f(L.Y(g + h + 4)), stroke_attr(3)), rx - 8, rx + 8)
    fence(L, 1330, 1660, lambda x: gfn(x) - 22, gap=55, color="#d39a5c")
    fence(L, 1960, 2130, lambda x: gfn(x) - 22, gap=56, color="#d39a5c")
    fence(L, 2390, 2760, lambda x: gfn(x) - 22, gap=52, color="#d39a5c")
    # wild flowers in the grass (texture)
    dots = {"#ffffff": "", "#ffd23a": "", "#ff7b5a": ""}
    for _ in range(360):
        x = rng.uniform(0, 2880)
        if 380 < x < 1220 or abs(x - CHEST_X) < 90:
            continue
        y = gfn(x) - rng.uniform(16, 150)
        c = rng.choice(list(dots))
        dots[c] += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(rng.uniform(2.2, 3.4)))
    for c, s in dots.items():
        L.add('<g fill="%s">%s</g>' % (c, s))
    for x in range(20, 2880, 150):
        x += rng.randint(-40, 40)
        if (x < 380 or x > 1220) and abs(x - CHEST_X) > 110 and 0 < x < 2880:
            tuft(L, x, gfn(x) - rng.uniform(26, 110), rng.uniform(22, 28), "#8fd650", outline=2.5)
    # the chest's patch: a bare earthy spot with two stones, so the chest has ground to sit on
    L.add('<ellipse cx="%s" cy="%s" rx="78" ry="13" fill="#c99a5b" %s/>'
          % (f(CHEST_X), f(L.Y(CHEST_Y - 42)), stroke_attr()), CHEST_X - 90, CHEST_X + 90)
    rock(L, CHEST_X - 92, CHEST_Y - 50, 30, 20)
    rock(L, CHEST_X + 90, CHEST_Y - 52, 24, 16)
    for x, w in ((330, 90), (1290, 80), (1700, 90), (2620, 100)):
        bush(L, x, gfn(x) - 20, w, "#4fa83a", rng)
    L.write_halves(out, "sm2_1", "sm2_2")


def foreground(out):
    L = Layer(2880, 210, seed=23)
    rng = L.rng
    # The big chicken rises here from -10, lower than in any other season: the front
    # grass stays low (about 44, never under 28) so its body shows, not only its head.
    base = wave_fn(rng, 44, [(10, 300), (6, 140)])
    gfn = base
    # sunflower patches behind the front grass, short enough to leave the chicken's chest clear
    for x0, x1 in ((40, 330), (1480, 1700), (2600, 2860)):
        x = x0
        while x < x1:
            sunflower(L, x, gfn(x) + rng.uniform(40, 66), rng.uniform(18, 23), rng.uniform(50, 76))
            x += rng.uniform(44, 64)
    scallop_edge(L, -20, 2900, lambda x: gfn(x) + 8, rng, color="#4e9e2e")
    scallop_edge(L, -20, 2900, gfn, rng, width=(34, 60), bulge=(5, 10),
                 fill=L.vgrad([(0, "#80cf40"), (0.5, "#5fb033"), (1, "#3a8a2a")], 84, 0))
    for x, w, fl in ((620, 130, "#ffd23a"), (980, 110, None), (1300, 120, "#ff7b5a"), (1960, 130, "#ffffff"),
                     (2440, 110, "#ffd23a")):
        bush(L, x, gfn(x) - 22, w, "#4fa83a", rng, flowers=fl)
    for x in (820, 1820, 2250):
        rock(L, x, gfn(x) - 16, rng.uniform(46, 60), rng.uniform(26, 36))
    petals = ["#ff7b5a", "#ffffff", "#ffd23a", "#ff5f8a"]
    for x in range(30, 2880, 70):
        x += rng.randint(-20, 20)
        if 0 < x < 2880:
            h = rng.uniform(22, 48)
            flower(L, x, gfn(x) + h - 14, rng.uniform(9, 12), rng.choice(petals), stem_h=h)
    for x in range(0, 2880, 84):
        x += rng.randint(-30, 30)
        tuft(L, x, gfn(x) - 10, rng.uniform(22, 32), "#78c83f")
    L.write_halves(out, "sm3_1", "sm3_2")


def main():
    out = main_outdir(sys.argv)
    sky(out)
    far(out)
    middle(out)
    foreground(out)


if __name__ == "__main__":
    main()

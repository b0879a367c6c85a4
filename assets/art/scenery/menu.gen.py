"""Main-menu background ("menu_bg"), the pulsing title ("menu_logo") and the splash picture
("Splash" -> Splash.png), all 960 x 640 screens except the logo.

The menu background leaves the middle calm for the title (480, 450), Play (480, 260) and the
row of small buttons at y 140, and carries the windmill tower whose cap holds the turning sail
at (185, 380).

    python3 menu.gen.py OUTDIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import *  # noqa: E402,F401,F403

SAIL_X, SAIL_Y = 185, 380
LOGO_W, LOGO_H = 460, 180


def menu_bg(out):
    L = Layer(960, 640, seed=41)
    rng = L.rng
    L.add('<rect width="960" height="640" fill="%s"/>'
          % L.vgrad([(0, "#4fb2ee"), (0.45, "#8fd3f7"), (0.7, "#d6f2fb"), (1, "#fff2cf")]))
    # soft light behind the title
    glow = L.rgrad([(0, "#ffffff", 0.55), (1, "#ffffff", 0)])
    L.add('<ellipse cx="480" cy="%s" rx="360" ry="170" fill="%s"/>' % (f(L.Y(440)), glow))
    sun = L.rgrad([(0, "#fff7c2", 0.9), (0.5, "#fff2a8", 0.3), (1, "#fff2a8", 0)])
    L.add('<circle cx="70" cy="%s" r="150" fill="%s"/>' % (f(L.Y(575)), sun)
          + '<circle cx="70" cy="%s" r="50" fill="#ffd84a" %s/>' % (f(L.Y(575)), stroke_attr())
          + '<circle cx="64" cy="%s" r="38" fill="#ffe77a"/>' % f(L.Y(581)))
    cloud_shape(L, 660, 588, 170, 72, rng)
    cloud_shape(L, 855, 455, 140, 60, rng)
    cloud_shape(L, 330, 545, 120, 52, rng)
    far = ridge_points(-20, 980, 30, wave_fn(rng, 282, [(22, 520), (12, 210)]))
    ground_mass(L, far, L.vgrad([(0, "#b2e2a8"), (1, "#93cf8e")]))
    ffn = top_edge_fn(far)
    for x in (390, 520, 610, 760):
        round_tree(L, x, ffn(x) - 6, rng.uniform(11, 14), "#7cbf7a", rng)
    base = wave_fn(rng, 214, [(12, 430), (6, 170)])

    def mid(x):
        return base(x) + 8 * math.exp(-((x - SAIL_X) / 90.0) ** 2)
    round_tree(L, 330, mid(330) - 8, 40, "#5fb33d", rng)
    round_tree(L, 700, mid(700) - 8, 44, "#f7a6c6", rng, light="#ffd3e4", shade="#e47ea6", dots="#ffffff")
    barn(L, 830, mid(830) - 12, 170, 168)
    silo(L, 935, mid(935) - 12, 50, 150)
    windmill_tower(L, SAIL_X, SAIL_Y, mid(SAIL_X) - 12, width=92)
    top = ridge_points(-20, 980, 20, mid)
    ground_mass(L, top, L.vgrad([(0, "#9edb57"), (0.6, "#79c143"), (1, "#5ea838")]))
    L.add('<path d="%s" fill="none" stroke="#c6ef86" stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
          % smooth_d(L, [(x, y - 9) for x, y in top]))
    fence(L, 250, 700, lambda x: mid(x) - 20, gap=50)
    dots = {"#ffffff": "", "#ffe04a": "", "#ff8fb8": ""}
    for _ in range(140):
        x = rng.uniform(0, 960)
        y = mid(x) - rng.uniform(20, 110)
        c = rng.choice(list(dots))
        dots[c] += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(rng.uniform(2.2, 3.4)))
    for c, s in dots.items():
        L.add('<g fill="%s">%s</g>' % (c, s))
    fg = wave_fn(rng, 70, [(8, 260), (5, 110)])
    scallop_edge(L, -20, 980, lambda x: fg(x) + 8, rng, color="#5aaa36")
    scallop_edge(L, -20, 980, fg, rng, width=(34, 60), bulge=(5, 10),
                 fill=L.vgrad([(0, "#86d24a"), (0.5, "#66b83a"), (1, "#3f8f2f")], 80, 0))
    bush(L, 40, 40, 200, "#4fa83a", rng, flowers="#ff8fb8")
    bush(L, 930, 40, 200, "#4fa83a", rng, flowers="#ffffff")
    for x in range(150, 820, 60):
        x += rng.randint(-14, 14)
        h = rng.uniform(24, 44)
        flower(L, x, fg(x) + h - 14, rng.uniform(9, 12), rng.choice(["#ff6f9a", "#ffffff", "#ffd23a", "#b48cff"]),
               stem_h=h)
    for x in range(120, 880, 70):
        tuft(L, x + rng.randint(-20, 20), fg(x) - 10, rng.uniform(20, 28), "#7ccb45")
    L.write(out, "menu_bg")


def menu_logo(out):
    s = logo_svg(LOGO_W / 2, 128, 118)
    # a little red ribbon under the name
    rib = ('<path d="M70,150 Q230,178 390,150 L384,168 Q230,196 76,168 Z" fill="#e2483a" %s/>'
           '<path d="M90,158 Q230,182 370,158" fill="none" stroke="#ff8a78" stroke-width="3" '
           'stroke-linecap="round"/>' % stroke_attr())
    svg = (SVG_HEAD + 'width="%d" height="%d" viewBox="0 0 %d %d">' % (LOGO_W, LOGO_H, LOGO_W, LOGO_H)
           + rib + s + "</svg>\n")
    with open(os.path.join(out, "menu_logo.svg"), "w") as fh:
        fh.write(svg)


def splash(out):
    L = Layer(960, 640, seed=42)
    rng = L.rng
    L.add('<rect width="960" height="640" fill="#ffcf48"/>')
    cx, cy = 480, 330
    rays = ""
    for k in range(18):
        a0 = k * 2 * math.pi / 18
        a1 = a0 + math.pi / 18
        rays += '<path d="M%s L%s L%s Z"/>' % (L.pt(cx, cy), L.pt(cx + math.cos(a0) * 900, cy + math.sin(a0) * 900),
                                               L.pt(cx + math.cos(a1) * 900, cy + math.sin(a1) * 900))
    L.add('<g fill="#ffdc6a">%s</g>' % rays)
    L.add('<rect width="960" height="640" fill="%s"/>' % L.rgrad([(0, "#fff6cf", 0.9), (0.5, "#fff0b0", 0.2),
                                                                  (1, "#f5a623", 0.45)], r=0.7))
    hills = ridge_points(-20, 980, 24, wave_fn(rng, 150, [(22, 520), (10, 200)]))
    back = ridge_points(-20, 980, 30, wave_fn(rng, 200, [(24, 400), (10, 170)]))
    ground_mass(L, back, L.vgrad([(0, "#a6dc62"), (1, "#7cc048")]))
    bfn = top_edge_fn(back)
    barn(L, 150, bfn(150) - 14, 150, 150)
    windmill_tower(L, 866, 300, bfn(866) - 14, width=74)
    ground_mass(L, hills, L.vgrad([(0, "#8fd84e"), (1, "#4f9e32")]))
    for x in (300, 420, 560, 680):
        round_tree(L, x, top_edge_fn(hills)(x) - 8, rng.uniform(22, 28),
                   rng.choice(["#5fb33d", "#f7a6c6"]), rng)
    fg = wave_fn(rng, 60, [(8, 240)])
    scallop_edge(L, -20, 980, fg, rng, width=(34, 60), bulge=(5, 10),
                 fill=L.vgrad([(0, "#86d24a"), (1, "#3f8f2f")], 70, 0))
    L.add(sail_svg(866, L.Y(300), 10, 80))
    L.add(logo_svg(470, L.Y(330), 160, gid="splashFill"))
    L.add('<text x="480" y="%s" font-family="%s" font-size="34" text-anchor="middle" fill="#ffffff" '
          'stroke="%s" stroke-width="7" stroke-linejoin="round" paint-order="stroke">Pildrax</text>'
          % (f(L.Y(40)), LOGO_FONT, OUTLINE))
    L.write(out, "Splash")


def main():
    out = main_outdir(sys.argv)
    menu_bg(out)
    menu_logo(out)
    splash(out)


if __name__ == "__main__":
    main()

"""The help picture (full screen, 960 x 640): what to do and what each
target is worth, with the targets drawn by the same code as in play."""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402

W, H = 960, 640
INK = "#5a2e12"
GOOD = "#2e8b22"
BAD = "#d42424"


def place(art, x, y, w, h, scale):
    """Puts a drawing of size w x h with its centre at (x, y)."""
    return k.group(art, "translate(%s %s) scale(%s) translate(%s %s)" % (
        k.fmt(float(x)), k.fmt(float(y)), k.fmt(scale), k.fmt(-w / 2.0), k.fmt(-h / 2.0)))


def words(x, y, s, size=27, fill=INK, anchor="start"):
    return k.text(x, y, s, size, fill, 0, anchor)


def value(x, y, s, good, size=38):
    return k.text(x, y, s, size, GOOD if good else BAD, 0, anchor="middle")


def main(outdir):
    D = k.Defs()
    sky = D.vgrad("helpSky", "#7ecbff", "#d8f1ff")
    grass = D.vgrad("helpGrass", "#8edb4e", "#4fae35")
    paper = D.vgrad("helpPaper", "#fffbea", "#f6e6bd")
    wood = D.vgrad("tableWood", "#d99a55", "#a8652d")
    o = ['<rect width="%d" height="%d" fill="%s"/>' % (W, H, sky),
         k.shape("M0 540 C200 500 380 560 560 530 C740 500 860 520 960 510 L960 640 L0 640Z", grass, 3),
         # The board ends above the grass, where the way back is written with room round it.
         '<rect x="22" y="30" width="916" height="552" rx="36" fill="%s" stroke="%s" stroke-width="3"/>'
         % (wood, k.OUTLINE),
         '<rect x="40" y="48" width="880" height="516" rx="24" fill="%s" stroke="%s" stroke-width="3"/>'
         % (paper, k.OUTLINE),
         k.line("M480 102 L480 530", 2.5, "#d9b77a", ' stroke-dasharray="2 8"')]
    # title ribbon: clear of the screen's top edge, its tails ending above the first row and
    # "Targets:" as before.
    rw, rh, top = 380, 76, 14
    o.append(k.group(k.ribbon(D, rw, rh, "green") +
                     k.text(rw / 2, rh * 0.39 + 16, "How to play", 44, "#ffffff", 6),
                     "translate(%s %s)" % (k.fmt((W - rw) / 2.0), top)))

    # -- left: what to do
    rows = []

    def swipe(cx, cy):
        arrow = "M%s %s L%s %s" % (cx - 34, cy, cx + 34, cy)
        heads = "M%s %s L%s %s L%s %sZ M%s %s L%s %s L%s %sZ" % (
            cx - 40, cy, cx - 28, cy - 9, cx - 28, cy + 9, cx + 40, cy, cx + 28, cy - 9, cx + 28, cy + 9)
        return (k.line(arrow, 11, k.OUTLINE) + k.line(arrow, 5, "#ffffff") + k.icon(heads, 2.5) +
                k.circle(cx, cy + 18, 15, "none", 0, ' stroke="#2f8fe0" stroke-width="3" opacity="0.6"') +
                k.circle(cx, cy + 18, 8, "#ffd9b0", 3))
    rows.append((swipe, ["Drag sideways to scroll", "the farm: it is 3 screens wide"]))
    rows.append((lambda cx, cy: place(k.crosshair(D), cx, cy, 80, 80, 0.75),
                 ["Tap a target to shoot it"]))
    rows.append((lambda cx, cy: place(k.reload_button(D), cx, cy, 100, 100, 0.62),
                 ["The gun holds 8 shells:", "tap Reload when it is empty"]))
    rows.append((lambda cx, cy: k.stopwatch(D, cx, cy + 4, 26, 3, 90),
                 ["Reach the Target score", "before the 1:30 clock runs out"]))
    rows.append((lambda cx, cy: k.shape(k.star_path(cx, cy, 28, 13), D.vgrad("starG", "#fff6a0", "#f6b91e"), 3),
                 ["Win to play the next level;", "good aim earns a bonus"]))
    y = 120
    for draw, lines in rows:
        o.append(draw(100, y))
        if len(lines) == 1:
            o.append(words(150, y + 10, lines[0]))
        else:
            o.append(words(150, y - 6, lines[0]))
            o.append(words(150, y + 26, lines[1]))
        y += 92

    # -- right: what each target is worth
    o.append(words(700, 114, "Targets:", 30, INK, "middle"))
    cw, ch = k.CHICKEN_W, k.CHICKEN_H
    for x, sc, pts, name in ((560, 0.55, "+10", "near"), (685, 0.38, "+15", "middle"), (800, 0.25, "+25", "far")):
        s, bob = k.chicken_flap(0)
        o.append(place(k.chicken(D, s, bob), x, 164, cw, ch, sc))
        o.append(value(x, 232, pts, True))
        o.append(words(x, 254, name, 22, INK, "middle"))
    o.append(words(868, 154, "far ones", 20, INK, "middle"))
    o.append(words(868, 176, "are worth", 20, INK, "middle"))
    o.append(words(868, 198, "more", 20, INK, "middle"))
    # bonus targets
    o.append(place(k.big_chicken(D, 0), 540, 314, k.BIG_W, k.BIG_H, 0.4))
    o.append(value(540, 396, "+4 sec", True, 32))
    o.append(place(k.frog(D), 680, 324, k.FROG_W, k.FROG_H, 0.75))
    o.append(value(680, 396, "+50", True))
    o.append(words(680, 418, "spring", 22, INK, "middle"))
    o.append(place(k.chest(D, "open", 1), 825, 320, k.CHEST_W, k.CHEST_H, 0.62))
    o.append(value(825, 396, "+50", True))
    o.append(words(825, 418, "summer", 22, INK, "middle"))
    # do not shoot
    o.append(place(k.boat(D, 0, 0, 0), 570, 472, k.BOAT_W, k.BOAT_H, 0.42))
    o.append(value(570, 540, "-50", False))
    o.append(place(k.scarecrow(D), 700, 470, k.SCARE_W, k.SCARE_H, 0.42))
    o.append(value(700, 540, "-50", False))
    o.append(k.text(840, 476, "Don't", 34, BAD, 0, "middle"))
    o.append(k.text(840, 512, "shoot!", 34, BAD, 0, "middle"))

    o.append(k.text(480, 620, "Tap anywhere to go back", 32, "#ffffff", 6, "middle"))
    k.write(outdir, "Help", W, H, D, "".join(o))


if __name__ == "__main__":
    main(sys.argv[1])

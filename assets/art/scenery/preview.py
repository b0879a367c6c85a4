#!/usr/bin/env python3
"""Puts the scenery pictures together the way a level (and the main menu) places them, so the
seams, the water under the boat and the tower under the sail can be checked by eye.

    python3 preview.py [OUTDIR]        (default /tmp/artland)

Writes season_spring.png, season_summer.png, season_autumn.png (2880 x 640) and menu.png
(960 x 640). Red marks: the ground line the big chicken rises from (dashed) and the spots of
the landscape targets; where the creature art exists in assets/art it is drawn in place.
Needs only Python 3 and rsvg-convert.
"""

import glob
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)

W, H = 2880, 640
CX, CY = 1440, 320

# (frame, anchor, position, z, x scale); position None = (value computed from the size).
SPRING = [
    ("sp_bg_1", (1, .5), (CX, CY), 0, 1),
    ("sp_bg_2", (0, .5), (CX - 1, CY), 0, 1),
    ("sp1", (.5, .5), "bottom_right", 2, 1),
    ("sp2_1", (1, .5), (CX, "h/2"), 4, 1),
    ("sp2_2", (0, .5), (CX - 1, "h/2"), 4, 1),
    ("sp3_1", (1, .5), (CX, "h/2"), 7, 1),
    ("sp3_2", (0, .5), (CX - 1, "h/2"), 7, 1),
]
SUMMER = [
    ("sm_bg", (.5, .5), (CX, CY), 0, 2884),
    ("sm1_1", (1, .5), (CX, "h/2"), 2, 1),
    ("sm1_2", (0, .5), (CX - 1, "h/2"), 2, 1),
    ("sm2_1", (1, .5), (CX, "h/2"), 4, 1),
    ("sm2_2", (0, .5), (CX - 1, "h/2"), 4, 1),
    ("sm3_1", (1, .5), (CX, "h/2"), 7, 1),
    ("sm3_2", (0, .5), (CX - 1, "h/2"), 7, 1),
]
AUTUMN = [
    ("lua_bg", (.5, .5), (CX, CY), 0, 2884),
    ("lua1_1", (1, .5), (CX, "h/2"), 2, 1),
    ("lua1_2", (0, .5), (CX - 1, "h/2"), 2, 1),
    ("lua2_1", (1, .5), (CX, "h/2"), 4, 1),
    ("lua2_2", (0, .5), (CX - 1, "h/2"), 4, 1),
    ("lua3_1", (1, .5), (CX, "h/2"), 7, 1),
    ("lua3_2", (0, .5), (CX - 1, "h/2"), 7, 1),
]
CLOUDS = [("sp_may1", (400, 550)), ("sp_may2", (900, 520)), ("sp_may3", (1500, 600)), ("sp_may4", (2300, 580))]

# landscape targets: (frame, centre or "bottom at y", z, order among equal z = after the layers)
TARGETS = {
    "spring": [("conech", (650, 125), 4)],
    "summer": [("Thuyenlac1", (730, "bottom300"), 2), ("khobau", (2255, 270), 4)],
    "autumn": [("canh1", (810, 340), 4), ("bunhin", (2100, 265), 4)],
}
# rough sizes for a stand-in box while the creature art does not exist yet
STAND_IN = {"conech": (80, 64), "khobau": (100, 84), "Thuyenlac1": (170, 110), "bunhin": (110, 160),
            "canh1": (216, 216)}
GROUND_LINE = {"spring": 30, "summer": -10, "autumn": 70}


def build_svgs(work):
    """Runs every generator and copies every static picture into work/svg."""
    svgdir = os.path.join(work, "svg")
    if os.path.isdir(svgdir):
        shutil.rmtree(svgdir)
    os.makedirs(svgdir)
    for gen in sorted(glob.glob(os.path.join(HERE, "*.gen.py"))):
        subprocess.run([sys.executable, gen, svgdir], check=True)
    for svg in glob.glob(os.path.join(HERE, "*.svg")):
        shutil.copy(svg, svgdir)
    return svgdir


def find_art(name, svgdir):
    p = os.path.join(svgdir, name + ".svg")
    if os.path.exists(p):
        return p
    hits = glob.glob(os.path.join(ART, "**", name + ".svg"), recursive=True)
    return hits[0] if hits else None


def size_of(svg):
    head = open(svg).read(600)
    w = float(re.search(r'width="([\d.]+)"', head).group(1))
    h = float(re.search(r'height="([\d.]+)"', head).group(1))
    return w, h


def render(svg, pngdir):
    out = os.path.join(pngdir, os.path.basename(svg)[:-4] + ".png")
    subprocess.run(["rsvg-convert", "-o", out, svg], check=True)
    return out


def place(w, h, anchor, pos, sx=1):
    """Top-left corner in image coordinates (y down) of a picture placed the game's way."""
    x, y = pos
    return x - anchor[0] * w * sx, H_CUR[0] - (y + (1 - anchor[1]) * h)


H_CUR = [H]


def image(png, x, y, w, h, sx=1):
    return ('<image xlink:href="%s" x="%.2f" y="%.2f" width="%.2f" height="%.2f" '
            'preserveAspectRatio="none"/>' % (os.path.basename(png), x, y, w * sx, h))


def marker(x, y, label, colour="#ff2020"):
    yy = H_CUR[0] - y
    return ('<circle cx="%.1f" cy="%.1f" r="7" fill="none" stroke="%s" stroke-width="3"/>'
            '<text x="%.1f" y="%.1f" font-size="16" font-family="sans-serif" fill="%s">%s</text>'
            % (x, yy, colour, x + 10, yy - 10, colour, label))


def compose(name, table, svgdir, pngdir, work, clouds):
    H_CUR[0] = H
    items = []          # (z, order, svg text)
    order = 0
    for frame, anchor, pos, z, sx in table:
        svg = find_art(frame, svgdir)
        if not svg:
            print("missing", frame)
            continue
        w, h = size_of(svg)
        png = render(svg, pngdir)
        if pos == "bottom_right":
            pos = (2 * CX - w / 2, h / 2)
        elif pos[1] == "h/2":
            pos = (pos[0], h / 2)
        x, y = place(w, h, anchor, pos, sx)
        items.append((z, order, image(png, x, y, w, h, sx)))
        order += 1
    marks = []
    for frame, pos, z in TARGETS[name]:
        svg = find_art(frame, svgdir)
        w, h = size_of(svg) if svg else STAND_IN[frame]
        if pos[1] == "bottom300":
            pos = (pos[0], 300 + h / 2)
        if svg:
            w, h = size_of(svg)
            png = render(svg, pngdir)
            x, y = place(w, h, (.5, .5), pos)
            items.append((z, order, image(png, x, y, w, h)))
        else:
            x, y = place(w, h, (.5, .5), pos)
            items.append((z, order, '<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="12" fill="#ffffff" '
                                    'fill-opacity="0.5" stroke="#ff2020" stroke-width="3"/>' % (x, y, w, h)))
        order += 1
        marks.append(marker(pos[0], pos[1], frame))
    if clouds:
        for frame, pos in CLOUDS:
            svg = find_art(frame, svgdir)
            if svg:
                w, h = size_of(svg)
                png = render(svg, pngdir)
                x, y = place(w, h, (.5, .5), pos)
                items.append((0, order, image(png, x, y, w, h)))
                order += 1
    g = GROUND_LINE[name]
    marks.append('<path d="M0 %d H2880" stroke="#ff2020" stroke-width="2" stroke-dasharray="14 10"/>' % (H - g))
    marks.append('<path d="M1440 0 V640" stroke="#2060ff" stroke-width="1" stroke-dasharray="4 8" opacity="0.6"/>')
    items.sort(key=lambda t: (t[0], t[1]))
    doc = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d"><rect width="100%%" height="100%%" fill="#ff00ff"/>' % (W, H)
           + "".join(t[2] for t in items) + "".join(marks) + "</svg>")
    path = os.path.join(pngdir, "season_%s.svg" % name)
    open(path, "w").write(doc)
    out = os.path.join(work, "season_%s.png" % name)
    subprocess.run(["rsvg-convert", "-o", out, path], check=True)
    print(out)
    # one screen at a time, at full size, for looking at details
    for k in range(3):
        crop = doc.replace('width="%d" height="%d">' % (W, H),
                           'width="960" height="640" viewBox="%d 0 960 640">' % (960 * k), 1)
        cpath = os.path.join(pngdir, "season_%s_%d.svg" % (name, k + 1))
        open(cpath, "w").write(crop)
        subprocess.run(["rsvg-convert", "-o", os.path.join(work, "season_%s_%d.png" % (name, k + 1)), cpath],
                       check=True)


def compose_menu(svgdir, pngdir, work):
    H_CUR[0] = 640
    parts = []
    for frame, pos in (("menu_bg", (480, 320)), ("canh1", (185, 380)), ("menu_logo", (480, 450))):
        svg = find_art(frame, svgdir)
        if svg:
            w, h = size_of(svg)
            png = render(svg, pngdir)
            x, y = place(w, h, (.5, .5), pos)
            parts.append(image(png, x, y, w, h))
            if frame == "menu_logo":   # the pulse peaks at 1.2
                parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" stroke="#ff2020" '
                             'stroke-dasharray="6 6"/>' % (480 - w * .6, 640 - 450 - h * .6, w * 1.2, h * 1.2))
    buttons = [("menu_Btn_Play", (480, 260), (200, 90)), ("menu_Btn_Help", (375, 140), (90, 90)),
               ("menu_Btn_MoreGame", (475, 140), (90, 90)), ("menu_Btn_DiemCao", (575, 140), (90, 90)),
               ("menu_Btn_Loa1", (900, 580), (80, 80))]
    for frame, pos, (bw, bh) in buttons:
        svg = find_art(frame, svgdir)
        if svg:
            w, h = size_of(svg)
            png = render(svg, pngdir)
            x, y = place(w, h, (.5, .5), pos)
            parts.append(image(png, x, y, w, h))
        else:
            parts.append('<rect x="%.1f" y="%.1f" width="%d" height="%d" rx="16" fill="#ffffff" fill-opacity="0.45" '
                         'stroke="#ff2020" stroke-width="3"/>' % (pos[0] - bw / 2, 640 - pos[1] - bh / 2, bw, bh))
    parts.append(marker(185, 380, "sail"))
    doc = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="960" height="640">' + "".join(parts) + "</svg>")
    path = os.path.join(pngdir, "menu.svg")
    open(path, "w").write(doc)
    out = os.path.join(work, "menu.png")
    subprocess.run(["rsvg-convert", "-o", out, path], check=True)
    print(out)


def main():
    work = sys.argv[1] if len(sys.argv) > 1 else "/tmp/artland"
    pngdir = os.path.join(work, "png")
    os.makedirs(pngdir, exist_ok=True)
    svgdir = build_svgs(work)
    compose("spring", SPRING, svgdir, pngdir, work, clouds=True)
    compose("summer", SUMMER, svgdir, pngdir, work, clouds=True)
    compose("autumn", AUTUMN, svgdir, pngdir, work, clouds=False)
    compose_menu(svgdir, pngdir, work)
    for extra in ("Splash", "canh1", "canh2", "canh3", "menu_logo", "sp_may1", "sp_may2", "sp_may3", "sp_may4"):
        svg = find_art(extra, svgdir)
        if svg:
            shutil.copy(render(svg, pngdir), os.path.join(work, extra + ".png"))
    for svg in sorted(glob.glob(os.path.join(svgdir, "*.svg"))):
        kb = os.path.getsize(svg) / 1024
        w, h = size_of(svg)
        print("%-12s %5dx%-4d %6.1f KB" % (os.path.basename(svg)[:-4], w, h, kb))


if __name__ == "__main__":
    main()

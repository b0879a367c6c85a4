"""Shared drawing kit for the sprite generators in this folder.

Every creature, prop and button of the game is drawn here once, as a function
that returns SVG markup, so the animation generators and the help picture
show exactly the same characters. The look: flat shapes, soft vertical
gradients, one dark brown outline, a warm sunny palette.

Only the standard library is used; the generators import this module from
their own folder.
"""

import math
import re
import os

OUTLINE = "#3b2314"
FONT = "Kaushan Script"

# Outline width per family, chosen from the scale each family is shown at so
# that on screen it comes out near the landscape's 3 px.
LINE_UI = 3.0
LINE_PROP = 3.0
LINE_CHICKEN = 4.5


def fmt(v):
    """Short number text: SVGs stay small and diff well."""
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def pts(*xy):
    return " ".join(fmt(float(v)) for v in xy)


class Defs:
    """Collects gradients once per document, keyed by id, so drawings can be
    combined (the help picture reuses every target)."""

    def __init__(self):
        self.items = {}

    def vgrad(self, gid, top, bottom, x1=0, y1=0, x2=0, y2=1):
        if gid not in self.items:
            self.items[gid] = (
                '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">'
                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                "</linearGradient>" % (gid, x1, y1, x2, y2, top, bottom))
        return "url(#%s)" % gid

    def grad3(self, gid, a, b, c, x1=0, y1=0, x2=0, y2=1):
        if gid not in self.items:
            self.items[gid] = (
                '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">'
                '<stop offset="0" stop-color="%s"/><stop offset="0.5" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></linearGradient>'
                % (gid, x1, y1, x2, y2, a, b, c))
        return "url(#%s)" % gid

    def rgrad(self, gid, inner, outer, cx=0.4, cy=0.35, r=0.7, inner_op=1, outer_op=1):
        if gid not in self.items:
            self.items[gid] = (
                '<radialGradient id="%s" cx="%s" cy="%s" r="%s">'
                '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="%s"/></radialGradient>'
                % (gid, cx, cy, r, inner, inner_op, outer, outer_op))
        return "url(#%s)" % gid

    def raw(self, key, markup):
        if key not in self.items:
            self.items[key] = markup

    def markup(self):
        if not self.items:
            return ""
        return "<defs>" + "".join(self.items.values()) + "</defs>"


def document(w, h, defs, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d">%s%s</svg>\n' % (w, h, w, h, defs.markup(), body))


def write(outdir, name, w, h, defs, body):
    os.makedirs(outdir, exist_ok=True)
    with open(os.path.join(outdir, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(document(w, h, defs, body))


def shape(d, fill, lw, extra=""):
    """A filled path with the house outline."""
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" stroke-linecap="round"%s/>'
            % (d, fill, OUTLINE, fmt(lw), extra))


def line(d, lw, color=OUTLINE, extra=""):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
            'stroke-linejoin="round" stroke-linecap="round"%s/>'
            % (d, color, fmt(lw), extra))


def circle(cx, cy, r, fill, lw=0, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (OUTLINE, fmt(lw)) if lw else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>' % (
        fmt(cx), fmt(cy), fmt(r), fill, st, extra)


def ellipse(cx, cy, rx, ry, fill, lw=0, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (OUTLINE, fmt(lw)) if lw else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (
        fmt(cx), fmt(cy), fmt(rx), fmt(ry), fill, st, extra)


def group(content, transform="", extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s%s>%s</g>" % (t, extra, content)


def text(x, y, s, size, fill="#ffffff", lw=0, anchor="middle", extra=""):
    """Brush-script text; a dark outline painted under the fill keeps it
    readable on any colour."""
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    base = ('x="%s" y="%s" font-family="%s" font-size="%s" text-anchor="%s"%s'
            % (fmt(x), fmt(y), FONT, fmt(size), anchor, extra))
    out = ""
    if lw:
        out += ('<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>'
                % (base, OUTLINE, OUTLINE, fmt(lw), s))
    out += '<text %s fill="%s">%s</text>' % (base, fill, s)
    return out


def _tokens(d):

    return re.findall(r"[MLCQSTZmlcqstz]|-?\d*\.?\d+(?:e-?\d+)?", d)


def affine(a, b, c, d, e, f):
    return (a, b, c, d, e, f)


def mat_mul(m, n):
    """m after n (both as SVG matrix(a b c d e f))."""
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D,
            a * E + c * F + e, b * E + d * F + f)


def mrot(deg, cx=0, cy=0):
    r = math.radians(deg)
    co, si = math.cos(r), math.sin(r)
    return mat_mul(mat_mul((1, 0, 0, 1, cx, cy), (co, si, -si, co, 0, 0)), (1, 0, 0, 1, -cx, -cy))


def mscale(sx, sy=None):
    return (sx, 0, 0, sx if sy is None else sy, 0, 0)


def mtrans(x, y):
    return (1, 0, 0, 1, x, y)


def xpath(d, m):
    """Applies an affine matrix to the points of a path written with absolute
    M/L/C/Q/Z commands, so a squashed wing keeps an even outline."""
    a, b, c, dd, e, f = m
    out = []
    nums = []
    for t in _tokens(d):
        if t.isalpha():
            out.append(t)
            continue
        nums.append(float(t))
        if len(nums) == 2:
            x, y = nums
            out.append("%s %s" % (fmt(a * x + c * y + e), fmt(b * x + dd * y + f)))
            nums = []
    return " ".join(out)


def star_path(cx, cy, r_out, r_in, n=5, rot=-90):
    p = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        p.append("%s %s" % (fmt(cx + r * math.cos(a)), fmt(cy + r * math.sin(a))))
    return "M" + " L".join(p) + "Z"


def sparkle_path(cx, cy, r):
    """Four-pointed glint."""
    k = r * 0.22
    return ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %sZ" % tuple(
        fmt(v) for v in (cx, cy - r, cx + k, cy - k, cx + r, cy,
                         cx + k, cy + k, cx, cy + r, cx - k, cy + k, cx - r, cy,
                         cx - k, cy - k, cx, cy - r)))


def feather(D, x, y, ang, size=1.0, lw=2.5):
    """A loose white feather, for hits and puffs."""
    D.vgrad("featherG", "#ffffff", "#eedcc2")
    d = "M0 -12 C6 -8 6 6 0 12 C-6 6 -6 -8 0 -12Z"
    return group(shape(d, "url(#featherG)", lw) + line("M0 -9 L0 11", lw * 0.6),
                 "translate(%s %s) rotate(%s) scale(%s)" % (fmt(x), fmt(y), fmt(ang), fmt(size)))


# --------------------------------------------------------------------------
# Flying chicken (canvas 160 x 140, facing left)
# --------------------------------------------------------------------------

CHICKEN_W, CHICKEN_H = 160, 148
CHICKEN_CENTRE = (84, 85)

_WING = ("M-10 6 C-16 -16 -6 -44 14 -66 C22 -64 26 -58 27 -52 C34 -54 40 -48 40 -42 "
         "C47 -42 52 -35 50 -28 C57 -26 60 -18 56 -12 C60 -6 58 2 48 4 C32 10 6 12 -10 6Z")
_WING_LINES = ("M4 -40 C10 -28 12 -16 12 0 M20 -40 C25 -28 27 -16 26 2 "
               "M34 -32 C38 -22 40 -12 38 2 M46 -22 C48 -14 48 -6 46 2")


def _chicken_defs(D):
    D.vgrad("chkBody", "#ffffff", "#f0dcc0")
    D.vgrad("chkWing", "#fff7ea", "#e6c89c")
    D.vgrad("chkWingUnder", "#efdcc0", "#d9bc94")
    D.vgrad("chkWingFar", "#e6cfad", "#cfb189")
    D.vgrad("chkComb", "#ff5a45", "#d42424")
    D.vgrad("chkBeak", "#ffd23d", "#f28b12")


def chicken_wing(D, s, rot, far, lw):
    """A wing whose vertical extent s runs from 1 (raised) to -1 (lowered);
    the flip shows the underside on the way down, which reads as a flap."""
    _chicken_defs(D)
    if far:
        fill = "url(#chkWingFar)"
    else:
        fill = "url(#chkWing)" if s >= 0 else "url(#chkWingUnder)"
    sy = s if abs(s) > 0.22 else (0.22 if s >= 0 else -0.22)
    m = mat_mul(mrot(rot), mscale(0.82, sy))
    return shape(xpath(_WING, m), fill, lw) + line(xpath(_WING_LINES, m), lw * 0.55)


def chicken(D, s=1.0, bob=0.0, pose="fly", lw=LINE_CHICKEN, wing_rot=None):
    """The flying hen. s: wing stroke (1 up .. -1 down); bob: body lift;
    pose: 'fly', 'hit' (shocked, X eyes, beak open) or 'dead'."""
    _chicken_defs(D)
    out = []
    rot = wing_rot if wing_rot is not None else -22 + 22 * (1 - s) / 2
    # far wing, behind the body
    out.append(group(chicken_wing(D, s * 0.9, rot + 14, True, lw), "translate(104 %s)" % fmt(62 + bob)))
    # legs tucked back under the belly
    legs = line("M92 106 L104 120 M104 120 L114 118 M104 120 L110 127 "
                "M80 106 L90 121 M90 121 L100 120 M90 121 L95 128", lw * 1.0, "#e8951c")
    out.append(group(line("M92 106 L104 120 M80 106 L90 121", lw * 2.1) + legs,
                     "translate(0 %s)" % fmt(bob * 0.6)))
    body = []
    # tail fan
    body.append(shape("M118 70 C126 50 134 36 146 30 C150 38 148 46 144 50 C152 48 158 54 156 60 "
                      "C150 62 146 64 142 64 C150 68 150 78 142 80 C134 82 124 82 118 80Z",
                      "url(#chkBody)", lw))
    body.append(line("M128 64 C134 54 140 46 146 40 M132 72 C140 68 146 64 152 60", lw * 0.55))
    # body
    body.append(shape("M50 70 C52 50 74 44 96 48 C110 50 120 58 126 68 C134 84 124 106 98 110 "
                      "C72 114 50 100 50 70Z", "url(#chkBody)", lw))
    # head
    body.append(shape("M44 30 C48 22 56 24 58 30 C62 24 70 26 68 34 C74 34 76 42 70 46Z",
                      "url(#chkComb)", lw))
    body.append(shape("M28 56 C28 40 40 32 52 34 C66 36 72 48 70 60 C68 70 62 76 56 78 "
                      "C44 80 28 72 28 56Z", "url(#chkBody)", lw))
    # cover the seam between head and body
    body.append(ellipse(62, 72, 10, 9, "#fbf3e8"))
    body.append(shape("M34 66 C30 72 30 82 36 84 C42 84 44 76 40 68Z", "url(#chkComb)", lw * 0.8))
    if pose == "fly":
        body.append(shape("M32 50 L12 58 L32 64Z", "url(#chkBeak)", lw * 0.85))
        body.append(ellipse(46, 50, 7.5, 9, "#ffffff", lw * 0.7))
        body.append(circle(43.5, 51, 4.4, "#2b1a10"))
        body.append(circle(42, 49, 1.6, "#ffffff"))
        body.append(line("M38 39 C42 36 48 36 53 38", lw * 0.6))
    else:
        body.append(shape("M32 48 L10 50 L30 56Z", "url(#chkBeak)", lw * 0.8))
        body.append(shape("M31 58 L12 68 L33 63Z", "url(#chkBeak)", lw * 0.8))
        body.append(ellipse(46, 50, 8, 9, "#ffffff", lw * 0.7))
        body.append(line("M41 45 L51 55 M51 45 L41 55", lw * 0.8))
        if pose == "dead":
            body.append(shape("M27 60 C22 66 20 72 24 74 C28 74 30 68 30 62Z", "#ff8a9a", lw * 0.6))
    body.append(ellipse(56, 62, 5, 3.5, "#ff9a8a", extra=' opacity="0.7"'))
    out.append(group("".join(body), "translate(0 %s)" % fmt(bob)))
    # near wing, over the body
    out.append(group(chicken_wing(D, s, rot, False, lw), "translate(92 %s)" % fmt(66 + bob)))
    return group("".join(out), "translate(-3 7)")


def chicken_flap(i, n=13):
    """Wing stroke and body lift of flap frame i: a quick downstroke (40 % of
    the beat) and a slower recovery; the body rises a little on the push."""
    u = i / float(n)
    if u < 0.4:
        s = math.cos(math.pi * u / 0.4)
        bob = -3.0 * math.sin(math.pi * u / 0.4)
    else:
        s = math.cos(math.pi * (1 + (u - 0.4) / 0.6))
        bob = 1.5 * math.sin(math.pi * (u - 0.4) / 0.6)
    return s, bob


# --------------------------------------------------------------------------
# Big standing hen (canvas 180 x 224): golden, front view, wears a stopwatch
# because a hit on her buys the player time.
# --------------------------------------------------------------------------

BIG_W, BIG_H = 180, 224


def stopwatch(D, cx, cy, r, lw, hand=0.0):
    D.vgrad("watchGold", "#ffe680", "#e9a51c")
    out = shape("M%s %s h%s v%s h%sZ" % (fmt(cx - r * 0.22), fmt(cy - r * 1.32), fmt(r * 0.44),
                                          fmt(r * 0.4), fmt(-r * 0.44)), "url(#watchGold)", lw * 0.8)
    out += circle(cx, cy, r, "url(#watchGold)", lw)
    out += circle(cx, cy, r * 0.72, "#fffdf4", lw * 0.7)
    for t in range(4):
        a = math.radians(t * 90)
        out += line("M%s %s L%s %s" % (fmt(cx + r * 0.56 * math.cos(a)), fmt(cy + r * 0.56 * math.sin(a)),
                                       fmt(cx + r * 0.66 * math.cos(a)), fmt(cy + r * 0.66 * math.sin(a))), lw * 0.5)
    a = math.radians(-90 + hand)
    out += line("M%s %s L%s %s" % (fmt(cx), fmt(cy), fmt(cx + r * 0.5 * math.cos(a)), fmt(cy + r * 0.5 * math.sin(a))),
                lw * 0.7, "#d42424")
    out += line("M%s %s L%s %s" % (fmt(cx), fmt(cy), fmt(cx + r * 0.36), fmt(cy)), lw * 0.7)
    out += circle(cx, cy, lw * 0.6, OUTLINE)
    return out


def big_chicken(D, frame=0, pose="idle", lw=LINE_PROP * 1.25):
    """frame 0/1: idle (1 = wings up, clucking); pose 'hit' for the death
    frames (frame 0..2 = growing shock)."""
    D.vgrad("bigBody", "#ffc766", "#d97a2b")
    D.vgrad("bigHead", "#ffd27a", "#f0a445")
    D.vgrad("bigBelly", "#fff1cf", "#ffd596")
    D.vgrad("bigWing", "#eea04a", "#c2631f")
    _chicken_defs(D)
    out = []
    squash = 1.0
    if pose == "hit":
        squash = (0.94, 0.86, 0.8)[frame]
    # legs and feet
    legs = ("M72 188 L70 212 M70 212 L58 216 M70 212 L70 218 M70 212 L80 216 "
            "M108 188 L110 212 M110 212 L100 216 M110 212 L110 218 M110 212 L122 216")
    out.append(line(legs, lw * 2.4))
    out.append(line(legs, lw * 1.1, "#f5a623"))
    up = pose == "idle" and frame == 1
    body = []
    # tail tufts peeking out behind
    body.append(shape("M130 96 C142 70 160 62 168 66 C166 80 160 90 152 98 C164 96 170 104 166 112 "
                      "C156 114 146 112 140 110Z", "url(#bigWing)", lw))
    # body
    body.append(shape("M90 74 C136 74 156 110 154 142 C152 178 124 198 90 198 C56 198 28 178 26 142 "
                      "C24 110 44 74 90 74Z", "url(#bigBody)", lw))
    body.append(shape("M90 112 C118 112 132 136 130 160 C128 182 110 190 90 190 C70 190 52 182 50 160 "
                      "C48 136 62 112 90 112Z", "url(#bigBelly)", 0))
    # wings
    if up:
        body.append(shape("M36 118 C18 100 8 86 6 70 C14 70 20 76 24 82 C24 72 30 68 36 70 "
                          "C36 80 40 88 46 96 C48 106 44 114 36 118Z", "url(#bigWing)", lw))
        body.append(shape("M144 118 C162 100 172 86 174 70 C166 70 160 76 156 82 C156 72 150 68 144 70 "
                          "C144 80 140 88 134 96 C132 106 136 114 144 118Z", "url(#bigWing)", lw))
    else:
        body.append(shape("M40 110 C22 120 16 146 22 168 C28 166 32 160 34 154 C36 162 42 166 48 164 "
                          "C46 150 50 130 40 110Z", "url(#bigWing)", lw))
        body.append(shape("M140 110 C158 120 164 146 158 168 C152 166 148 160 146 154 C144 162 138 166 132 164 "
                          "C134 150 130 130 140 110Z", "url(#bigWing)", lw))
    # stopwatch on a chain
    body.append(line("M70 96 C76 116 84 124 90 128 C96 124 104 116 110 96", lw * 0.7, "#c98a14",
                     ' stroke-dasharray="3 3"'))
    body.append(stopwatch(D, 90, 152, 24, lw, 60 if frame == 1 else 0))
    out.append(group("".join(body), "translate(90 198) scale(%s %s) translate(-90 -198)"
                     % (fmt(1 + (1 - squash) * 0.5), fmt(squash))))
    head = []
    # comb
    head.append(shape("M66 34 C60 20 70 10 80 18 C82 6 98 6 100 18 C110 10 122 18 116 34Z", "url(#chkComb)", lw))
    head.append(shape("M90 28 C118 28 128 48 128 66 C128 88 110 98 90 98 C70 98 52 88 52 66 "
                      "C52 48 62 28 90 28Z", "url(#bigHead)", lw))
    # wattles
    head.append(shape("M84 84 C80 96 82 108 88 108 C92 104 92 94 90 84Z", "url(#chkComb)", lw * 0.8))
    head.append(shape("M94 84 C98 96 98 104 94 108 C90 104 90 94 90 84Z", "url(#chkComb)", lw * 0.8))
    if pose == "idle":
        blink = frame == 1
        for ex in (75, 105):
            if blink:
                head.append(line("M%s 60 C%s 54 %s 54 %s 60" % (ex - 9, ex - 4, ex + 4, ex + 9), lw))
            else:
                head.append(ellipse(ex, 58, 10, 12, "#ffffff", lw * 0.8))
                head.append(circle(ex + (2 if ex < 90 else -2), 60, 5.5, "#2b1a10"))
                head.append(circle(ex + (0 if ex < 90 else -4), 57, 2, "#ffffff"))
        if blink:
            head.append(shape("M80 70 L90 62 L100 70Z", "url(#chkBeak)", lw * 0.8))
            head.append(shape("M82 74 L98 74 L90 88Z", "#b8361f", lw * 0.8))
        else:
            head.append(shape("M80 72 L90 62 L100 72 L90 82Z", "url(#chkBeak)", lw * 0.8))
            head.append(line("M80 72 L100 72", lw * 0.6))
        head.append(ellipse(64, 74, 6, 4, "#ff8a7a", extra=' opacity="0.7"'))
        head.append(ellipse(116, 74, 6, 4, "#ff8a7a", extra=' opacity="0.7"'))
    else:
        for ex in (75, 105):
            head.append(ellipse(ex, 58, 10, 11, "#ffffff", lw * 0.8))
            head.append(line("M%s 52 L%s 64 M%s 52 L%s 64" % (ex - 6, ex + 6, ex + 6, ex - 6), lw * 0.9))
        head.append(shape("M80 70 L90 60 L100 70Z", "url(#chkBeak)", lw * 0.8))
        head.append(shape("M80 74 L100 74 L90 92Z", "url(#chkBeak)", lw * 0.8))
    dy = (0, -3)[frame] if pose == "idle" else (8, 16, 22)[frame]
    out.append(group("".join(head), "translate(0 %d)" % dy))
    return "".join(out)


# --------------------------------------------------------------------------
# Frog (canvas 104 x 84), sitting, facing the player
# --------------------------------------------------------------------------

FROG_W, FROG_H = 104, 88


def frog(D, lw=LINE_PROP):
    D.vgrad("frogBody", "#9be35a", "#3fa52f")
    D.vgrad("frogBelly", "#f4ffc4", "#cde98a")
    o = []
    # back legs
    o.append(shape("M18 62 C4 60 2 78 16 80 L40 80 C44 72 34 60 18 62Z", "url(#frogBody)", lw))
    o.append(shape("M86 62 C100 60 102 78 88 80 L64 80 C60 72 70 60 86 62Z", "url(#frogBody)", lw))
    # body
    o.append(shape("M52 26 C80 26 92 44 90 60 C88 76 72 80 52 80 C32 80 16 76 14 60 C12 44 24 26 52 26Z",
                   "url(#frogBody)", lw))
    o.append(shape("M52 52 C66 52 74 60 72 70 C70 78 62 80 52 80 C42 80 34 78 32 70 C30 60 38 52 52 52Z",
                   "url(#frogBelly)", 0))
    # front feet
    o.append(shape("M34 72 C30 80 22 80 22 82 L44 82 C44 78 40 74 34 72Z", "url(#frogBody)", lw * 0.8))
    o.append(shape("M70 72 C74 80 82 80 82 82 L60 82 C60 78 64 74 70 72Z", "url(#frogBody)", lw * 0.8))
    # eyes on top
    for ex in (32, 72):
        o.append(circle(ex, 22, 15, "url(#frogBody)", lw))
        o.append(circle(ex, 21, 10, "#ffffff", lw * 0.7))
        o.append(circle(ex + (2 if ex < 52 else -2), 22, 5.5, "#2b1a10"))
        o.append(circle(ex, 19, 2, "#ffffff"))
    # wide grin and spots
    o.append(line("M30 46 C40 56 64 56 74 46", lw))
    o.append(ellipse(24, 46, 5, 3, "#ff9a8a", extra=' opacity="0.7"'))
    o.append(ellipse(80, 46, 5, 3, "#ff9a8a", extra=' opacity="0.7"'))
    o.append(circle(20, 58, 3, "#2f8a26"))
    o.append(circle(86, 56, 2.5, "#2f8a26"))
    return "".join(o)


# --------------------------------------------------------------------------
# Treasure chest (canvas 132 x 120): open with gold, sparkling, or shut
# --------------------------------------------------------------------------

CHEST_W, CHEST_H = 132, 120


def chest(D, state="open", sparkle=0, lw=LINE_PROP):
    """state 'open' or 'closed'; sparkle 0 (none) or 1..3 (glints move
    over the coins)."""
    D.vgrad("chestWood", "#c77a3a", "#8a4a22")
    D.vgrad("chestLid", "#d88c45", "#9a5426")
    D.vgrad("chestBand", "#ffe070", "#d99a1a")
    D.vgrad("chestGold", "#fff3a0", "#f2b21b")
    D.rgrad("chestGlow", "#fff7b0", "#fff7b0", 0.5, 0.5, 0.5, 0.9, 0)
    o = []
    # box (shared)
    box = shape("M14 66 L118 66 L114 114 L18 114Z", "url(#chestWood)", lw)
    box += line("M16 86 L116 86", lw * 0.6)
    box += shape("M30 66 L38 66 L37 114 L30 114Z", "url(#chestBand)", lw * 0.8)
    box += shape("M94 66 L102 66 L102 114 L95 114Z", "url(#chestBand)", lw * 0.8)
    if state == "open":
        o.append(ellipse(66, 56, 60, 34, "url(#chestGlow)"))
        # lid thrown back, seen from inside
        o.append(shape("M18 62 L26 22 C40 10 92 10 106 22 L114 62Z", "#6e3a1a", lw))
        o.append(shape("M24 58 L30 28 C44 18 88 18 102 28 L108 58Z", "url(#chestLid)", lw * 0.7))
        o.append(shape("M60 24 L72 24 L74 58 L58 58Z", "url(#chestBand)", lw * 0.7))
        # heap of coins
        o.append(shape("M14 68 C22 50 36 46 48 50 C56 40 76 40 84 50 C96 46 110 52 118 68Z",
                       "url(#chestGold)", lw))
        for cx, cy, r in ((34, 58, 7), (52, 52, 7), (70, 48, 7.5), (88, 54, 7), (104, 62, 6), (60, 62, 6.5), (80, 64, 6)):
            o.append(circle(cx, cy, r, "url(#chestGold)", lw * 0.6))
            o.append(line("M%s %s L%s %s" % (fmt(cx - r * 0.35), fmt(cy - r * 0.1), fmt(cx + r * 0.35), fmt(cy - r * 0.1)),
                          lw * 0.45, "#c98a14"))
        # a gem
        o.append(shape("M44 40 L52 34 L60 40 L52 50Z", "#4fc3ff", lw * 0.7))
        o.append(box)
        o.append(shape("M58 74 L74 74 L74 92 L58 92Z", "url(#chestBand)", lw * 0.8))
        o.append(circle(66, 82, 3, OUTLINE))
        spots = {1: ((34, 44, 12), (96, 40, 8), (70, 30, 6)),
                 2: ((62, 30, 13), (22, 56, 8), (108, 52, 7)),
                 3: ((92, 34, 12), (44, 32, 8), (60, 56, 7))}.get(sparkle, ())
        for sx, sy, r in spots:
            o.append(shape(sparkle_path(sx, sy, r * 1.25), "#fffbe0", lw * 0.6))
    else:
        o.append(box)
        # shut lid
        o.append(shape("M12 68 L16 42 C28 28 104 28 116 42 L120 68Z", "url(#chestLid)", lw))
        o.append(shape("M28 33 L36 31 L38 68 L30 68Z", "url(#chestBand)", lw * 0.8))
        o.append(shape("M96 31 L104 33 L102 68 L94 68Z", "url(#chestBand)", lw * 0.8))
        o.append(shape("M56 58 L76 58 L76 84 L56 84Z", "url(#chestBand)", lw * 0.8))
        o.append(circle(66, 68, 3.5, OUTLINE))
        o.append(line("M66 70 L66 76", lw))
    return "".join(o)


# --------------------------------------------------------------------------
# Boat (canvas 232 x 168). The bottom edge of the frame is the bottom of the
# water patch; the waterline sits BOAT_WL down the frame. What lies under the
# waterline is drawn faint, as seen through water, so any lake colour behind
# shows through.
# --------------------------------------------------------------------------

BOAT_W, BOAT_H = 232, 168
BOAT_WL = 146


def boat_body(D, lw=LINE_PROP):
    D.vgrad("boatHull", "#e0703a", "#a8431f")
    D.vgrad("boatRim", "#ffcf6a", "#e59a2a")
    D.vgrad("boatSail", "#ffffff", "#f0e2c8", 0, 0, 1, 0)
    D.vgrad("boatMast", "#b77a45", "#7f4a24")
    o = []
    o.append(shape("M112 18 L120 18 L120 128 L112 128Z", "url(#boatMast)", lw))
    o.append(shape("M122 22 C150 40 176 78 192 116 L122 116Z", "url(#boatSail)", lw))
    o.append(shape("M122 60 C140 74 156 92 168 116 L152 116 C142 96 132 84 122 76Z", "#ef4b3c", 0))
    o.append(shape("M122 22 C150 40 176 78 192 116 L122 116Z", "none", lw))
    o.append(shape("M110 30 C96 54 84 84 76 114 L110 114Z", "url(#boatSail)", lw))
    o.append(shape("M116 6 L136 12 L116 18Z", "#ffd23d", lw * 0.8))
    # hull
    o.append(shape("M20 118 L212 118 C206 140 190 158 166 160 L66 160 C42 158 26 140 20 118Z",
                   "url(#boatHull)", lw))
    o.append(shape("M16 112 L216 112 L212 122 L20 122Z", "url(#boatRim)", lw))
    o.append(line("M34 138 L198 138", lw * 0.6))
    for x in (70, 116, 162):
        o.append(circle(x, 130, 5, "#bfe8ff", lw * 0.8))
    return "".join(o)


def boat(D, turn=0.0, drop=0.0, ripple=0, bubbles=(), splash=0.0, lw=LINE_PROP):
    """turn: degrees about the waterline centre; drop: how far it has sunk."""
    D.rgrad("boatWater", "#3d9ad6", "#3d9ad6", 0.5, 0.5, 0.5, 0.55, 0)
    D.raw("boatClipUp", '<clipPath id="boatUp"><rect x="0" y="0" width="%d" height="%d"/></clipPath>'
          % (BOAT_W, BOAT_WL))
    D.raw("boatClipDown", '<clipPath id="boatDown"><rect x="0" y="%d" width="%d" height="%d"/></clipPath>'
          % (BOAT_WL, BOAT_W, BOAT_H - BOAT_WL))
    pivot_x, pivot_y = 116, BOAT_WL
    t = "translate(0 %s) rotate(%s %d %d)" % (fmt(drop), fmt(turn), pivot_x, pivot_y)
    b = boat_body(D, lw)
    o = []
    o.append(ellipse(116, BOAT_WL + 9, 116, 13, "url(#boatWater)"))
    # under the waterline the hull fades out with depth
    D.vgrad("boatDepth", "#ffffff", "#000000")
    D.raw("boatMaskDown", '<mask id="boatFade" maskUnits="userSpaceOnUse" x="0" y="%d" width="%d" height="%d">'
          '<rect x="0" y="%d" width="%d" height="%d" fill="url(#boatDepth)" opacity="0.4"/></mask>'
          % (BOAT_WL, BOAT_W, BOAT_H - BOAT_WL, BOAT_WL, BOAT_W, BOAT_H - BOAT_WL))
    o.append(group(group(group(b, t), extra=' clip-path="url(#boatDown)"'), extra=' mask="url(#boatFade)"'))
    o.append(group(group(b, t), extra=' clip-path="url(#boatUp)"'))
    # ripples on the waterline
    sh = (0, 6, 12, 6)[ripple % 4]
    for x0, w in ((24, 34), (170, 36), (92, 50)):
        x = x0 + sh * (1 if x0 < 100 else -1)
        o.append(line("M%s %s C%s %s %s %s %s %s" % (fmt(x), BOAT_WL + 4, fmt(x + w * 0.3), BOAT_WL + 1,
                                                       fmt(x + w * 0.7), BOAT_WL + 7, fmt(x + w), BOAT_WL + 4),
                      2.5, "#ffffff", ' opacity="0.85"'))
    for bx, by, r in bubbles:
        o.append(circle(bx, by, r, "#dff4ff", 2, ' fill-opacity="0.7"'))
    if splash:
        D.vgrad("splashG", "#ffffff", "#bfe6ff")
        s = splash
        o.append(group(shape("M-60 0 C-56 -20 -50 -30 -44 -40 C-42 -26 -36 -16 -30 -10 C-26 -30 -18 -46 -10 -56 "
                             "C-8 -36 -2 -20 4 -10 C10 -30 20 -44 30 -50 C30 -32 28 -16 32 -8 C40 -22 50 -30 60 -34 "
                             "C56 -18 56 -8 60 0Z", "url(#splashG)", lw),
                       "translate(116 %d) scale(%s %s)" % (BOAT_WL + 2, fmt(1.2 * s), fmt(s))))
    return "".join(o)


# --------------------------------------------------------------------------
# Scarecrow (canvas 124 x 192): whole, or shot to bits
# --------------------------------------------------------------------------

SCARE_W, SCARE_H = 160, 194


def scarecrow(D, shot=False, lw=LINE_PROP):
    D.vgrad("scPole", "#b07a45", "#7a4a24")
    D.vgrad("scShirt", "#5aa0e8", "#2f6fc0")
    D.vgrad("scHead", "#f7e2b0", "#e2bf7e")
    D.vgrad("scHat", "#e8b04a", "#b87a22")
    D.vgrad("scStraw", "#ffe27a", "#e8b02a")
    o = []
    straw = "url(#scStraw)"
    lean = 5 if shot else 0
    body = []
    body.append(shape("M58 70 L66 70 L66 190 L58 190Z", "url(#scPole)", lw))
    body.append(shape("M10 80 L114 80 L114 88 L10 88Z", "url(#scPole)", lw))
    # straw hands and feet
    for x, d in ((10, -1), (114, 1)):
        body.append(shape("M%s 78 L%s 70 L%s 80 L%s 76 L%s 84 L%s 88 L%s 94 L%s 90Z" % (
            x, x + 14 * d, x + 10 * d, x + 18 * d, x + 12 * d, x + 18 * d, x + 10 * d, x),
            straw, lw * 0.8))
    body.append(shape("M54 150 L48 166 L56 160 L58 170 L62 160 L66 170 L68 160 L76 166 L70 150Z", straw, lw * 0.8))
    # shirt and trousers
    body.append(shape("M36 150 L40 120 L84 120 L88 150 L74 152 L62 138 L50 152Z", "#7a5230", lw))
    body.append(shape("M20 78 L44 72 L80 72 L104 78 L104 92 L86 92 L88 126 L36 126 L38 92 L20 92Z",
                      "url(#scShirt)", lw))
    body.append(line("M52 74 L52 126 M72 74 L72 126 M38 100 L86 100 M38 112 L86 112 M22 85 L38 85 M86 85 L102 85",
                     lw * 0.5, "#1f4f94"))
    body.append(shape("M44 104 L58 104 L58 118 L44 118Z", "#e8503a", lw * 0.7))
    body.append(line("M46 106 L56 116", lw * 0.4, "#ffffff", ' stroke-dasharray="2 2"'))
    # rope belt
    body.append(line("M38 124 L86 124", lw * 1.2, "#c9a05a"))
    if shot:
        for hx, hy in ((66, 92), (80, 110), (30, 84)):
            body.append(circle(hx, hy, 4.5, "#2b1a10", lw * 0.5))
        for ang, (px, py) in ((-40, (40, 120)), (30, (86, 118)), (-10, (96, 80)), (60, (24, 90))):
            body.append(group(shape("M0 0 L4 -14 L8 0 L12 -10 L14 2Z", straw, lw * 0.6),
                              "translate(%d %d) rotate(%d)" % (px, py, ang)))
    o.append(group("".join(body), "rotate(%d 62 190)" % lean))
    head = []
    head.append(shape("M62 34 C80 34 90 46 88 60 C86 72 76 78 62 78 C48 78 38 72 36 60 C34 46 44 34 62 34Z",
                      "url(#scHead)", lw))
    head.append(line("M44 70 L50 76 M80 70 L74 76", lw * 0.6))
    if shot:
        for ex in (52, 72):
            head.append(line("M%d 48 L%d 58 M%d 48 L%d 58" % (ex - 5, ex + 5, ex + 5, ex - 5), lw))
        head.append(line("M50 68 C56 64 68 64 74 68", lw))
    else:
        head.append(circle(52, 53, 5, "#2b1a10"))
        head.append(circle(72, 53, 5, "#2b1a10"))
        head.append(line("M48 65 C56 72 68 72 76 65", lw))
        head.append(line("M52 64 L53 69 M60 67 L60 72 M68 67 L68 72 M73 64 L72 69", lw * 0.6))
    head.append(shape("M60 58 L64 58 L62 62Z", "#e8803a", lw * 0.5))
    if shot:
        o.append(group("".join(head), "rotate(18 62 78) translate(%d 4)" % (lean + 4)))
        # the hat flies off
        hat = shape("M20 36 C24 30 100 30 104 36 C100 42 24 42 20 36Z", "url(#scHat)", lw) + \
            shape("M40 36 C40 18 50 8 62 8 C74 8 84 18 84 36Z", "url(#scHat)", lw) + \
            line("M41 30 L83 30", lw * 1.2, "#d42424")
        o.append(group(hat, "translate(44 6) rotate(32 62 30) scale(0.72)"))
    else:
        o.append("".join(head))
        o.append(shape("M18 40 C22 32 102 32 106 40 C102 46 22 46 18 40Z", "url(#scHat)", lw))
        o.append(shape("M38 40 C38 20 48 8 62 8 C76 8 86 20 86 40Z", "url(#scHat)", lw))
        o.append(line("M39 33 L85 33", lw * 1.3, "#d42424"))
        o.append(shape("M30 42 L24 52 L34 46 L36 54 L42 44Z", straw, lw * 0.6))
        o.append(shape("M94 42 L100 52 L90 46 L88 54 L82 44Z", straw, lw * 0.6))
    return group("".join(o), "translate(%d 1)" % (14 if shot else 18))


# --------------------------------------------------------------------------
# Shotgun shell (canvas 44 x 44; the row spaces shells 30 apart)
# --------------------------------------------------------------------------

SHELL_W, SHELL_H = 48, 48


def shell(D, angle=0.0, spent=False, lw=2.2):
    D.vgrad("shellHull", "#ff6a4a", "#c8241c", 0, 0, 1, 0)
    D.vgrad("shellBrass", "#ffe98a", "#d9961c", 0, 0, 1, 0)
    o = []
    if spent:
        # open crimp: the hull flares and shows its dark inside
        o.append(shape("M-8 -16 L-9 -19 L9 -19 L8 -16 L8 9 L-8 9Z", "url(#shellHull)", lw))
        o.append(ellipse(0, -18.5, 8.5, 2.6, "#5a1a12", lw * 0.7))
    else:
        o.append(shape("M-8 -13 C-8 -18 -4 -19 0 -19 C4 -19 8 -18 8 -13 L8 9 L-8 9Z", "url(#shellHull)", lw))
        o.append(line("M-3 -18 L0 -14 L3 -18", lw * 0.6))
    o.append(line("M-4 -10 L-4 6", lw * 0.9, "#ffffff", ' opacity="0.55"'))
    o.append(shape("M-9 8 L9 8 L9 19 L-9 19Z", "url(#shellBrass)", lw))
    o.append(line("M-9 13 L9 13", lw * 0.5))
    return group("".join(o), "translate(24 24) rotate(%s)" % fmt(angle))


def fireball(D, lw=LINE_PROP):
    D.rgrad("fireCore", "#fffbd0", "#ff8a1a", 0.42, 0.42, 0.62)
    D.vgrad("fireOuter", "#ffcf3a", "#ff4a1a")
    o = [shape("M24 3 C30 10 40 10 42 20 C46 30 40 44 24 46 C8 46 2 34 4 24 C6 16 12 14 14 6 "
               "C18 12 20 8 24 3Z", "url(#fireOuter)", lw),
         circle(24, 29, 12, "url(#fireCore)"),
         circle(20, 25, 3.5, "#ffffff", extra=' opacity="0.8"')]
    return group("".join(o), "translate(24 24) scale(0.95) translate(-24 -24)")


def crosshair(D, lw=2.5):
    """A thin red sight ring with a pale rim (it shows on sky, grass and water) and an
    open centre: the ring, 60 across, clears a far chicken (40 x 37) whole, so the hit
    and the fall show through it. Four short ticks point in from outside the ring."""
    o = []
    for col, w in (("#fffbe8", lw + 3), ("#d81e1e", lw)):
        o.append('<circle cx="40" cy="40" r="30" fill="none" stroke="%s" stroke-width="%s"/>' % (col, fmt(w)))
        o.append(line("M40 2 L40 9 M40 71 L40 78 M2 40 L9 40 M71 40 L78 40", w, col))
    return "".join(o)


# --------------------------------------------------------------------------
# Buttons and panels
# --------------------------------------------------------------------------

BUTTON_COLOURS = {
    "green": ("#9be85e", "#3fae3a", "#2a7f2a"),
    "orange": ("#ffc35a", "#f27a1e", "#b9520f"),
    "blue": ("#7fd0ff", "#2f8fe0", "#1d5fa8"),
    "red": ("#ff8a6a", "#e83a2a", "#a81f16"),
    "gold": ("#fff08a", "#f6b91e", "#c27f0c"),
    "purple": ("#d7a0ff", "#9a52e0", "#6a2fa8"),
    "grey": ("#e4e0d8", "#a8a198", "#736c64"),
}


def _btn_defs(D, colour):
    top, bottom, lip = BUTTON_COLOURS[colour]
    return D.vgrad("btn_" + colour, top, bottom), lip


def round_button(D, cx, cy, r, colour, lw=LINE_UI):
    fill, lip = _btn_defs(D, colour)
    return (circle(cx, cy + 5, r, lip, lw) + circle(cx, cy, r, fill, lw) +
            line("M%s %s A%s %s 0 0 1 %s %s" % (fmt(cx - r * 0.62), fmt(cy - r * 0.3), fmt(r * 0.7), fmt(r * 0.7),
                                                 fmt(cx + r * 0.1), fmt(cy - r * 0.72)), r * 0.14, "#ffffff",
                 ' opacity="0.6"'))


def pill_button(D, x, y, w, h, colour, lw=LINE_UI):
    fill, lip = _btn_defs(D, colour)
    r = h / 2.0
    rect = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" stroke-width="%s"/>'
    return (rect % (fmt(x), fmt(y + 5), fmt(w), fmt(h), fmt(r), lip, OUTLINE, fmt(lw)) +
            rect % (fmt(x), fmt(y), fmt(w), fmt(h), fmt(r), fill, OUTLINE, fmt(lw)) +
            line("M%s %s L%s %s" % (fmt(x + r * 0.8), fmt(y + h * 0.24), fmt(x + w - r * 0.8), fmt(y + h * 0.24)),
                 h * 0.1, "#ffffff", ' opacity="0.5"'))


def icon(d, lw=LINE_UI, fill="#ffffff"):
    """A white icon with the dark outline painted behind it."""
    return (('<path d="%s" fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" '
             'stroke-linecap="round"/>') % (d, OUTLINE, OUTLINE, fmt(lw * 2.4)) +
            '<path d="%s" fill="%s"/>' % (d, fill))


def ribbon(D, w, h, colour, lw=LINE_UI):
    """A title banner with folded tails; the band spans the full width."""
    fill, lip = _btn_defs(D, colour)
    t = h * 0.22
    tail_l = "M0 %s L%s %s L%s %s L%s %s L0 %s L%s %sZ" % (
        fmt(t), fmt(w * 0.14), fmt(t), fmt(w * 0.14), fmt(h), fmt(0), fmt(h), fmt(h), fmt(w * 0.05), fmt((t + h) / 2))
    tail_r = "M%s %s L%s %s L%s %s L%s %s L%s %s L%s %sZ" % (
        fmt(w), fmt(t), fmt(w * 0.86), fmt(t), fmt(w * 0.86), fmt(h), fmt(w), fmt(h),
        fmt(w * 0.95), fmt((t + h) / 2), fmt(w), fmt(t))
    band = "M%s 0 L%s 0 L%s %s L%s %sZ" % (fmt(w * 0.1), fmt(w * 0.9), fmt(w * 0.9), fmt(h - t),
                                            fmt(w * 0.1), fmt(h - t))
    fold_l = "M%s %s L%s %s L%s %sZ" % (fmt(w * 0.1), fmt(h - t), fmt(w * 0.14), fmt(h), fmt(w * 0.14), fmt(h - t))
    fold_r = "M%s %s L%s %s L%s %sZ" % (fmt(w * 0.9), fmt(h - t), fmt(w * 0.86), fmt(h), fmt(w * 0.86), fmt(h - t))
    return (shape(tail_l, lip, lw) + shape(tail_r, lip, lw) + shape(fold_l, OUTLINE, lw) +
            shape(fold_r, OUTLINE, lw) + shape(band, fill, lw) +
            line("M%s %s L%s %s" % (fmt(w * 0.13), fmt(h * 0.14), fmt(w * 0.87), fmt(h * 0.14)), h * 0.06,
                 "#ffffff", ' opacity="0.5"'))


def reload_icon(cx, cy, s=1.0, lw=LINE_UI):
    """Two shells inside a turning arrow."""
    out = []
    r = 28 * s

    def p(deg, rr=r):
        t = math.radians(deg)
        return cx + rr * math.cos(t), cy + rr * math.sin(t)
    x0, y0 = p(160)
    x1, y1 = p(70)
    arc = "M%s %s A%s %s 0 1 1 %s %s" % (fmt(x0), fmt(y0), fmt(r), fmt(r), fmt(x1), fmt(y1))
    out.append(line(arc, 8 * s + lw * 2, OUTLINE))
    out.append(line(arc, 8 * s, "#ffffff"))
    # arrow head at the end of the stroke, along the clockwise tangent
    t = math.radians(70)
    tx, ty = -math.sin(t), math.cos(t)
    nx, ny = math.cos(t), math.sin(t)
    hx, hy = x1 + tx * 12 * s, y1 + ty * 12 * s
    head = "M%s %s L%s %s L%s %sZ" % (fmt(hx), fmt(hy), fmt(x1 + nx * 11 * s), fmt(y1 + ny * 11 * s),
                                      fmt(x1 - nx * 11 * s), fmt(y1 - ny * 11 * s))
    out.append(icon(head, lw))
    for dx in (-8, 8):
        x = cx + dx * s
        out.append(shape("M%s %s C%s %s %s %s %s %s L%s %s L%s %sZ" % (
            fmt(x - 6 * s), fmt(cy - 10 * s), fmt(x - 6 * s), fmt(cy - 17 * s), fmt(x + 6 * s), fmt(cy - 17 * s),
            fmt(x + 6 * s), fmt(cy - 10 * s), fmt(x + 6 * s), fmt(cy + 8 * s), fmt(x - 6 * s), fmt(cy + 8 * s)),
            "#e8402a", lw * 0.7))
        out.append(shape("M%s %s L%s %s L%s %s L%s %sZ" % (fmt(x - 6.5 * s), fmt(cy + 7 * s), fmt(x + 6.5 * s),
                                                         fmt(cy + 7 * s), fmt(x + 6.5 * s), fmt(cy + 15 * s),
                                                         fmt(x - 6.5 * s), fmt(cy + 15 * s)), "#ffd23d", lw * 0.7))
    return "".join(out)


def reload_button(D, alert=False):
    """100 x 104: orange normally, flashing yellow-red when the gun is empty."""
    if alert:
        return round_button(D, 50, 48, 44, "gold") + reload_icon(50, 46) + \
            circle(84, 16, 13, "#e83a2a", LINE_UI) + text(84, 25, "!", 26, "#ffffff")
    return round_button(D, 50, 48, 44, "orange") + reload_icon(50, 46)

"""Shared drawing kit for the landscape generators.

Every scenery picture is built in *landscape coordinates*: x to the right, y UP from the
bottom edge of the picture, the same way the game places things. The kit turns that into SVG
(y down) when it writes the file, so a generator can say "the pond sits at y 100" and mean
exactly what the game means.

One look for everything: flat fills with a soft vertical gradient, a dark warm outline of
OUTLINE_W units round every object, highlights and shade as flat shapes inside the outline.
"""

import math
import os
import random

OUTLINE = "#3b2616"
OUTLINE_W = 4.0
DETAIL_W = 2.5          # inner lines (planks, leaf veins), never the outer edge of an object

SVG_HEAD = ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" ')


def f(v):
    """Short number text: the files stay small without visible loss at 1 unit = 1 pixel."""
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def mix(c1, c2, t):
    """Blend two #rrggbb colours; t = 0 gives c1."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def lighter(c, t=0.25):
    return mix(c, "#ffffff", t)


def darker(c, t=0.2):
    return mix(c, "#2a1a10", t)


class Layer:
    """A picture under construction: defs, plus items that remember their x extent so a wide
    scene can be cut into halves without carrying the other half's shapes along."""

    def __init__(self, width, height, seed=1):
        self.w = width
        self.h = height
        self.defs = []
        self.items = []
        self.rng = random.Random(seed)
        self._ids = 0

    # coordinates -------------------------------------------------------------------------
    def Y(self, y):
        return self.h - y

    def pt(self, x, y):
        return f(x) + "," + f(self.h - y)

    def new_id(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    # content ------------------------------------------------------------------------------
    def add(self, svg, x0=-1e9, x1=1e9):
        self.items.append((x0, x1, svg))

    def define(self, svg):
        self.defs.append(svg)

    def vgrad(self, stops, y_top=None, y_bottom=None):
        """Vertical gradient, first stop at the top. With y_top/y_bottom (landscape y) it is
        fixed in user space, so neighbouring shapes share one smooth light ramp."""
        gid = self.new_id("g")
        st = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
        if y_top is None:
            self.define('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">%s</linearGradient>'
                        % (gid, st))
        else:
            self.define('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="0" y1="%s" '
                        'x2="0" y2="%s">%s</linearGradient>'
                        % (gid, f(self.Y(y_top)), f(self.Y(y_bottom)), st))
        return "url(#%s)" % gid

    def rgrad(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self.new_id("r")
        st = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>'
                     % (f(o), c, f(a)) for o, c, a in stops)
        self.define('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>'
                    % (gid, f(cx), f(cy), f(r), st))
        return "url(#%s)" % gid

    # output -------------------------------------------------------------------------------
    def svg(self, vx=0, vw=None):
        vw = self.w if vw is None else vw
        body = [s for a, b, s in self.items if b >= vx - 40 and a <= vx + vw + 40]
        return (SVG_HEAD + 'width="%d" height="%d" viewBox="%s 0 %d %d">'
                % (vw, self.h, f(vx), vw, self.h)
                + "<defs>" + "".join(self.defs) + "</defs>" + "\n".join(body) + "</svg>\n")

    def write(self, outdir, name):
        with open(os.path.join(outdir, name + ".svg"), "w") as fh:
            fh.write(self.svg())

    def write_halves(self, outdir, left_name, right_name):
        """The game puts the left half's right edge at x 1440 and the right half's left edge at
        1439 (one unit of overlap), so the right half is 1441 wide to reach x 2880."""
        assert self.w == 2880
        with open(os.path.join(outdir, left_name + ".svg"), "w") as fh:
            fh.write(self.svg(0, 1440))
        with open(os.path.join(outdir, right_name + ".svg"), "w") as fh:
            fh.write(self.svg(1439, 1441))


# paths ------------------------------------------------------------------------------------------

def smooth_d(L, pts, closed=False, tension=1.0):
    """Catmull-Rom curve through landscape points, as SVG path data."""
    n = len(pts)
    if n < 2:
        return ""
    d = ["M" + L.pt(*pts[0])]
    rng = range(n if closed else n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append("C" + L.pt(*c1) + " " + L.pt(*c2) + " " + L.pt(*p2))
    if closed:
        d.append("Z")
    return "".join(d)


def poly_d(L, pts, closed=True):
    return "M" + " L".join(L.pt(x, y) for x, y in pts) + ("Z" if closed else "")


def stroke_attr(width=OUTLINE_W, color=OUTLINE):
    return ('stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'
            % (color, f(width)))


def ridge_points(x0, x1, step, fn):
    pts = []
    x = x0
    while x < x1:
        pts.append((x, fn(x)))
        x += step
    pts.append((x1, fn(x1)))
    return pts


def wave_fn(rng, base, parts):
    """A gentle landform: base height plus sines of (amplitude, wavelength) with random
    phases. Deterministic for a given rng state."""
    waves = [(a, wl, rng.uniform(0, 2 * math.pi)) for a, wl in parts]

    def fn(x):
        return base + sum(a * math.sin(2 * math.pi * x / wl + ph) for a, wl, ph in waves)
    return fn


def ground_mass(L, pts, fill, bottom=-30, outline=True, extra=""):
    """Closed land shape: the smooth top edge through pts, then straight down past the bottom
    of the picture so no outline shows along the picture's own edges."""
    x0 = pts[0][0]
    x1 = pts[-1][0]
    d = smooth_d(L, pts) + "L" + L.pt(x1, bottom) + "L" + L.pt(x0, bottom) + "Z"
    st = stroke_attr() if outline else 'stroke="none"'
    L.add('<path d="%s" fill="%s" %s %s/>' % (d, fill, st, extra), x0, x1)


def top_edge_fn(pts):
    """Linear lookup of a ridge's height, to sit things on it."""
    def fn(x):
        if x <= pts[0][0]:
            return pts[0][1]
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            if ax <= x <= bx:
                t = (x - ax) / (bx - ax) if bx > ax else 0
                return ay + (by - ay) * t
        return pts[-1][1]
    return fn


# blobs (trees, bushes, clouds) ------------------------------------------------------------------

def blob(L, circles, base, light, shade=None, outline=True, x_pad=0):
    """A union of circles with one outline round the whole union (thick stroked copies under
    the fills), a darker shade underneath and a lighter face shifted up-left."""
    parts = []
    if outline:
        parts.append('<g fill="%s" stroke="%s" stroke-width="%s">' % (OUTLINE, OUTLINE, f(OUTLINE_W * 2))
                     + "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(r))
                               for x, y, r in circles) + "</g>")
    parts.append('<g fill="%s">' % (shade or base)
                 + "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(r))
                           for x, y, r in circles) + "</g>")
    if shade:
        parts.append('<g fill="%s">' % base
                     + "".join('<circle cx="%s" cy="%s" r="%s"/>'
                               % (f(x - r * 0.06), f(L.Y(y + r * 0.1)), f(r * 0.86))
                               for x, y, r in circles) + "</g>")
    if light:
        parts.append('<g fill="%s">' % light
                     + "".join('<circle cx="%s" cy="%s" r="%s"/>'
                               % (f(x - r * 0.22), f(L.Y(y + r * 0.28)), f(r * 0.42))
                               for x, y, r in circles if r > 9) + "</g>")
    xs0 = min(x - r for x, y, r in circles) - x_pad
    xs1 = max(x + r for x, y, r in circles) + x_pad
    L.add("<g>" + "".join(parts) + "</g>", xs0, xs1)


def round_tree(L, x, ground, size, leaf, rng, trunk="#8a5a34", light=None, shade=None,
               dots=None):
    """Broadleaf tree: short trunk, canopy of overlapping circles. size ~ canopy radius."""
    th = size * 1.1
    tw = max(6, size * 0.28)
    L.add('<path d="%s" fill="%s" %s/>' % (
        poly_d(L, [(x - tw / 2, ground - 4), (x - tw * 0.35, ground + th), (x + tw * 0.35, ground + th),
                   (x + tw / 2, ground - 4)]), trunk, stroke_attr()), x - tw, x + tw)
    cy = ground + th + size * 0.55
    circles = [(x, cy + size * 0.35, size * 0.75)]
    for k in range(5):
        a = math.pi * (0.05 + 0.9 * k / 4)
        circles.append((x + math.cos(a) * size * 0.62 * rng.uniform(0.9, 1.1),
                        cy + math.sin(a) * size * 0.35 - size * 0.1,
                        size * rng.uniform(0.5, 0.62)))
    circles.append((x, cy - size * 0.15, size * 0.6))
    blob(L, circles, leaf, light or lighter(leaf, 0.3), shade or darker(leaf, 0.25))
    if dots:
        s = ""
        for _ in range(int(size / 3)):
            a = rng.uniform(0, 2 * math.pi)
            rr = rng.uniform(0, size * 0.85)
            px = x + math.cos(a) * rr
            py = cy + math.sin(a) * rr * 0.7 + size * 0.1
            s += '<circle cx="%s" cy="%s" r="%s"/>' % (f(px), f(L.Y(py)), f(max(2.5, size * 0.07)))
        L.add('<g fill="%s" stroke="%s" stroke-width="1.5">%s</g>' % (dots, darker(dots, 0.35), s),
              x - size, x + size)


def pine_tree(L, x, ground, height, leaf, trunk="#7a4a2a"):
    w = height * 0.42
    L.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" %s/>' % (
        f(x - w * 0.09), f(L.Y(ground + height * 0.2)), f(w * 0.18), f(height * 0.2 + 4), trunk,
        stroke_attr()), x - w, x + w)
    tiers = 3
    s = ""
    for i in range(tiers):
        b = ground + height * (0.15 + 0.25 * i)
        t = b + height * (0.55 - 0.07 * i)
        hw = w * (1 - 0.22 * i) / 2
        pts = [(x - hw, b), (x - hw * 0.3, b - 6), (x + hw * 0.3, b - 6), (x + hw, b), (x, t)]
        s += '<path d="%s" fill="%s" %s/>' % (poly_d(L, pts), leaf, stroke_attr())
        s += '<path d="%s" fill="%s"/>' % (poly_d(L, [(x, t - 8), (x + hw * 0.78, b + 3), (x + hw * 0.15, b + 2)]),
                                           darker(leaf, 0.22))
    L.add(s, x - w, x + w)


def poplar(L, x, ground, height, leaf, trunk="#7a4a2a"):
    w = height * 0.28
    L.add('<rect x="%s" y="%s" width="%s" height="%s" fill="%s" %s/>' % (
        f(x - 3), f(L.Y(ground + height * 0.25)), 6, f(height * 0.25 + 4), trunk, stroke_attr()),
        x - w, x + w)
    cy = ground + height * 0.6
    pts = [(x, ground + height), (x + w / 2, cy + height * 0.12), (x + w * 0.45, cy - height * 0.28),
           (x, ground + height * 0.16), (x - w * 0.45, cy - height * 0.28), (x - w / 2, cy + height * 0.12)]
    L.add('<path d="%s" fill="%s" %s/>' % (smooth_d(L, pts, closed=True), leaf, stroke_attr())
          + '<path d="%s" fill="%s"/>' % (smooth_d(L, [(x + w * 0.05, ground + height - 10), (x + w * 0.38, cy + 4),
                                                       (x + w * 0.3, cy - height * 0.26),
                                                       (x + w * 0.05, ground + height * 0.22)], closed=True),
                                          darker(leaf, 0.2)), x - w, x + w)


def bush(L, x, ground, width, leaf, rng, flowers=None):
    n = max(3, int(width / 22))
    circles = []
    for i in range(n):
        t = i / (n - 1)
        r = width / n * rng.uniform(0.85, 1.15) * (1.0 - 0.35 * abs(t - 0.5) * 2) + 4
        circles.append((x - width / 2 + width * t, ground + r * 0.75, r))
    blob(L, circles, leaf, lighter(leaf, 0.3), darker(leaf, 0.25))
    if flowers:
        s = ""
        for _ in range(int(width / 9)):
            c = rng.choice(circles)
            a = rng.uniform(0.15, math.pi - 0.15)
            rr = rng.uniform(0.1, 0.8) * c[2]
            s += '<circle cx="%s" cy="%s" r="3.2"/>' % (f(c[0] + math.cos(a) * rr), f(L.Y(c[1] + math.sin(a) * rr)))
        L.add('<g fill="%s" stroke="%s" stroke-width="1.5">%s</g>' % (flowers, darker(flowers, 0.4), s),
              x - width, x + width)


def cloud_shape(L, cx, cy, width, height, rng, base="#ffffff", shade="#d7ecfa"):
    """Puffy cartoon cloud: a flat bottom, bumps on top."""
    n = max(3, int(width / 36))
    bottom = cy - height / 2
    circles = []
    for i in range(n):
        t = (i + 0.5) / n
        hump = math.sin(math.pi * t)
        top = bottom + height * (0.6 + 0.4 * hump) * rng.uniform(0.93, 1.0)
        r = max(width / n * 0.62, height * (0.24 + 0.2 * hump) * rng.uniform(0.95, 1.05))
        r = min(r, (top - bottom) * 0.62)
        circles.append((cx - width / 2 + r + (width - 2 * r) * i / (n - 1), top - r, r))
    # underside: a long pill so the base reads flat
    parts = []
    pill = (cx - width / 2 + height * 0.28, cy - height / 2 + height * 0.3)
    body = []
    for x, y, r in circles:
        body.append('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(L.Y(y)), f(r)))
    pill_svg = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (
        f(pill[0] - height * 0.28), f(L.Y(cy - height / 2 + height * 0.6)), f(width), f(height * 0.6),
        f(height * 0.3))
    parts.append('<g fill="%s" stroke="%s" stroke-width="%s">%s%s</g>' % (
        OUTLINE, OUTLINE, f(OUTLINE_W * 2), "".join(body), pill_svg))
    parts.append('<g fill="%s">%s%s</g>' % (shade, "".join(body), pill_svg))
    face = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (f(x - r * 0.05), f(L.Y(y + r * 0.14)), f(r * 0.86))
                   for x, y, r in circles)
    parts.append('<g fill="%s">%s</g>' % (base, face))
    L.add("".join(parts))


def fence(L, x0, x1, ground_fn, post_h=46, gap=46, color="#c98b4e"):
    """Wooden rail fence following the ground."""
    s = ""
    rails = []
    for k in (0.42, 0.8):
        pts = ridge_points(x0 + 2, x1 - 2, gap, lambda x: ground_fn(x) + post_h * k)
        rails.append(pts)
    for pts in rails:
        d = poly_d(L, pts, closed=False)
        s += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
            d, OUTLINE, f(8 + OUTLINE_W * 2))
        s += '<path d="%s" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % (d, color)
    n = max(1, round((x1 - x0) / gap))
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        g = ground_fn(x)
        s += '<path d="%s" fill="%s" %s/>' % (
            poly_d(L, [(x - 5, g - 6), (x - 5, g + post_h), (x, g + post_h + 6), (x + 5, g + post_h),
                       (x + 5, g - 6)]), lighter(color, 0.1), stroke_attr())
    L.add(s, x0 - 10, x1 + 10)


def grass_blades(L, x0, x1, base_fn, rng, height=(14, 26), spacing=(9, 16), color="#6fbf3a",
                 outline=True, bottom=-30):
    """A grassy top edge made of pointed blades, as one filled shape."""
    pts = []
    x = x0
    while x < x1:
        b = base_fn(x)
        w = rng.uniform(*spacing)
        pts.append((x, b))
        pts.append((x + w * 0.5 + rng.uniform(-2, 2), b + rng.uniform(*height)))
        x += w
    pts.append((x1, base_fn(x1)))
    d = poly_d(L, pts, closed=False) + "L" + L.pt(x1, bottom) + "L" + L.pt(x0, bottom) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (d, color, stroke_attr() if outline else ""), x0, x1)


def tuft(L, x, y, size, color, outline=OUTLINE_W):
    """Three to five broad curved blades, one outlined shape."""
    blades = [(-0.55, 0.6, -0.5), (-0.2, 1.0, -0.15), (0.15, 0.85, 0.2), (0.5, 0.62, 0.55)]
    d = ""
    for bx, bh, lean in blades:
        bw = size * 0.3
        x0 = x + bx * size
        tipx = x0 + lean * size * 0.6
        tipy = y + bh * size
        d += "M%s Q%s %s Q%s %sZ" % (
            L.pt(x0 - bw, y - 3), L.pt(x0 - bw * 0.4, y + bh * size * 0.6), L.pt(tipx, tipy),
            L.pt(x0 + bw * 0.6, y + bh * size * 0.45), L.pt(x0 + bw, y - 3))
    if not getattr(L, "_tuft_clip", False):
        # cut every tuft at its root line, so it grows out of the ground with no outline under it
        L.define('<clipPath id="tuftRoot" clipPathUnits="objectBoundingBox">'
                 '<rect x="-1" y="-1" width="3" height="1.88"/></clipPath>')
        L._tuft_clip = True
    L.add('<g clip-path="url(#tuftRoot)"><path d="%s" fill="none" stroke="%s" stroke-width="%s" '
          'stroke-linejoin="round"/><path d="%s" fill="%s"/></g>'
          % (d, OUTLINE, f(outline * 2), d, color), x - size, x + size)


def scallop_edge(L, x0, x1, fn, rng, width=(26, 44), bulge=(7, 14), color="#76c840", fill=None,
                 bottom=-30):
    """Bushy grass edge: a row of soft bumps along fn, filled down past the picture bottom."""
    d = "M" + L.pt(x0, fn(x0))
    x = x0
    while x < x1:
        w = rng.uniform(*width)
        nx = min(x + w, x1 + 20)
        h = rng.uniform(*bulge)
        d += "Q%s %s" % (L.pt((x + nx) / 2, (fn(x) + fn(nx)) / 2 + h * 2), L.pt(nx, fn(nx)))
        x = nx
    d += "L" + L.pt(x, bottom) + "L" + L.pt(x0, bottom) + "Z"
    L.add('<path d="%s" fill="%s" %s/>' % (d, fill or color, stroke_attr()), x0, x1)


def flower(L, x, y, r, petal, centre="#ffd23a", stem="#3f8f2f", stem_h=0):
    s = ""
    if stem_h:
        s += '<path d="M%s L%s" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
            L.pt(x, y - stem_h), L.pt(x, y), OUTLINE, f(3 + 2 * 2))
        s += '<path d="M%s L%s" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
            L.pt(x, y - stem_h), L.pt(x, y), stem)
    pet = ""
    for k in range(5):
        a = k * 2 * math.pi / 5 + 0.3
        pet += '<circle cx="%s" cy="%s" r="%s"/>' % (f(x + math.cos(a) * r * 0.62), f(L.Y(y + math.sin(a) * r * 0.62)),
                                                     f(r * 0.5))
    s += '<g fill="%s" stroke="%s" stroke-width="2.5">%s</g>' % (petal, OUTLINE, pet)
    s += '<g fill="%s">%s</g>' % (petal, pet.replace('r="%s"' % f(r * 0.5), 'r="%s"' % f(r * 0.5 - 1.2)))
    s += '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="2"/>' % (
        f(x), f(L.Y(y)), f(r * 0.32), centre, OUTLINE)
    L.add(s, x - r, x + r)


def rock(L, x, y, w, h, color="#b8b0a4"):
    pts = [(x - w / 2, y), (x - w * 0.42, y + h * 0.6), (x - w * 0.1, y + h), (x + w * 0.3, y + h * 0.85),
           (x + w / 2, y + h * 0.3), (x + w * 0.45, y)]
    L.add('<path d="%s" fill="%s" %s/>' % (smooth_d(L, pts, closed=True, tension=0.6), color, stroke_attr())
          + '<path d="%s" fill="%s"/>' % (smooth_d(L, [(x + w * 0.05, y + 3), (x + w * 0.38, y + h * 0.3),
                                                       (x + w * 0.25, y + h * 0.75), (x + w * 0.12, y + h * 0.3)],
                                                   closed=True), darker(color, 0.18)),
          x - w, x + w)


def barn(L, x, ground, w, h, body="#d9463a", roof="#7b3b2e", trim="#fff4e0"):
    """Red barn with gambrel roof, white trim and an X door; x = centre, ground = bottom."""
    wall = h * 0.58
    pts = [(x - w / 2, ground - 6), (x - w / 2, ground + wall), (x - w * 0.36, ground + h * 0.86),
           (x, ground + h), (x + w * 0.36, ground + h * 0.86), (x + w / 2, ground + wall), (x + w / 2, ground - 6)]
    s = '<path d="%s" fill="%s" %s/>' % (poly_d(L, pts), body, stroke_attr())
    # shade on the right wall
    s += '<path d="%s" fill="%s"/>' % (poly_d(L, [(x + w * 0.3, ground - 4), (x + w * 0.3, ground + wall + 4),
                                                  (x + w / 2 - 2, ground + wall), (x + w / 2 - 2, ground - 4)]),
                                       darker(body, 0.15))
    # roof cap
    rp = [(x - w / 2 - 8, ground + wall - 4), (x - w * 0.37, ground + h * 0.88), (x, ground + h + 8),
          (x + w * 0.37, ground + h * 0.88), (x + w / 2 + 8, ground + wall - 4)]
    s += '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"/>' % (
        poly_d(L, rp, closed=False), OUTLINE, f(12 + OUTLINE_W * 2))
    s += '<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linejoin="round" stroke-linecap="round"/>' % (
        poly_d(L, rp, closed=False), roof)
    # door
    dw, dh = w * 0.34, wall * 0.62
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" %s/>' % (
        f(x - dw / 2), f(L.Y(ground + dh)), f(dw), f(dh + 4), darker(body, 0.1), stroke_attr())
    s += '<path d="M%s L%s M%s L%s" stroke="%s" stroke-width="6" stroke-linecap="round"/>' % (
        L.pt(x - dw / 2 + 4, ground + 3), L.pt(x + dw / 2 - 4, ground + dh - 4),
        L.pt(x + dw / 2 - 4, ground + 3), L.pt(x - dw / 2 + 4, ground + dh - 4), trim)
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="none" stroke="%s" stroke-width="5"/>' % (
        f(x - dw / 2 + 3), f(L.Y(ground + dh - 3)), f(dw - 6), f(dh - 3), trim)
    # loft window
    lw = w * 0.2
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="#ffe08a" stroke="%s" stroke-width="%s"/>' % (
        f(x - lw / 2), f(L.Y(ground + wall + h * 0.25)), f(lw), f(h * 0.17), OUTLINE, f(OUTLINE_W))
    s += '<path d="M%s L%s" stroke="%s" stroke-width="%s"/>' % (
        L.pt(x, ground + wall + h * 0.25), L.pt(x, ground + wall + h * 0.08), OUTLINE, f(DETAIL_W))
    L.add(s, x - w / 2 - 10, x + w / 2 + 10)


def house(L, x, ground, w, h, wall="#fff0d2", roof="#e0673a", door="#8a5a34"):
    wh = h * 0.55
    s = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s" %s/>' % (
        f(x - w / 2), f(L.Y(ground + wh)), f(w), f(wh + 6), wall, stroke_attr())
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (
        f(x + w * 0.28), f(L.Y(ground + wh) + 2), f(w * 0.22 - 2), f(wh + 2), darker(wall, 0.12))
    # chimney
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="#b5553a" %s/>' % (
        f(x + w * 0.22), f(L.Y(ground + h * 1.02)), f(w * 0.1), f(h * 0.3), stroke_attr())
    rp = [(x - w / 2 - 12, ground + wh - 4), (x, ground + h), (x + w / 2 + 12, ground + wh - 4)]
    s += '<path d="%s" fill="%s" %s/>' % (poly_d(L, rp), roof, stroke_attr())
    s += '<path d="%s" fill="%s"/>' % (poly_d(L, [(x + 2, ground + h - 8), (x + w / 2 + 4, ground + wh), (x + 8, ground + wh)]),
                                       darker(roof, 0.15))
    dw = w * 0.2
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s/>' % (
        f(x - w * 0.28), f(L.Y(ground + wh * 0.7)), f(dw), f(wh * 0.7 + 4), f(dw * 0.3), door, stroke_attr())
    for wx in (x + w * 0.1,):
        s += '<rect x="%s" y="%s" width="%s" height="%s" fill="#8fd3f4" %s/>' % (
            f(wx), f(L.Y(ground + wh * 0.78)), f(w * 0.24), f(wh * 0.36), stroke_attr())
        s += '<path d="M%s L%s" stroke="%s" stroke-width="%s"/>' % (
            L.pt(wx + w * 0.12, ground + wh * 0.78), L.pt(wx + w * 0.12, ground + wh * 0.42), OUTLINE, f(DETAIL_W))
    L.add(s, x - w / 2 - 14, x + w / 2 + 14)


def silo(L, x, ground, w, h, body="#cfd8dc", cap="#8fa4ad", band="#9fb3bc"):
    s = '<path d="%s" fill="%s" %s/>' % (
        poly_d(L, [(x - w / 2, ground - 6), (x - w / 2, ground + h), (x + w / 2, ground + h), (x + w / 2, ground - 6)]),
        body, stroke_attr())
    s += '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (
        f(x + w * 0.18), f(L.Y(ground + h) + 2), f(w * 0.3 - 2), f(h + 2), darker(body, 0.12))
    for k in range(1, 4):
        yy = ground + h * k / 4
        s += '<path d="M%s L%s" stroke="%s" stroke-width="%s"/>' % (L.pt(x - w / 2, yy), L.pt(x + w / 2, yy),
                                                                 band, f(DETAIL_W))
    s += '<path d="M%s A%s,%s 0 0 1 %s Z" fill="%s" %s/>' % (
        L.pt(x - w / 2 - 3, ground + h), f(w / 2 + 3), f(w * 0.45), L.pt(x + w / 2 + 3, ground + h), cap, stroke_attr())
    L.add(s, x - w, x + w)


def hay_bale(L, x, ground, r, color="#f2c14e"):
    """Round hay bale seen from the side: a drum with a spiral face."""
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s" %s/>' % (
        f(x - r * 1.3), f(L.Y(ground + r * 2)), f(r * 2.2), f(r * 2), f(r * 0.5), darker(color, 0.12), stroke_attr())
    s += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s/>' % (
        f(x + r * 0.55), f(L.Y(ground + r)), f(r * 0.62), f(r), color, stroke_attr())
    s += '<path d="M%s a%s,%s 0 1 1 %s,%s" fill="none" stroke="%s" stroke-width="%s"/>' % (
        L.pt(x + r * 0.55, ground + r * 0.6), f(r * 0.32), f(r * 0.45), f(r * 0.01), f(-r * 0.85),
        darker(color, 0.35), f(DETAIL_W))
    for k in range(3):
        yy = ground + r * (0.5 + 0.5 * k)
        s += '<path d="M%s L%s" stroke="%s" stroke-width="%s"/>' % (
            L.pt(x - r * 1.1, yy), L.pt(x - r * 0.1, yy + 2), darker(color, 0.3), f(DETAIL_W))
    L.add(s, x - r * 1.5, x + r * 1.5)


def sunflower(L, x, y, r, stem_h):
    s = '<path d="M%s Q%s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (
        L.pt(x, y - stem_h), L.pt(x - 6, y - stem_h / 2), L.pt(x, y), OUTLINE, f(5 + OUTLINE_W * 1.5))
    s += '<path d="M%s Q%s %s" fill="none" stroke="#4f9a2e" stroke-width="5" stroke-linecap="round"/>' % (
        L.pt(x, y - stem_h), L.pt(x - 6, y - stem_h / 2), L.pt(x, y))
    # leaf
    ly = y - stem_h * 0.55
    s += '<path d="M%s Q%s %s Q%s %s Z" fill="#5fae3a" %s/>' % (
        L.pt(x - 2, ly), L.pt(x + r * 0.6, ly + r * 0.7), L.pt(x + r * 1.3, ly + r * 0.2),
        L.pt(x + r * 0.7, ly - r * 0.4), L.pt(x - 2, ly), stroke_attr(3))
    pet = ""
    for k in range(12):
        a = k * math.pi / 6
        px, py = x + math.cos(a) * r * 0.7, y + math.sin(a) * r * 0.7
        pet += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" transform="rotate(%s %s %s)"/>' % (
            f(px), f(L.Y(py)), f(r * 0.42), f(r * 0.2), f(-math.degrees(a)), f(px), f(L.Y(py)))
    s += '<g fill="#ffc928" stroke="%s" stroke-width="3">%s</g>' % (OUTLINE, pet)
    s += '<circle cx="%s" cy="%s" r="%s" fill="#8a4f1d" %s/>' % (f(x), f(L.Y(y)), f(r * 0.45), stroke_attr(3))
    s += '<circle cx="%s" cy="%s" r="%s" fill="#a8642a"/>' % (f(x - r * 0.1), f(L.Y(y + r * 0.1)), f(r * 0.25))
    L.add(s, x - r * 1.4, x + r * 1.4)


def pumpkin(L, x, ground, r, color="#f08a24"):
    s = '<g %s fill="%s">' % (stroke_attr(3.5), color)
    for dx, rr in ((-0.45, 0.7), (0.45, 0.7), (0, 0.8)):
        s += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (f(x + dx * r), f(L.Y(ground + r * 0.7)),
                                                            f(r * rr), f(r * 0.7))
    s += '</g>'
    s += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (
        f(x - r * 0.2), f(L.Y(ground + r * 0.95)), f(r * 0.22), f(r * 0.28), lighter(color, 0.3))
    s += '<path d="M%s q%s,%s %s,%s" fill="none" stroke="#4f7a2a" stroke-width="6" stroke-linecap="round"/>' % (
        L.pt(x, ground + r * 1.3), f(2), f(-r * 0.3), f(r * 0.25), f(-r * 0.45))
    L.add(s, x - r * 1.3, x + r * 1.3)


def windmill_tower(L, x, hub_y, ground, width=80, body="#f4e3c1", roof="#c0502e", door="#8a5a34"):
    """Tapered farm windmill tower whose cap carries the sail hub at (x, hub_y)."""
    top = hub_y - 10
    bw = width
    tw = width * 0.55
    pts = [(x - bw / 2, ground - 6), (x - tw / 2, top), (x + tw / 2, top), (x + bw / 2, ground - 6)]
    s = '<path d="%s" fill="%s" %s/>' % (poly_d(L, pts), body, stroke_attr())
    s += '<path d="%s" fill="%s"/>' % (poly_d(L, [(x + bw * 0.18, ground - 4), (x + tw * 0.12, top - 2),
                                                  (x + tw / 2 - 2, top - 2), (x + bw / 2 - 2, ground - 4)]),
                                       darker(body, 0.13))
    # planks
    for k in range(1, 5):
        yy = ground + (top - ground) * k / 5
        hw = bw / 2 + (tw / 2 - bw / 2) * k / 5
        s += '<path d="M%s L%s" stroke="%s" stroke-width="%s" opacity="0.6"/>' % (
            L.pt(x - hw + 3, yy), L.pt(x + hw - 3, yy), darker(body, 0.35), f(DETAIL_W))
    # cap
    cap = [(x - tw / 2 - 12, top - 4), (x - tw * 0.25, hub_y + 26), (x, hub_y + 38), (x + tw * 0.25, hub_y + 26),
           (x + tw / 2 + 12, top - 4)]
    s += '<path d="%s" fill="%s" %s/>' % (smooth_d(L, cap, closed=True, tension=0.5), roof, stroke_attr())
    s += '<path d="%s" fill="%s"/>' % (smooth_d(L, [(x + 4, hub_y + 34), (x + tw * 0.25, hub_y + 22),
                                                    (x + tw / 2 + 8, top - 1), (x + 6, top - 1)],
                                                closed=True, tension=0.5), darker(roof, 0.15))
    # door and window
    dw = bw * 0.3
    dh = (top - ground) * 0.26
    s += '<path d="M%s L%s A%s,%s 0 0 1 %s L%s Z" fill="%s" %s/>' % (
        L.pt(x - dw / 2, ground - 4), L.pt(x - dw / 2, ground + dh), f(dw / 2), f(dw / 2),
        L.pt(x + dw / 2, ground + dh), L.pt(x + dw / 2, ground - 4), door, stroke_attr())
    wy = ground + (top - ground) * 0.6
    s += '<circle cx="%s" cy="%s" r="%s" fill="#ffe08a" %s/>' % (f(x), f(L.Y(wy)), f(tw * 0.17), stroke_attr())
    L.add(s, x - bw, x + bw)


def water_body(L, pts_top, fill_top, fill_bottom, y_top, y_bottom, sparkle_rng=None, x0=None, x1=None):
    """Water surface: a shape whose top follows pts_top, with light ripple dashes."""
    grad = L.vgrad([(0, fill_top), (1, fill_bottom)], y_top, y_bottom)
    ground_mass(L, pts_top, grad)
    if sparkle_rng:
        s = ""
        fn = top_edge_fn(pts_top)
        for _ in range(int((pts_top[-1][0] - pts_top[0][0]) / 22)):
            x = sparkle_rng.uniform(pts_top[0][0] + 30, pts_top[-1][0] - 30)
            yy = sparkle_rng.uniform(y_bottom + 10, fn(x) - 10)
            w = sparkle_rng.uniform(12, 34)
            s += '<path d="M%s l%s,0"/>' % (L.pt(x, yy), f(w))
        L.add('<g stroke="#ffffff" stroke-width="3.5" stroke-linecap="round" opacity="0.75">%s</g>' % s,
              pts_top[0][0], pts_top[-1][0])


def sail_svg(cx, cy, angle, radius=100):
    """Four lattice sails on wooden spars round a red hub, centred at (cx, cy) in picture
    coordinates (y down). Symmetric under a quarter turn."""
    blade = ""
    spar_w = 9
    blade += '<rect x="%s" y="%s" width="%s" height="%s" rx="3" fill="#9a6436" %s/>' % (
        f(cx - spar_w / 2), f(cy - radius), f(spar_w), f(radius), stroke_attr())
    px0 = cx + spar_w / 2 - 1
    panel_w = radius * 0.3
    top = cy - radius + 4
    bot = cy - radius * 0.2
    blade += '<path d="M%s,%s L%s,%s L%s,%s L%s,%s Z" fill="#fff3d6" %s/>' % (
        f(px0), f(top), f(px0 + panel_w), f(top + 6), f(px0 + panel_w - 6), f(bot), f(px0), f(bot), stroke_attr())
    blade += '<path d="M%s,%s L%s,%s L%s,%s Z" fill="#f0dcb0"/>' % (
        f(px0 + 2), f(bot - 2), f(px0 + panel_w - 7), f(bot - 2), f(px0 + 2), f(top + (bot - top) * 0.45))
    lat = ""
    for k in range(1, 5):
        yy = top + (bot - top) * k / 5
        lat += "M%s,%s L%s,%s " % (f(px0), f(yy + 1), f(px0 + panel_w - 6 * k / 5 - 1), f(yy + 1 - 6 * (1 - k / 5)))
    lat += "M%s,%s L%s,%s" % (f(px0 + panel_w / 2), f(top + 3), f(px0 + panel_w / 2 - 3), f(bot))
    blade += '<path d="%s" stroke="#a8784a" stroke-width="%s" fill="none"/>' % (lat, f(DETAIL_W))
    s = ""
    for k in range(4):
        s += '<g transform="rotate(%s %s %s)">%s</g>' % (f(angle + 90 * k), f(cx), f(cy), blade)
    s += '<circle cx="%s" cy="%s" r="%s" fill="#c9512f" %s/>' % (f(cx), f(cy), f(radius * 0.15), stroke_attr())
    s += '<circle cx="%s" cy="%s" r="%s" fill="#ffd36a" stroke="%s" stroke-width="2.5"/>' % (
        f(cx), f(cy), f(radius * 0.05), OUTLINE)
    return s


LOGO_FONT = "Kaushan Script"


def logo_svg(cx, baseline, size, text="Plovarin", gid="logoFill"):
    """The game's name in the brush font: drop shadow, thick outline, sunny gradient and a
    glossy highlight. Picture coordinates (y down); text-anchor is the middle."""
    common = ('x="%s" y="%s" font-family="%s" font-size="%s" text-anchor="middle"'
              % (f(cx), f(baseline), LOGO_FONT, f(size)))
    sw = size * 0.13
    s = ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
         '<stop offset="0.2" stop-color="#fff07a"/><stop offset="0.55" stop-color="#ffc328"/>'
         '<stop offset="1" stop-color="#ff8a1e"/></linearGradient>' % gid)
    s += '<text %s fill="#3b2616" stroke="#3b2616" stroke-width="%s" stroke-linejoin="round" opacity="0.35" ' \
         'transform="translate(0,%s)">%s</text>' % (common, f(sw), f(size * 0.07), text)
    s += '<text %s fill="url(#%s)" stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke">' \
         '%s</text>' % (common, gid, OUTLINE, f(sw), text)
    s += '<text %s fill="none" stroke="#ffffff" stroke-width="%s" stroke-linejoin="round" opacity="0.55" ' \
         'transform="translate(-2,-3)" stroke-dasharray="%s %s">%s</text>' % (
             common, f(size * 0.025), f(size * 0.3), f(size * 0.9), text)
    return s


def main_outdir(argv):
    out = argv[1] if len(argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    return out

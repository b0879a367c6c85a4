"""Flying hen: the 13-frame flap cycle and the 6 frames of a hit and fall.

All frames share one canvas with the body at the same spot, so the loop and
the switch to the death frames do not jump.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402


def main(outdir):
    W, H = k.CHICKEN_W, k.CHICKEN_H
    for i in range(13):
        D = k.Defs()
        s, bob = k.chicken_flap(i)
        k.write(outdir, "SpriteChicken%d" % (i + 1), W, H, D, k.chicken(D, s, bob))
    cx, cy = 82, 84
    # hit: the hen jerks, feathers burst; then she turns over and drops
    # (frames 5 and 6 alternate during the fall)
    dies = [
        # body turn, wing stroke, wing angle, pose, feather ring radius, feathers, star
        (-10, 1.0, -40, "hit", 58, 6, 0.95),
        (20, 0.9, -50, "hit", 64, 7, 0.7),
        (70, 0.6, -30, "hit", 70, 6, 0.0),
        (130, -0.4, 10, "dead", 76, 4, 0.0),
        (180, -1.0, 10, "dead", 0, 0, 0.0),
        (190, -0.55, 0, "dead", 0, 0, 0.0),
    ]
    for i, (turn, s, wr, pose, ring, nf, star) in enumerate(dies):
        D = k.Defs()
        body = ""
        if star:
            D.vgrad("hitStar", "#fff6a0", "#ffb21e")
            body += k.group(k.shape(k.star_path(0, 0, 62, 30, 8, -90), "url(#hitStar)", 3),
                            "translate(%d %d) scale(%s)" % (cx, cy, star))
        body += k.group(k.chicken(D, s, 0, pose, wing_rot=wr),
                        "rotate(%d %d %d) translate(%d %d) scale(0.88) translate(%d %d)"
                        % (turn, cx, cy, cx, cy, -cx, -cy))
        for j in range(nf):
            a = math.radians(j * 360.0 / nf + 20 * i)
            fx = cx + ring * math.cos(a) * 1.1
            fy = cy + ring * math.sin(a) * 0.85
            fx = min(max(fx, 15), W - 15)
            fy = min(max(fy, 15), H - 15)
            body += k.feather(D, fx, fy, j * 50 + i * 35, 0.9 - 0.06 * i, 2.5)
        if i >= 4:
            body += k.feather(D, cx + 30, cy - 56 + 6 * (i - 4), 100 + 40 * i, 0.7, 2.5)
            body += k.feather(D, cx - 36, cy - 48 - 6 * (i - 4), 30 - 40 * i, 0.6, 2.5)
        k.write(outdir, "chickenDie%d" % (i + 1), W, H, D, body)


if __name__ == "__main__":
    main(sys.argv[1])

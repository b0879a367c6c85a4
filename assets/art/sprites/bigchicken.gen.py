"""Big standing hen: two idle frames and three hit frames on one canvas."""
import math
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402


def main(outdir):
    W, H = k.BIG_W, k.BIG_H
    for i in range(2):
        D = k.Defs()
        k.write(outdir, "bigChicken%d" % (i + 1), W, H, D, k.big_chicken(D, i))
    for i in range(3):
        D = k.Defs()
        body = ""
        D.vgrad("hitStar", "#fff6a0", "#ffb21e")
        if i < 2:
            body += k.group(k.shape(k.star_path(0, 0, 84, 44, 9, -90), "url(#hitStar)", 3.5),
                            "translate(90 120) scale(%s)" % (1.0 - 0.2 * i))
        body += k.big_chicken(D, i, "hit")
        n = 8
        for j in range(n):
            a = math.radians(j * 360.0 / n + 15 * i)
            r = 70 + 14 * i
            fx = min(max(90 + r * math.cos(a), 20), W - 20)
            fy = min(max(120 + r * math.sin(a) * 1.05, 16), H - 16)
            body += k.feather(D, fx, fy, j * 47 + i * 30, 1.2 - 0.1 * i, 3)
        k.write(outdir, "bigChickenDie%d" % (i + 1), W, H, D, body)


if __name__ == "__main__":
    main(sys.argv[1])

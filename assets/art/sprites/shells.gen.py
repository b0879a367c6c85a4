"""Shell icons: "Dan1" is the loaded shell of the ammunition row; the other
fifteen are the spent hull tumbling as it is ejected. The row plays them as
1, 16, 15 ... 2, so Dan16 is the first step of a clockwise spin."""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402


def main(outdir):
    for n in range(1, 17):
        D = k.Defs()
        angle = 0 if n == 1 else ((17 - n) * 24) % 360
        k.write(outdir, "Dan%d" % n, k.SHELL_W, k.SHELL_H, D, k.shell(D, angle, n != 1))
    D = k.Defs()
    k.write(outdir, "fireBall", 48, 48, D, k.fireball(D))
    D = k.Defs()
    k.write(outdir, "tam", 80, 80, D, k.crosshair(D))


if __name__ == "__main__":
    main(sys.argv[1])

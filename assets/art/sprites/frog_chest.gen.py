"""Frog and treasure chest, the bonus targets of spring and summer."""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402


def main(outdir):
    D = k.Defs()
    k.write(outdir, "conech", k.FROG_W, k.FROG_H, D, k.frog(D))
    D = k.Defs()
    k.write(outdir, "khobau", k.CHEST_W, k.CHEST_H, D, k.chest(D, "open"))
    for i in (1, 2, 3):
        D = k.Defs()
        k.write(outdir, "khobau%d" % i, k.CHEST_W, k.CHEST_H, D, k.chest(D, "open", i))
    D = k.Defs()
    k.write(outdir, "khobaudie", k.CHEST_W, k.CHEST_H, D, k.chest(D, "closed"))


if __name__ == "__main__":
    main(sys.argv[1])

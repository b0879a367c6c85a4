"""Boat (rocking and sinking) and scarecrow (whole and shot): the two
targets that cost points."""
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import farmkit as k  # noqa: E402


def main(outdir):
    W, H, WL = k.BOAT_W, k.BOAT_H, k.BOAT_WL
    rock = ((-3, 0), (0, -1), (3, 0), (0, 1))
    for i, (turn, drop) in enumerate(rock):
        D = k.Defs()
        k.write(outdir, "Thuyenlac%d" % (i + 1), W, H, D, k.boat(D, turn, drop, i))
    # bow dips, the boat slides under, bubbles come up, rings settle
    sink = (
        (10, 6, [], 1.0),
        (18, 22, [(60, WL - 10, 4), (170, WL - 16, 3)], 0.8),
        (26, 44, [(80, WL - 20, 5), (150, WL - 28, 4), (120, WL - 8, 3)], 0.4),
        (32, 70, [(96, WL - 30, 5), (136, WL - 40, 4), (112, WL - 14, 4)], 0.0),
        (36, 96, [(104, WL - 40, 5), (128, WL - 24, 4), (116, WL - 56, 3)], 0.0),
        (40, 118, [(112, WL - 30, 4), (124, WL - 52, 3), (106, WL - 12, 3)], 0.0),
        (42, 126, [(114, WL - 18, 4), (124, WL - 36, 3)], 0.0),
    )
    for i, (turn, drop, bub, splash) in enumerate(sink):
        D = k.Defs()
        k.write(outdir, "damthuyen%d" % (i + 1), W, H, D, k.boat(D, turn, drop, i, bub, splash))
    D = k.Defs()
    k.write(outdir, "bunhin", k.SCARE_W, k.SCARE_H, D, k.scarecrow(D))
    D = k.Defs()
    k.write(outdir, "bunhin2", k.SCARE_W, k.SCARE_H, D, k.scarecrow(D, True))


if __name__ == "__main__":
    main(sys.argv[1])

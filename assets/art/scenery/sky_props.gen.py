"""The drifting clouds ("sp_may1..4", shared by spring and summer) and the three frames of the
turning windmill sail ("canh1..3", used on the autumn tower and on the menu's tower).

    python3 sky_props.gen.py OUTDIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenery_kit import *  # noqa: E402,F401,F403

# name: (width, height, seed); kept small enough that the highest (y 600) barely leaves the top
CLOUDS = {
    "sp_may1": (250, 112, 3),
    "sp_may2": (190, 88, 5),
    "sp_may3": (300, 104, 9),
    "sp_may4": (230, 100, 12),
}

SAIL_SIZE = 216
SAIL_R = 100


def clouds(out):
    for name, (w, h, seed) in CLOUDS.items():
        L = Layer(w, h, seed=seed)
        cloud_shape(L, w / 2, h / 2 - 2, w - 16, h - 14, L.rng)
        L.write(out, name)


def sail_frame(angle):
    """The picture is symmetric under a quarter turn, so a trimmed frame stays centred on the
    hub; three frames 30 degrees apart make a seamless turn (a fourth would equal the first)."""
    c = SAIL_SIZE / 2
    return (SVG_HEAD + 'width="%d" height="%d" viewBox="0 0 %d %d">' % (SAIL_SIZE, SAIL_SIZE, SAIL_SIZE, SAIL_SIZE)
            + sail_svg(c, c, angle, SAIL_R) + "</svg>\n")


def sails(out):
    for k in range(3):
        with open(os.path.join(out, "canh%d.svg" % (k + 1)), "w") as fh:
            fh.write(sail_frame(15 + 30 * k))


def main():
    out = main_outdir(sys.argv)
    clouds(out)
    sails(out)


if __name__ == "__main__":
    main()

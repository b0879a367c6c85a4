#!/usr/bin/env python3
"""Renders one sound recipe to a levelled 44.1 kHz 16-bit WAV.

    render.py RECIPE.py OUT.wav [--report]

A recipe is a Python file with a function render() that returns a mono numpy array
in roughly -1..1. It may set LOUDNESS (target dBFS of its loudest 300 ms, default
EFFECT_LOUDNESS), CEILING (peak limit in dBFS) and LOOP = True (the sound repeats: no end fades, since the recipe
already made both ends meet). Both levels are the set's balance; every sound is then
mastered MASTER_DB under them. Recipes can import `synth` and the shared voices that
sit in ../voices beside them.
"""
import argparse
import pathlib
import runpy
import sys
import types

HERE = pathlib.Path(__file__).resolve().parent
# Keep the source tree free of __pycache__ folders.
sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))

import numpy as np  # noqa: E402

import synth  # noqa: E402

EFFECT_LOUDNESS = -15.0
# Peaks stay this far under full scale: MP3 encoding overshoots on sharp transients by
# a dB or two, and a clipped click is the one thing a listener never forgives.
CEILING = -3.0
# The whole set sits this far under the levels the recipes name, so that what a level
# plays at once stays under full scale: the audio engine sums every effect at gain 1.0
# over the music, and at a level's busiest a shot, the reload or the empty click, a
# tick, a farm call and the tune overlap (tools/synth/mix_level.py measures a played
# level's mix). The recipes' levels keep the balance between the sounds.
MASTER_DB = -7.0
# MP3 encoding cuts the top octave (lame -V 4 above about 16 kHz); a click with energy
# there rings on that cut and peaks up to 3 dB over its ceiling. Cut it first.
TOP_CUT_HZ = 15000.0


def load_recipe(path):
    path = pathlib.Path(path).resolve()
    voices = path.parent.parent / "voices"
    for extra in (voices, path.parent):
        if extra.is_dir() and str(extra) not in sys.path:
            sys.path.insert(0, str(extra))
    if not path.is_file():
        raise SystemExit(f"{path}: no such recipe")
    module = types.SimpleNamespace(**runpy.run_path(str(path), run_name="recipe_" + path.stem))
    if not callable(getattr(module, "render", None)):
        raise SystemExit(f"{path}: recipe has no render() function")
    return module


def render(path):
    recipe = load_recipe(path)
    x = np.asarray(recipe.render(), dtype=np.float64)
    if x.ndim != 1 or len(x) == 0 or not np.all(np.isfinite(x)):
        raise SystemExit(f"{path}: render() must return a non-empty, finite mono array")
    loop = getattr(recipe, "LOOP", False)
    # A phone speaker plays next to nothing below 50 Hz; energy there only eats headroom
    # and makes a sound measure louder than it is heard.
    x = synth.highpass(x, 50.0, circular=loop)
    x = synth.lowpass(x, TOP_CUT_HZ, order=2, circular=loop)
    if not loop:
        x = synth.fade(x, 0.0005, 0.01)
    x = synth.normalise(x, getattr(recipe, "LOUDNESS", EFFECT_LOUDNESS) + MASTER_DB,
                        ceiling_db=getattr(recipe, "CEILING", CEILING) + MASTER_DB)
    return x


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("recipe")
    ap.add_argument("out")
    ap.add_argument("--report", action="store_true", help="print length, loudness and peak")
    args = ap.parse_args()
    x = render(args.recipe)
    synth.write_wav(args.out, x)
    if args.report:
        print(f"{pathlib.Path(args.recipe).stem:22s} {len(x) / synth.RATE:6.2f} s  "
              f"loud {synth.loudness_db(x):6.1f} dBFS  rms {synth.rms_db(x):6.1f}  "
              f"peak {synth.peak_db(x):5.1f}")


if __name__ == "__main__":
    main()

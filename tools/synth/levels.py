#!/usr/bin/env python3
"""Prints length, loudness (loudest 300 ms), whole-file RMS and peak of WAV files,
so the balance between the game's sounds can be checked at a glance.

    levels.py FILE.wav...
"""
import pathlib
import sys

# Keep the source tree free of __pycache__ folders.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

import synth  # noqa: E402


def main(paths):
    if not paths:
        raise SystemExit(__doc__)
    print(f"{'sound':22s} {'length':>8s} {'loudness':>9s} {'rms':>7s} {'peak':>6s}   (dBFS)")
    for p in sorted(paths):
        x = synth.read_wav(p)
        if x.ndim > 1:
            x = x.mean(axis=1)
        print(f"{pathlib.Path(p).stem:22s} {len(x) / synth.RATE:7.2f}s {synth.loudness_db(x):9.1f} "
              f"{synth.rms_db(x):7.1f} {synth.peak_db(x):6.1f}")


if __name__ == "__main__":
    main(sys.argv[1:])

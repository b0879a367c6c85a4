#!/usr/bin/env python3
"""Runs one art generator (`python3 X.gen.py OUTDIR`) for the build.

The generator writes into a scratch directory; only SVGs whose bytes changed
are copied into the real output directory, and SVGs it no longer makes are
removed. So re-running an unchanged generator leaves every file's time alone
and nothing downstream is rebuilt.
"""
import argparse
import filecmp
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--generator", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--stamp", required=True)
    parser.add_argument("--python", default=sys.executable)
    args = parser.parse_args()

    generator = pathlib.Path(args.generator).resolve()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="artgen-", dir=out.parent) as scratch:
        # The build writes nothing into the source tree, not even __pycache__.
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        result = subprocess.run([args.python, str(generator), scratch], cwd=generator.parent, env=env)
        if result.returncode != 0:
            sys.exit(f"error: art generator {generator} failed (exit status {result.returncode})")
        made = sorted(p for p in pathlib.Path(scratch).glob("*.svg"))
        if not made:
            sys.exit(f"error: art generator {generator} wrote no .svg files")
        names = {p.name for p in made}
        for p in made:
            target = out / p.name
            if not target.exists() or not filecmp.cmp(p, target, shallow=False):
                shutil.copyfile(p, target)
        for old in out.glob("*.svg"):
            if old.name not in names:
                old.unlink()
    pathlib.Path(args.stamp).write_text("".join(f"{n}\n" for n in sorted(names)))


if __name__ == "__main__":
    main()

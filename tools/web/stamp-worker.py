#!/usr/bin/python3
"""Writes the service worker for a built web game: its version is a hash of
every file it keeps, so any changed file gives a new worker, which the
browser installs as an update, replacing the kept copy whole.

    tools/web/stamp-worker.py --dir build-web --template plovarin-sw.js --out plovarin-sw.js FILE...
"""
import argparse
import hashlib
import json
import os
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--template", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    digest = hashlib.sha256()
    for name in args.files:
        path = os.path.join(args.dir, name)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            print("stamp-worker.py: %s: %s" % (path, e.strerror), file=sys.stderr)
            return 1
        digest.update(name.encode() + b"\0" + str(len(data)).encode() + b"\0" + data)
    with open(args.template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@PLOVARIN_FILES_VERSION@", digest.hexdigest()[:16])
    text = text.replace("@PLOVARIN_FILES_LIST@", json.dumps(args.files))
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

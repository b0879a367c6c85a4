#!/usr/bin/python3
"""Packs the game's resources for the web page in two steps: what the splash
and the menu need (fetched before the first frame) and the rest (fetched
behind the menu), and writes the index the page reads them by.

    tools/web/pack-resources.py --resources DIR --out DIR --first NAME... [--exclude PATTERN...]
                                [--count FILE...]

Every file under --resources goes into one package: those named by --first
into plovarin-menu.data, the others into plovarin-level.data; but
"Splash.png" is copied beside them as a file of its own (the page shows it
while the rest loads and hands the same bytes to the game). A package is its files one
after the other; plovarin-files.js says where each one lies (its path under
/Resources, offset, length) and how big every file the page fetches is
(--count names the others, e.g. plovarin.js), so the page's bar counts them
all. A --first name that is not there fails the build: the menu would miss it.
"""
import argparse
import fnmatch
import json
import os
import shutil
import sys

SPLASH = "Splash.png"
PACKAGES = ("plovarin-menu.data", "plovarin-level.data")


def write_if_changed(path, data):
    """Leaves a file that holds these bytes alone (the service worker's hash and the build's times)."""
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def resource_names(root, excluded):
    names = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
            if not any(fnmatch.fnmatch(relative, pattern) for pattern in excluded):
                names.append(relative)
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--first", nargs="+", required=True)
    ap.add_argument("--exclude", nargs="*", default=[])
    ap.add_argument("--count", nargs="*", default=[])
    args = ap.parse_args()

    names = resource_names(args.resources, args.exclude)
    missing = [n for n in args.first if n not in names]
    if missing:
        print("pack-resources.py: %s: not among the resources in %s" % (", ".join(missing), args.resources),
              file=sys.stderr)
        return 1
    if SPLASH not in names:
        print("pack-resources.py: %s is not among the resources in %s" % (SPLASH, args.resources), file=sys.stderr)
        return 1
    first = set(args.first)
    packed = [n for n in names if n != SPLASH]  # fetched on its own, before the rest
    groups = ([n for n in packed if n in first], [n for n in packed if n not in first])

    index = {"sizes": {}, "splash": {"file": SPLASH, "path": "/Resources/" + SPLASH}, "packages": []}
    for package, members in zip(PACKAGES, groups):
        blob = bytearray()
        entries = []
        for name in members:
            with open(os.path.join(args.resources, name), "rb") as f:
                data = f.read()
            entries.append(["/Resources/" + name, len(blob), len(data)])
            blob += data
        write_if_changed(os.path.join(args.out, package), bytes(blob))
        index["packages"].append({"file": package, "size": len(blob), "files": entries})
        index["sizes"][package] = len(blob)

    splash_out = os.path.join(args.out, SPLASH)
    with open(os.path.join(args.resources, SPLASH), "rb") as f:
        write_if_changed(splash_out, f.read())
    index["sizes"][SPLASH] = os.path.getsize(splash_out)
    for name in args.count:
        try:
            index["sizes"][name] = os.path.getsize(os.path.join(args.out, name))
        except OSError as e:
            print("pack-resources.py: %s: %s" % (name, e.strerror), file=sys.stderr)
            return 1

    text = ("// Written by tools/web/pack-resources.py: the game's files, their sizes and\n"
            "// where each resource lies in its package.\n"
            "window.PlovarinFiles = " + json.dumps(index, separators=(",", ":")) + ";\n")
    write_if_changed(os.path.join(args.out, "plovarin-files.js"), text.encode())
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Wraps PNG pictures into one .ico file (each entry a PNG, as browsers and
Windows since Vista read them): the favicon that /favicon.ico asks for.

    tools/web/png-to-ico.py OUT.ico IN.png...
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG picture" % name)
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        try:
            width, height = png_size(data, name)
        except ValueError as e:
            print("png-to-ico.py: %s" % e, file=sys.stderr)
            return 1
        if width > 256 or height > 256:
            print("png-to-ico.py: %s is %dx%d; an icon entry is at most 256x256" % (name, width, height),
                  file=sys.stderr)
            return 1
        pictures.append((width, height, data))
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    for width, height, data in pictures:
        # 0 stands for 256 in the one-byte size fields.
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, _, data in pictures:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Peak memory of the real binary where a size or a set of files once took
gigabytes: --size past the largest drawing surface (headless with a
screenshot, and in a window), a window stretched to 16000x16000 by another
client, eight 8192x8192 pictures of 278 KB each in place of the atlases, and
the largest surface taken (8192x4096, headless with a screenshot). Peak RSS
of the process (wait4), its exit status, and the wall and CPU time.

    bench/memory_caps.py [--binary build/plovarin] [--before BINARY] [--resources build/Resources]

The window cases need xvfb-run and xdotool; each starts an X server of its own.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def big_png(side):
    """A side x side RGBA picture of one colour: a few hundred KB of file."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + b"\x80\x40\x20\xff" * side
    packer = zlib.compressobj(9)
    body = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b"")


def measure(command, during=None):
    """(peak RSS in MB, exit status, wall s, cpu s) of a command (and its children)."""
    started = time.time()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if during:
        during(child)
    _, status, usage = os.wait4(child.pid, 0)
    return usage.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status), time.time() - started, \
        usage.ru_utime + usage.ru_stime


def cases(args, work):
    script = os.path.join(work, "shot.script")
    with open(script, "w") as f:
        f.write("2.0 screenshot %s\n3.0 quit\n" % os.path.join(work, "shot.png"))
    quick = os.path.join(work, "quit.script")
    with open(quick, "w") as f:
        f.write("3.0 quit\n")
    big = os.path.join(work, "big-res")
    shutil.copytree(args.resources, big, symlinks=False)
    picture = big_png(8192)
    for name in ("Chicken.pvr.ccz", "Lua.pvr.ccz", "Sm1.pvr.ccz", "sp.pvr.ccz", "sp_sm.pvr.ccz", "Splash.png",
                 "FireBall_flame.png", "particle_rain.png"):
        with open(os.path.join(big, name), "wb") as f:
            f.write(picture)
    window = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
    stretch = os.path.join(work, "stretch.sh")
    with open(stretch, "w") as f:
        f.write('#!/bin/sh\n"$@" &\ngame=$!\nsleep 2.5\nw=$(xdotool search --name "^Plovarin$" | head -1)\n'
                'xdotool windowsize "$w" 16000 16000\nwait $game\n')
    os.chmod(stretch, 0o755)
    common = ["--mute", "--resources", args.resources]
    yield "--size 16384x16384, headless, a screenshot", [], common + ["--headless", "--size", "16384x16384",
                                                                       "--script", script]
    yield "--size 16384x16384, a window", window, common + ["--renderer", "software", "--size", "16384x16384",
                                                             "--script", script]
    yield "a window stretched to 16000x16000", window + [stretch], common + [
        "--renderer", "software", "--script", os.path.join(work, "eight.script")]
    yield "eight 8192x8192 PNGs as the atlases", [], ["--mute", "--resources", big, "--headless", "--script", quick]
    yield "--size 8192x4096 (the largest), headless, a screenshot", [], common + [
        "--headless", "--size", "8192x4096", "--script", script]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "plovarin"))
    ap.add_argument("--before", help="an older binary to measure beside it")
    ap.add_argument("--resources", default=os.path.join(ROOT, "build", "Resources"))
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="plovarin-memory-caps-")
    with open(os.path.join(work, "eight.script"), "w") as f:
        f.write("8.0 quit\n")
    binaries = [("after", args.binary)] + ([("before", args.before)] if args.before else [])
    try:
        for name, prefix, options in cases(args, work):
            for label, binary in binaries:
                data = os.path.join(work, "data-" + label)
                shutil.rmtree(data, ignore_errors=True)
                rss, status, wall, cpu = measure(prefix + [binary] + options + ["--data-dir", data])
                print("%-55s %-6s peak %8.1f MB  exit %d  %5.1f s wall  %5.1f s CPU" % (name, label, rss, status,
                                                                                      wall, cpu))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

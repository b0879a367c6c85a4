#!/usr/bin/env python3
"""Crash-safe saves: runs the real game again and again on one data directory
while it saves its records, kills it with SIGKILL at a random moment, and after
every kill checks that the settings file still loads and that no record went
backwards.

    kill_loop.py --binary build/plovarin --salt SALT [--runs 100] [--seed 1]

Exit status 0 when every run passed; otherwise the failing run, its seed and
the data directory (kept) are printed.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

SCORE = "PlovarinScore"
COUNT = "PlovarinCount"

# Window pixels of a 960x640 window (origin top left).
PLAY = (480, 380)
SOUND_SWITCH = (900, 60)
PAUSE_MENU = (335, 271)  # the pause panel's Menu button at rest
# Landscape targets that stand where a level opens: the boat (summer) and the
# frog's spot (spring). Shooting them makes the hit count grow.
STANDING_TARGETS = [(730, 256), (650, 515)]


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def cycle(t, rng):
    """One round: the menu's sound switch (each press is a write), Play, the
    banner, a few shots, Back, Menu (the records are saved). Returns lines and
    the time it ends."""
    lines = []
    for _ in range(4):
        lines.append("%.3f tap %d %d" % (t, *SOUND_SWITCH))
        t += 0.05
    lines.append("%.3f tap %d %d" % (t, *PLAY))
    t += 0.6
    lines.append("%.3f tap 480 320" % t)  # drops the banner; play 1.8 s later
    t += 1.9
    for x, y in STANDING_TARGETS:
        lines.append("%.3f tap %d %d" % (t, x, y))
        t += 0.1
    for _ in range(4):
        lines.append("%.3f tap %d %d" % (t, rng.randint(20, 940), rng.randint(80, 560)))
        t += 0.1
    lines.append("%.3f key back" % t)
    t += 1.0
    lines.append("%.3f tap %d %d" % (t, *PAUSE_MENU))
    t += 0.7
    return lines, t


def make_script(rng, rounds=40):
    lines, t = [], 1.7  # the splash hands over to the menu after 1.5 s
    for _ in range(rounds):
        more, t = cycle(t, rng)
        lines += more
    lines.append("%.3f quit" % t)
    return "\n".join(lines) + "\n"


def read_store(path):
    """The entries of a settings file, or raises ValueError saying what is wrong."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        root = ET.fromstring(data)
    except ET.ParseError as e:
        raise ValueError("not well-formed: %s" % e)
    if root.tag != "settings" or root.get("version") != "1":
        raise ValueError("not a settings file")
    entries = {}
    for e in root:
        if e.tag != "entry" or e.get("key") is None:
            raise ValueError("a bad entry")
        text = e.text or ""
        if e.get("type") == "int":
            entries[e.get("key")] = int(text)
        elif e.get("type") == "string":
            entries[e.get("key")] = text
        else:
            raise ValueError("an entry of unknown type")
    return entries


def record(entries, key, salt):
    """The record as the game reads it, and whether its check matched."""
    if key not in entries:
        return 0, None
    value = entries.get(key, 0)
    nonce = entries.get(md5(key), 0)
    check = entries.get(md5(md5(key)), "")
    if md5("%d%d%s" % (value, nonce, salt)) == check:
        return value, True
    return 0, False


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--salt", required=True)
    ap.add_argument("--runs", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--max-delay", type=float, default=8.0, help="latest kill, seconds of real time")
    ap.add_argument("--keep", action="store_true", help="keep the data directory")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="plovarin-kill-loop-")
    data = os.path.join(root, "data")
    script = os.path.join(root, "saves.script")
    settings = os.path.join(data, "settings.xml")
    best = {SCORE: 0, COUNT: 0}
    kills = raised = 0
    started = time.time()

    def failed(run, seed, what):
        print("kill_loop: run %d (--seed %d) FAILED: %s\n  data directory kept: %s" % (run, seed, what, data))
        return 1

    for run in range(1, args.runs + 1):
        seed = rng.randrange(1 << 30)
        with open(script, "w") as f:
            f.write(make_script(random.Random(seed)))
        delay = rng.uniform(0.2, args.max_delay)
        child = subprocess.Popen([args.binary, "--headless", "--mute", "--seed", str(seed), "--data-dir", data,
                                  "--script", script], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            child.wait(timeout=delay)
        except subprocess.TimeoutExpired:
            child.send_signal(signal.SIGKILL)
            kills += 1
        _, err = child.communicate()
        if child.returncode not in (0, -signal.SIGKILL):
            return failed(run, seed, "the game ended with status %d:\n%s" % (child.returncode, err.decode(errors="replace")))
        aside = [n for n in os.listdir(data) if "corrupt" in n] if os.path.isdir(data) else []
        if aside:
            return failed(run, seed, "the game found its own file unreadable: %s" % aside)
        if not os.path.exists(settings):
            continue  # killed before the first write
        try:
            entries = read_store(settings)
        except ValueError as e:
            return failed(run, seed, "settings.xml does not load: %s" % e)
        for key in (SCORE, COUNT):
            value, matched = record(entries, key, args.salt)
            if matched is False:
                return failed(run, seed, "%s fails its check (a torn write)" % key)
            if value < best[key]:
                return failed(run, seed, "%s went back from %d to %d" % (key, best[key], value))
            if value > best[key]:
                raised += 1
            best[key] = value

    print("kill_loop: %d runs, %d killed mid-run, records raised %d times, final best %d, hits %d, %.0f s"
          % (args.runs, kills, raised, best[SCORE], best[COUNT], time.time() - started))
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

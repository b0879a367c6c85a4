#!/usr/bin/env python3
"""What one screenshot adds to a whole headless level: the real binary plays a
95 s level with the built-in player (seed 3) with no screenshot and with one
taken 50 s in, the two alternating run by run so that the machine's load
falls on both alike; the least and the median of each, wall (spawn to exit)
and CPU (user + system of every thread, from wait4).

    bench/screenshot_cost.py [--binary build-release/plovarin] [--before OLD_BINARY] [--runs 40]

One line per binary, the ratio of the added wall time to the goal (5 ms) first.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

GOAL_MS = 5.0


def run_level(binary, work, script):
    args = [binary, "--headless", "--autoplay", "--seed", "3", "--start-level", "0", "--quit-after", "95",
            "--data-dir", os.path.join(work, "data")]
    if script:
        args += ["--script", script]
    start = time.monotonic()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.monotonic() - start) * 1000
    if status != 0:
        raise SystemExit("%s ended with status %d" % (" ".join(args), status))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def measure(binary, runs):
    work = tempfile.mkdtemp(prefix="plovarin-shot-")
    try:
        script = os.path.join(work, "shot.txt")
        with open(script, "w") as f:
            f.write("50 screenshot %s\n" % os.path.join(work, "shot.png"))
        plain, shot = [], []
        for _ in range(runs):
            plain.append(run_level(binary, work, None))
            shot.append(run_level(binary, work, script))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def figures(index):
        a, b = [r[index] for r in plain], [r[index] for r in shot]
        return min(a), min(b), statistics.median(a), statistics.median(b)

    least0, least1, median0, median1 = figures(0)
    cpu_least0, cpu_least1, cpu_median0, cpu_median1 = figures(1)
    added = least1 - least0
    print("%.2fx  one screenshot added to a whole level, %s, %d runs each, load %s: wall least %.1f vs %.1f ms, "
          "%+.1f ms (goal <= %.0f ms); median %.1f vs %.1f ms, %+.1f ms; CPU least %+.1f ms, median %+.1f ms" % (
              added / GOAL_MS, binary, runs, " ".join("%.1f" % x for x in os.getloadavg()), least1, least0, added,
              GOAL_MS, median1, median0, median1 - median0, cpu_least1 - cpu_least0, cpu_median1 - cpu_median0))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build-release", "plovarin"))
    parser.add_argument("--before", help="another binary, measured the same way first")
    parser.add_argument("--runs", type=int, default=40)
    args = parser.parse_args()
    for binary in ([args.before] if args.before else []) + [args.binary]:
        measure(os.path.abspath(binary), args.runs)


if __name__ == "__main__":
    main()

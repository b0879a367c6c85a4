#!/usr/bin/env python3
"""The spread of the headless start-up, not only its best: each binary
launched N times to its first drawn splash frame (--quit-after 0.0167), the
binaries alternating so that the load falls on all alike; wall time from the
spawn to the exit and CPU time (wait4, every thread), min / median / p90 / mean.

    bench/launch_spread.py N BINARY [BINARY...]
"""
import os
import subprocess
import sys
import tempfile
import time


def quantile(values, fraction):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * fraction))]


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    runs, binaries = int(sys.argv[1]), sys.argv[2:]
    data = tempfile.mkdtemp(prefix="plovarin-spread-")
    found = {b: ([], []) for b in binaries}
    for _ in range(runs):
        for binary in binaries:
            start = time.monotonic()
            proc = subprocess.Popen([binary, "--headless", "--draw-every-frame", "--seed", "1", "--quit-after",
                                     "0.0167", "--data-dir", data],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(proc.pid, 0)
            if status != 0:
                raise SystemExit("%s ended with status %d" % (binary, status))
            found[binary][0].append((time.monotonic() - start) * 1e3)
            found[binary][1].append((usage.ru_utime + usage.ru_stime) * 1e3)
    print("# load %s" % " ".join("%.1f" % x for x in os.getloadavg()))
    for binary, (wall, cpu) in found.items():
        print("%s: wall min %.1f median %.1f p90 %.1f mean %.1f ms; CPU min %.1f median %.1f p90 %.1f mean %.1f ms" %
              (binary, min(wall), quantile(wall, .5), quantile(wall, .9), sum(wall) / len(wall), min(cpu),
               quantile(cpu, .5), quantile(cpu, .9), sum(cpu) / len(cpu)))


if __name__ == "__main__":
    main()

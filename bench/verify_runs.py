#!/usr/bin/env python3
"""What verifying a run costs: the real binary records runs played by the
built-in player from the menu (about one level each: the game is closed 110 s
in), then `--verify-run` plays each one again, as whole processes. Every
figure is per 95 s of game time (a level with its report, 5700 updates).
Figures: the records' bytes per level, raw (the body) and compressed (the
file); the verifier's CPU (user + system) and wall time per replayed level; levels verified per core per second, one at a
time and with one verifier per core on --jobs cores. The anchor is the fastest
plain way to do the same work: the same level played headless by the same
binary with the built-in player (the run that made the record), whole process.
The verifier's start-up alone (a record refused for its version, after the
resources are digested) is given apart, as is the replay in one process
without it.

    bench/verify_runs.py [--binary build/plovarin] [--levels 6] [--repeat 5] [--jobs 4]

One line per figure, the ratio to the goal or the anchor first.
"""
import argparse
import concurrent.futures
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

LEVEL_SECONDS = 95.0  # the 90 s countdown and the report
CPU_GOAL = 0.1        # seconds of CPU per replayed level


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(args, **kwargs):
    """Wall and CPU seconds of one whole process."""
    cpu0, wall0 = children_cpu(), time.perf_counter()
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kwargs)
    return time.perf_counter() - wall0, children_cpu() - cpu0, done


def record_levels(binary, count, work):
    """One record a level: the built-in player from the menu until the first report has shown."""
    records = []
    for seed in range(1, count + 1):
        out = os.path.join(work, "runs-%d" % seed)
        # Play at about 2 s, the banner, the level's 90 s, the report: then close.
        args = [binary, "--headless", "--autoplay", "--seed", str(seed), "--quit-after", "110",
                "--data-dir", os.path.join(work, "data-%d" % seed), "--record-runs", out]
        wall, cpu, done = timed(args)
        if done.returncode != 0:
            raise SystemExit("recording failed: %s" % done.stderr.decode())
        files = sorted(os.listdir(out))
        if not files:
            raise SystemExit("seed %d made no record" % seed)
        records.append({"path": os.path.join(out, files[0]), "play_wall": wall, "play_cpu": cpu})
    return records


def body_size(path):
    data = open(path, "rb").read()
    return len(data), len(zlib.decompress(data[10:]))


def verify(binary, path):
    wall, cpu, done = timed([binary, "--verify-run", path])
    if done.returncode != 0:
        raise SystemExit("%s did not verify: %s" % (path, done.stdout.decode()))
    result = json.loads(done.stdout)
    return wall, cpu, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "plovarin"))
    parser.add_argument("--levels", type=int, default=6)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)

    with tempfile.TemporaryDirectory(prefix="verify-bench-") as work:
        records = record_levels(binary, args.levels, work)
        raw, packed, levels, updates = [], [], 0, 0
        for r in records:
            f, b = body_size(r["path"])
            _, _, result = verify(binary, r["path"])
            r["levels"] = result["updates"] / (LEVEL_SECONDS * 60)
            r["updates"] = result["updates"]
            packed.append(f / r["levels"])
            raw.append(b / r["levels"])
            levels += r["levels"]
            updates += result["updates"]
        print("%.2fx of 4096 B: record bytes per level, compressed file, median %.0f (%.0f-%.0f); raw body %.0f"
              % (statistics.median(packed) / 4096, statistics.median(packed), min(packed), max(packed),
                 statistics.median(raw)))
        seconds_per_level = LEVEL_SECONDS
        print("      %d records, %.1f levels of 95 s (%d updates)" % (len(records), levels, updates))

        # One at a time: CPU and wall per level.
        cpus, walls = [], []
        for _ in range(args.repeat):
            for r in records:
                wall, cpu, _ = verify(binary, r["path"])
                cpus.append(cpu / r["levels"])
                walls.append(wall / r["levels"])
        cpu_level = statistics.median(cpus)
        print("%.2fx of the %.1f s goal: verifier CPU per replayed level, median %.3f s (%.3f-%.3f); wall %.3f s"
              % (cpu_level / CPU_GOAL, CPU_GOAL, cpu_level, min(cpus), max(cpus), statistics.median(walls)))
        anchor = statistics.median([r["play_cpu"] for r in records])
        print("%.2fx the anchor: the same level played headless by the built-in player, whole process, %.3f s CPU"
              % (cpu_level / anchor, anchor))
        print("      %.0fx real time: %.1f levels verified per core per second, one at a time"
              % (seconds_per_level / cpu_level, 1.0 / cpu_level))

        # The fixed part: start, digest, refuse (another version), no replay.
        bad = os.path.join(work, "other-version.plvr")
        data = open(records[0]["path"], "rb").read()
        body = bytearray(zlib.decompress(data[10:]))
        n = body[2]
        body[3:3 + n] = b"9" * n
        packed_body = zlib.compress(bytes(body), 9)
        open(bad, "wb").write(data[:6] + len(body).to_bytes(4, "little") + packed_body)
        starts = []
        for _ in range(args.repeat * 2):
            _, cpu, done = timed([binary, "--verify-run", bad])
            if done.returncode != 1:
                raise SystemExit("the edited record was not refused")
            starts.append(cpu)
        fixed = statistics.median(starts)
        launch = []
        for _ in range(args.repeat * 2):
            _, cpu, _ = timed([binary, "--headless", "--quit-after", "0", "--data-dir", os.path.join(work, "d")])
            launch.append(cpu)
        print("      of which the process start to the version check %.3f s CPU; a headless launch %.3f s"
              % (fixed, statistics.median(launch)))

        # One verifier per core, all at once: a new one starts as soon as any ends.
        cpu0, wall0 = children_cpu(), time.perf_counter()
        queue = [r["path"] for r in records] * args.repeat
        per_path = {r["path"]: r["levels"] for r in records}

        def one(path):
            done = subprocess.run([binary, "--verify-run", path], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            if done.returncode != 0:
                raise SystemExit("%s did not verify in parallel" % path)
            return per_path[path]

        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            done_levels = sum(pool.map(one, queue))
        wall = time.perf_counter() - wall0
        cpu = children_cpu() - cpu0
        print("      %.1f levels verified per core per second with %d at once (%.1f a second in all; CPU %.3f s a level)"
              % (done_levels / wall / args.jobs, args.jobs, done_levels / wall, cpu / done_levels))
    return 0


if __name__ == "__main__":
    sys.exit(main())

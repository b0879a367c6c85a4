#!/usr/bin/env python3
"""What a window costs a machine without a GPU: the real binary in a window
on an X server of the benchmark's own (Xvfb, started and ended here), pinned
to two cores, with the default choice of renderer and no environment
variables of ours. For each case: the whole process's CPU over 30 s after a
warm-up, its threads and peak RSS, and the frames it showed (from the
pacing line the window writes in its log).

    bench/window_cpu.py [--binary build/plovarin] [--before OLD_BINARY]
                        [--seconds 30] [--cores 0,1]

One line per figure, the ratio to the goal first.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

WARM_UP = 4.0

CASES = [
    # name, size, extra options, script lines (before the quit), CPU goal in cores
    ("menu", "960x640", [], [], 0.10),
    ("busy rainy level (seed 8, built-in player)", "960x640", ["--start-level", "0", "--seed", "8", "--autoplay"], [],
     0.25),
    ("paused level", "960x640", ["--start-level", "0", "--seed", "8"], ["2 tap 480 320", "3 key back"], None),
    ("busy rainy level, 1920x1080", "1920x1080", ["--start-level", "0", "--seed", "8", "--autoplay"], [], None),
]


def free_display():
    for n in range(140, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise SystemExit("no free X display number")


def start_xvfb():
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists("/tmp/.X11-unix/X%d" % n):
            return xvfb, ":%d" % n
        time.sleep(0.05)
    xvfb.kill()
    raise SystemExit("Xvfb did not start")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def status_field(pid, name):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split()[1]
    return "?"


def run_case(binary, display, case, seconds, cores):
    name, size, extra, lines, goal = case
    work = tempfile.mkdtemp(prefix="plovarin-window-")
    try:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines + ["%g quit" % (WARM_UP + seconds + 1)]) + "\n")
        dump = os.path.join(work, "final.json")
        env = {k: v for k, v in os.environ.items() if not k.startswith(("PLOVARIN_", "SDL_"))}
        env["DISPLAY"] = display
        cmd = ["taskset", "-c", cores, binary, "--size", size, "--data-dir", os.path.join(work, "data"),
               "--script", script, "--dump", dump] + extra
        game = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(WARM_UP)
        start_cpu, start = cpu_seconds(game.pid), time.monotonic()
        time.sleep(seconds / 2)
        threads = status_field(game.pid, "Threads")
        time.sleep(seconds / 2)
        used = (cpu_seconds(game.pid) - start_cpu) / (time.monotonic() - start)
        peak = status_field(game.pid, "VmHWM")
        try:
            game.wait(timeout=30)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        pacing, renderer = "", ""
        try:
            with open(dump) as f:
                log = json.load(f)["log"]
            for line in log:
                m = re.search(r"window: (\d+) updates, (\d+) frames drawn.*?(\d+) frames shown over 20 ms.*gap ([\d.]+) ms",
                              line)
                if m:
                    updates, drawn, late, gap = int(m[1]), int(m[2]), int(m[3]), float(m[4])
                    pacing = "%.1f frames/s, %d frames over 20 ms (longest gap %.1f ms)" % (
                        drawn * 60.0 / max(1, updates), late, gap)
                if "Renderer:" in line:
                    renderer = "; " + line.strip()
            pacing += renderer
        except (OSError, ValueError, KeyError):
            pacing = "no dump"
        ratio = "%.2fx" % (used / goal) if goal else "  -  "
        goal_text = " (goal <= %.2f)" % goal if goal else ""
        print("%s  %s, %s: %.3f cores%s, %s threads, peak RSS %.1f MB, %s" % (
            ratio, name, size, used, goal_text, threads, int(peak) / 1024 if peak != "?" else 0, pacing))
        sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "plovarin"))
    parser.add_argument("--before", help="another binary to measure the same way, first")
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--cores", default="0,1")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        raise SystemExit("needs Xvfb (package xvfb)")
    xvfb, display = start_xvfb()
    try:
        for label, binary in ([("before", args.before)] if args.before else []) + [("now", args.binary)]:
            print("# %s: %s, pinned to cores %s" % (label, binary, args.cores))
            for case in CASES:
                run_case(os.path.abspath(binary), display, case, args.seconds, args.cores)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

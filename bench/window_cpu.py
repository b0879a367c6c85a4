#!/usr/bin/env python3
"""What a window costs a machine without a GPU: the real binary in a window
on an X server of the benchmark's own (Xvfb, started and ended here), pinned
to two cores, with the default choice of renderer and no environment
variables of ours. For each case: the whole process's CPU over 30 s after a
warm-up, its threads and peak RSS, and the frames it showed (from the
pacing line the window writes in its log).

    bench/window_cpu.py [--binary build/plovarin] [--before OLD_BINARY]
                        [--seconds 30] [--cores 0,1] [--only WORD] [--first-frame N]

--only runs the cases whose name or size holds WORD (e.g. 3840, "SDL's").
--first-frame N times N launches of the game to its first shown frame
against N of bench_bare_window (open a window, fill its surface, show it
once), each from its spawn to the moment it says it showed the frame (on
the monotonic clock), best wall and CPU of each, and runs no case.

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
    ("busy rainy level, 3840x2160", "3840x2160", ["--start-level", "0", "--seed", "8", "--autoplay"], [], None),
    # The GPU path, as this machine can run it: SDL's renderer on Mesa's
    # software OpenGL (llvmpipe), which holds the textures as a GPU would.
    ("busy rainy level, SDL's renderer (--renderer gpu)", "960x640",
     ["--start-level", "0", "--seed", "8", "--autoplay", "--renderer", "gpu"], [], None),
]


def free_display():
    for n in range(140, 400):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return n
    raise SystemExit("no free X display number")


def start_xvfb():
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "3840x2160x24", "-nolisten", "tcp"],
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


def gl_library_mb(pid):
    """Resident MB of the software OpenGL's own libraries (Mesa's drivers and
    LLVM): what a GPU path costs here that a real GPU's driver would not."""
    total, counted = 0, False
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                if line[0] in "0123456789abcdef" and "-" in line.split()[0]:
                    path = line.split()[-1] if len(line.split()) >= 6 else ""
                    counted = "libLLVM" in path or "_dri.so" in path
                elif counted and line.startswith("Rss:"):
                    total += int(line.split()[1])
    except OSError:
        return 0
    return total / 1024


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
        gl_mb = gl_library_mb(game.pid)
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
        gl_text = ", of which %.1f MB the software GL's libraries" % gl_mb if gl_mb else ""
        print("%s  %s, %s: %.3f cores%s, %s threads, peak RSS %.1f MB%s, %s" % (
            ratio, name, size, used, goal_text, threads, int(peak) / 1024 if peak != "?" else 0, gl_text, pacing))
        sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


SERVER_SETTLES_SECONDS = 0.3
SHOWN = re.compile(r"shown at ([\d.]+) s(?: on the monotonic clock)?, after ([\d.]+) ms of CPU")


def time_to_first_frame(cmd, env, dump=None):
    """Milliseconds from the spawn to the first shown frame, and CPU
    milliseconds by then, as the process itself says them (the game in its
    log, the bare window on stdout): quitting is not counted."""
    start = time.monotonic()  # CLOCK_MONOTONIC, the clock both processes read
    proc = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    if proc.returncode != 0:
        raise SystemExit("%s ended with status %d" % (" ".join(cmd), proc.returncode))
    text = proc.stdout
    if dump:
        with open(dump) as f:
            text = "\n".join(json.load(f)["log"])
    m = SHOWN.search(text)
    if not m:
        raise SystemExit("%s did not say when it showed its first frame" % " ".join(cmd))
    return (float(m[1]) - start) * 1000, float(m[2])


def first_frame(binary, bare, display, runs, cores, size="960x640"):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("PLOVARIN_", "SDL_"))}
    env["DISPLAY"] = display
    w, h = size.split("x")
    work = tempfile.mkdtemp(prefix="plovarin-first-")
    try:
        dump = os.path.join(work, "final.json")
        game_cmd = ["taskset", "-c", cores, binary, "--size", size, "--data-dir", os.path.join(work, "data"),
                    "--quit-after", "0.0167", "--dump", dump]
        bare_cmd = ["taskset", "-c", cores, bare, w, h]
        game, floor = [], []
        for _ in range(runs):  # alternately, so both meet the same load
            # A launch right after another process's exit meets an X server still busy with
            # that client's end (most likely repainting the 3840x2160 root where its window was):
            # 15-25 ms of the next launch's figure. A player's launch meets
            # an idle server, so every launch here waits for one.
            time.sleep(SERVER_SETTLES_SECONDS)
            floor.append(time_to_first_frame(bare_cmd, env))
            time.sleep(SERVER_SETTLES_SECONDS)
            game.append(time_to_first_frame(game_cmd, env, dump))
        gw, gc = min(g[0] for g in game), min(g[1] for g in game)
        bw, bc = min(b[0] for b in floor), min(b[1] for b in floor)
        print("%.2fx  a window's first frame, %s, spawn to the first shown frame, best of %d: "
              "%.1f ms wall, %.1f ms CPU; the bare SDL window (open, fill, show once) %.1f ms wall, "
              "%.1f ms CPU (goal <= 1.5x wall); CPU %.2fx" % (gw / bw, size, runs, gw, gc, bw, bc, gc / bc))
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
    parser.add_argument("--only", help="run only the cases whose name holds this")
    parser.add_argument("--first-frame", type=int, metavar="N", help="time N first frames instead of the cases")
    parser.add_argument("--bare", default=None, help="bench_bare_window (default: beside the binary, bench/)")
    args = parser.parse_args()
    if not shutil.which("Xvfb"):
        raise SystemExit("needs Xvfb (package xvfb)")
    xvfb, display = start_xvfb()
    try:
        for label, binary in ([("before", args.before)] if args.before else []) + [("now", args.binary)]:
            print("# %s: %s, pinned to cores %s, load %s" % (label, binary, args.cores,
                                                             " ".join("%.1f" % x for x in os.getloadavg())))
            if args.first_frame:
                bare = args.bare or os.path.join(os.path.dirname(os.path.abspath(args.binary)), "bench",
                                                 "bench_bare_window")
                first_frame(os.path.abspath(binary), bare, display, args.first_frame, args.cores)
                continue
            for case in CASES:
                if args.only and args.only not in case[0] + ", " + case[1]:
                    continue
                run_case(os.path.abspath(binary), display, case, args.seconds, args.cores)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()

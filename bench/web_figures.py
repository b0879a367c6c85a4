#!/usr/bin/python3
"""The web game's figures, in headless Chromium on this machine:

  1. bytes to download before the first frame, compressed as a web server
     sends them (gzip -9, and brotli where the server has it);
  2. page load (navigation start) to the first drawn splash frame, from the
     loopback server: the best and the median of a few fresh profiles;
  3. a busy level inside the page at 960x640 (the built-in player, a rainy
     level), update + draw per browser frame as the game measures it, and the
     gaps between browser frames over the whole 95 s level.

    bench/web_figures.py [--runs 5] [--level-seconds 95] [--seed 8]

Needs build-web/ (./test.sh web or tools/web/build.sh). One line per figure,
the ratio to its goal first.
"""
import argparse
import gzip
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser  # noqa: E402

FIRST_FRAME_FILES = ["index.html", "plovarin-storage.js", "plovarin-page.js", "plovarin.js", "plovarin.wasm", "plovarin.data"]


def compressed_sizes(folder):
    sizes = {}
    for name in FIRST_FRAME_FILES:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        brotli_size = None
        if shutil.which("brotli"):
            out = subprocess.run(["brotli", "-c", "-q", "11", os.path.join(folder, name)], capture_output=True,
                                 timeout=300, check=True)
            brotli_size = len(out.stdout)
        sizes[name] = (len(data), len(gzip.compress(data, 9)), brotli_size)
    return sizes


def first_frame_ms(server):
    b = browser.Browser()
    try:
        b.open(server.url + "?size=960x640&seed=1&measure=1")
        b.wait_for("Plovarin.firstFrameAt !== undefined")
        return b.js("return Plovarin.firstFrameAt;")
    finally:
        b.close()


def busy_level(server, seconds, seed):
    b = browser.Browser()
    try:
        b.open(server.url + "?size=960x640&autoplay=1&start-level=0&seed=%d&quit-after=%g&measure=1" % (seed, seconds))
        b.wait_started()
        b.wait_for("Plovarin.ended", timeout=seconds * 3 + 60)
        status = b.status()
        gaps = b.js("return Plovarin.frameGaps;")
        dump = b.dump()
        return status, gaps, dump
    finally:
        b.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--level-seconds", type=float, default=95)
    ap.add_argument("--seed", type=int, default=8)
    args = ap.parse_args()

    sizes = compressed_sizes(browser.WEB_BUILD)
    raw = sum(s[0] for s in sizes.values())
    gz = sum(s[1] for s in sizes.values())
    br = sum(s[2] for s in sizes.values()) if all(s[2] is not None for s in sizes.values()) else None
    for name, (r, g, b) in sizes.items():
        print("      %-17s %9d bytes, gzip %9d%s" % (name, r, g, "" if b is None else ", brotli %9d" % b))
    best = min(gz, br) if br else gz
    print("%.2fx  bytes to the first frame: %.2f MB raw, %.2f MB gzip%s (goal 8 MB)" %
          (best / 8e6, raw / 1e6, gz / 1e6, "" if br is None else ", %.2f MB brotli" % (br / 1e6)))

    server = browser.Server()
    try:
        loads = [first_frame_ms(server) for _ in range(args.runs)]
        print("%.2fx  page load to the first splash frame: best %.0f ms, median %.0f ms of %d (goal 1500 ms)" %
              (statistics.median(loads) / 1500, min(loads), statistics.median(loads), len(loads)))

        status, gaps, dump = busy_level(server, args.level_seconds, args.seed)
        frames = status["browserFrames"]
        mean = status["totalFrameMs"] / max(frames, 1)
        print("%.2fx  busy level frame (update + draw, game's measure), 960x640: mean %.2f ms, worst %.2f ms, "
              "%d of %d frames over 8 ms (goal 8 ms)" %
              (mean / 8, mean, status["worstFrameMs"], status["framesOver8ms"], frames))
        steady = gaps[60:] if len(gaps) > 120 else gaps
        late = sum(1 for g in steady if g > 1.5 * 1000 / 60)
        fps = 1000 / statistics.mean(steady) if steady else 0
        print("%.2fx  frames a second over the level: %.1f (median gap %.2f ms, %d of %d gaps over 25 ms) "
              "(goal 60)" % (60 / fps if fps else 0, fps, statistics.median(steady), late, len(steady)))
        game = dump.get("game") or {}
        print("      level: %.1f s of game time, season %s, shots %s, live targets at the end %d" %
              (status["time"], game.get("season"), game.get("numOfShots"),
               len((game.get("registry") or {}).get("live", []))))
    finally:
        server.close()


if __name__ == "__main__":
    main()

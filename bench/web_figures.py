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

The phone profile (--profile phone) meets the game as a phone does: 844x390
CSS pixels at DPR 3, touch, an Android user agent, 4x CPU throttling and a
9 Mbit/s, 40 ms link, the server compressing as a web host would:

  4. the first splash frame cold (a fresh profile), warm (the second visit,
     from the service worker's copy) and offline (the network switched off);
  5. bytes that came over the link before the first frame (the bodies as
     sent, gzip), and the time from Play to the level's first frame once the
     level's files (fetched behind the menu) are in;
  6. a rainy level with the built-in player: frames a second and the share
     of frames over 20 ms.

--page FILE serves another page script in place of the built one (the
figures of an older page over the same game).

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
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import browser  # noqa: E402

# The files a first visit needs before its first frame (the level's package comes behind the menu).
FIRST_FRAME_FILES = ["index.html", "plovarin-options.js", "plovarin-files.js", "plovarin-storage.js", "plovarin-page.js",
                     "plovarin.js", "plovarin.wasm", "Splash.png", "plovarin-menu.data"]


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


PHONE_CPU_SLOWDOWN = 4
PHONE_LINK = {"offline": False, "latency": 40, "downloadThroughput": 9e6 / 8, "uploadThroughput": 3e6 / 8}
# What came over the link before the first frame: every response's body as
# sent (compressed), the page's own included.
BYTES_BEFORE_FIRST_FRAME = """
const t = Plovarin.firstFrameAt;
const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
return entries.filter((e) => e.startTime < t).reduce((sum, e) => sum + (e.encodedBodySize || 0), 0);
"""


def phone_browser(profile=None):
    b = browser.Browser(browser.PHONE[0], browser.PHONE[1], profile=profile)
    b.as_phone()
    b.cdp("Emulation.setCPUThrottlingRate", {"rate": PHONE_CPU_SLOWDOWN})
    b.cdp("Network.enable")
    b.cdp("Network.emulateNetworkConditions", PHONE_LINK)
    return b


def phone_visit(b, server_url):
    b.open(server_url + "?seed=1&measure=1")
    b.wait_for("Plovarin.firstFrameAt !== undefined", timeout=120)
    return b.js("return Plovarin.firstFrameAt;"), b.js(BYTES_BEFORE_FIRST_FRAME)


def phone_loads(folder, runs):
    """Cold, warm and offline first frames (ms) and the cold visits' bytes."""
    cold, warm, offline, sent = [], [], [], []
    for _ in range(runs):
        server = browser.Server(folder, compress=True)
        profile = tempfile.mkdtemp(prefix="plovarin-bench-")
        b = phone_browser(profile)
        try:
            ms, nbytes = phone_visit(b, server.url)
            cold.append(ms)
            sent.append(nbytes)
            # The second visit, once the worker has the whole site (a page
            # without one comes back through the browser's HTTP cache); the
            # page registers it once the level's files are in.
            b.wait_for("Plovarin.levelFilesAt !== undefined || !Plovarin.levelFilesLater", timeout=120)
            kept = b.js("return !!Plovarin.worker;") and \
                b.wait_for("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === "
                           "'activated'", timeout=120)
            warm.append(phone_visit(b, server.url)[0])
            if kept:
                server.close()
                b.cdp("Network.emulateNetworkConditions",
                      {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
                offline.append(phone_visit(b, server.url)[0])
        except TimeoutError as e:
            print("      (a visit did not reach its first frame: %s)" % e)
        finally:
            b.close()
            server.close()
    return cold, warm, offline, sent


def phone_level(folder, seconds, seed):
    server = browser.Server(folder, compress=True)
    b = phone_browser()
    try:
        b.open(server.url + "?autoplay=1&start-level=0&seed=%d&quit-after=%g&measure=1" % (seed, seconds))
        b.wait_started()
        b.wait_for("Plovarin.ended", timeout=seconds * 6 + 120)
        canvas = b.js("const c = document.getElementById('canvas'); return [c.width, c.height];")
        return b.js("return Plovarin.frameGaps;"), (b.dump().get("game") or {}), canvas, b.status()
    finally:
        b.close()
        server.close()


# The menu's Play button in CSS pixels on the phone (exact fit of 960x640).
PLAY_AT = (480 / 960, (640 - 260) / 640)
LEVEL_DRAWN = "(JSON.parse(Plovarin.stateDump()).game || {}).season !== undefined"


def play_to_level(folder, runs):
    """Milliseconds from Play's release to the first frame drawn of the level,
    the level's files already in (their fetch done behind the menu)."""
    times = []
    for _ in range(runs):
        server = browser.Server(folder, compress=True)
        b = phone_browser()
        try:
            b.open(server.url + "?seed=1")
            b.wait_started()
            b.wait_for("Plovarin.levelFilesAt !== undefined && Plovarin.readStatus().levelFilesReady", timeout=120)
            b.wait_for("Plovarin.stateDump().includes('\"MenuScene\"')", timeout=60)
            x, y = PLAY_AT[0] * browser.PHONE[0], PLAY_AT[1] * browser.PHONE[1]
            b.touch("touchStart", x, y)
            b.js("Plovarin.playAt = performance.now(); Plovarin.framesAtPlay = Plovarin.readStatus().browserFrames;")
            b.touch("touchEnd", x, y)
            b.wait_for(LEVEL_DRAWN, timeout=60)
            # The level is built at Play; its first frame is the next drawn after it.
            b.wait_for("Plovarin.readStatus().browserFrames > Plovarin.framesAtPlay + 1", timeout=60)
            times.append(b.js("return performance.now() - Plovarin.playAt;"))
        finally:
            b.close()
            server.close()
    return times


def summary(values):
    if not values:
        return "none"
    return "best %.0f ms, median %.0f ms of %d" % (min(values), statistics.median(values), len(values))


def phone_figures(folder, args):
    cold, warm, offline, sent = phone_loads(folder, args.runs)
    worst = lambda v: statistics.median(v) if v else float("inf")  # noqa: E731
    print("%.2fx  phone, first splash frame cold (9 Mbit/s, 40 ms, 4x CPU): %s (goal 2500 ms)" %
          (worst(cold) / 2500, summary(cold)))
    print("%.2fx  phone, first splash frame warm (the service worker's copy): %s (goal 300 ms)" %
          (worst(warm) / 300, summary(warm)))
    print("%.2fx  phone, first splash frame offline: %s (goal 300 ms)" % (worst(offline) / 300, summary(offline)))
    if sent:
        print("%.2fx  phone, bytes over the link before the first frame: %.2f MB gzip (goal 2 MB)" %
              (statistics.median(sent) / 2e6, statistics.median(sent) / 1e6))
    print("      phone, Play to the level's first frame, its files already in: %s" %
          summary(play_to_level(folder, args.runs)))
    if args.loads_only:
        return
    gaps, game, canvas, status = phone_level(folder, args.level_seconds, args.seed)
    steady = gaps[60:] if len(gaps) > 120 else gaps
    fps = 1000 / statistics.mean(steady) if steady else 0
    late = sum(1 for g in steady if g > 20)
    print("%.2fx  phone, rainy level at 4x CPU, drawing buffer %dx%d: %.1f frames a second, %.1f %% of %d frames "
          "over 20 ms (goal 60, under 1 %%)" % (60 / fps if fps else 0, canvas[0], canvas[1], fps,
                                                100.0 * late / max(len(steady), 1), len(steady)))
    frames = max(status["browserFrames"], 1)
    print("      level: season %s, shots %s; the game's own update + draw: mean %.2f ms, worst %.1f ms, "
          "%d of %d frames over 8 ms" % (game.get("season"), game.get("numOfShots"), status["totalFrameMs"] / frames,
                                         status["worstFrameMs"], status["framesOver8ms"], frames))


def site_with_page(page):
    """A copy of build-web's site with another page script in it."""
    folder = tempfile.mkdtemp(prefix="plovarin-bench-site-")
    for name in os.listdir(browser.WEB_BUILD):
        source = os.path.join(browser.WEB_BUILD, name)
        if os.path.isfile(source) or name == "icons":
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(folder, name))
    shutil.copy(page, os.path.join(folder, "plovarin-page.js"))
    return folder


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--level-seconds", type=float, default=95)
    ap.add_argument("--seed", type=int, default=8)
    ap.add_argument("--profile", choices=["desktop", "phone"], default="desktop")
    ap.add_argument("--page", help="serve this page script in place of the built one")
    ap.add_argument("--loads-only", action="store_true", help="phone: the loads and Play, not the rainy level")
    args = ap.parse_args()

    if args.profile == "phone":
        folder = site_with_page(args.page) if args.page else browser.WEB_BUILD
        try:
            phone_figures(folder, args)
        finally:
            if args.page:
                shutil.rmtree(folder, ignore_errors=True)
        return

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

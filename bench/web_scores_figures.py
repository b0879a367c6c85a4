#!/usr/bin/env python3
"""The page's online boards, measured: headless Chromium as a phone (844x390, DPR 3, touch),
the page served on loopback with plovarin-scores behind it at /v1/ (started and ended here,
as tests/web/test_scores.py does; the server replays runs with build/plovarin).

    bench/web_scores_figures.py [--opens N] [--no-level]

- the leaderboard's frames after the tap: "Loading..." drawn, and the board drawn, against
  the anchor of the page's own fetch of the same two reads (no game in between), with the
  CPU as it is and throttled four times;
- a run of the built-in player in the page (several levels, until the run ends): its record's
  bytes compressed, per level, and its post's JSON;
- the request line and headers Chromium sends with a run's post (a loopback server of this
  script's own takes them)."""
import argparse
import functools
import http.server
import json
import os
import statistics
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
os.chdir(ROOT)
import browser  # noqa: E402
import test_scores  # noqa: E402

# The two reads the board makes, fetched by the page itself.
PLAIN_READS = """
const done = arguments[arguments.length - 1];
const id = arguments[0];
const start = performance.now();
Promise.all(['/v1/boards/score?top=10', '/v1/boards/score?around=' + id + '&count=0'].map(
  (p) => fetch(p, {cache: 'no-store', credentials: 'omit'}).then((r) => r.text())))
  .then(() => requestAnimationFrame(() => done(performance.now() - start)));
"""


def harness():
    case = test_scores.ScoresOnThePage("test_a_run_is_ranked_and_a_run_queued_offline_survives_a_reload_and_arrives_once")
    case.setUp()
    return case


def board_figures(opens):
    case = harness()
    try:
        b = case.browser
        case.open_page()
        b.wait_for("JSON.parse(Plovarin.stateDump()).log.some((l) => l.includes('ticket for the next run'))")
        case.play_run([(150, 60), (400, 70)])
        b.wait_for("PlovarinScores.posted === 1", timeout=60)
        player = b.js("return Module.FS.readFile('/data/player.txt', {encoding: 'utf8'}).split('\\n')[0].slice(3);")
        for rate in (1, 4):
            b.cdp("Emulation.setCPUThrottlingRate", {"rate": rate})
            loading, board, plain = [], [], []
            for _ in range(opens):
                case.open_board()
                case.wait_text(lambda t: t.startswith("You: #"))
                times = b.js("return Plovarin.boardTimes;")
                loading.append(times[0])
                board.append(times[1])
                case.tap_text("Close")
                b.wait_for("!Plovarin.boardShown")
                time.sleep(0.3)
                plain.append(b.driver.execute_async_script(PLAIN_READS, player))
            med = statistics.median
            print("%.2fx  board drawn %.1f ms after the tap vs the page's own two reads %.1f ms (CPU /%d); "
                  "Loading... drawn %.1f ms; medians of %d" % (med(board) / med(plain), med(board), med(plain), rate,
                                                              med(loading), opens))
    finally:
        case.doCleanups()


def level_figures():
    case = harness()
    try:
        b = case.browser
        b.open(case.server.url + "?seed=3&autoplay=1")
        b.wait_started()
        # The built-in player plays on until it loses or goes to the menu: several levels.
        b.wait_for("PlovarinScores.posted >= 1", timeout=900)
        recorded = [line for line in b.dump()["log"] if "run record:" in line][0]
        record_bytes = int(recorded.split("(")[1].split(" ")[0])
        post_bytes = b.js("return PlovarinScores.lastRunPostBytes;")
        score, hits, result = case.stored("SELECT score, hits, result FROM runs")[0]
        levels = json.loads(result)["levels"]
        updates = json.loads(result)["updates"]
        whole = [lv for lv in levels if lv["outcome"] != "left"]
        # 5,400 updates are one level's 90 s of play (the run also holds menus, banners and reports).
        per_level = record_bytes * 5400 / updates
        print("record %d bytes compressed for %d updates (%d levels whole, %d shots, best %d, %d hits): "
              "%.0f bytes per 5,400 updates (a level's 90 s); post %d bytes of JSON; verified and ranked" %
              (record_bytes, updates, len(whole), sum(lv["shots"] for lv in levels), score, hits, per_level,
               post_bytes))
    finally:
        case.doCleanups()


def header_figures():
    sizes = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if self.path == "/v1/runs":
                sizes.append((len(self.raw_requestline) + len(self.headers.as_bytes()), len(body)))
            self.send_response(503)
            self.send_header("Retry-After", "60")
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"{}")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Handler, directory=browser.WEB_BUILD))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    case = harness()
    try:
        case.server.url = "http://127.0.0.1:%d/" % server.server_address[1]
        case.open_page()
        case.play_run([(150, 60)])
        end = time.monotonic() + 30
        while not sizes and time.monotonic() < end:
            time.sleep(0.1)
        print("a run's post from Chromium: request line and headers %d bytes, body %d bytes" % sizes[0])
    finally:
        case.doCleanups()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--opens", type=int, default=5)
    parser.add_argument("--no-level", action="store_true", help="leave out the built-in player's run (minutes)")
    options = parser.parse_args()
    board_figures(options.opens)
    header_figures()
    if not options.no_level:
        level_figures()


if __name__ == "__main__":
    main()

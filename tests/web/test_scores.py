"""The page's online boards against a real score server: the page served by the
suite's server with plovarin-scores behind it at /v1/ (one origin), both on
127.0.0.1, the server replaying every run with the native game. A phone's
screen and touches through the DevTools protocol, the page's own frames (no
stepping by hand: the server refuses a ranked run that holds more game time
than has passed since its ticket)."""
import os
import shutil
import sqlite3
import sys
import tempfile
import time
import unittest

import browser

# The score server runs in a folder of its own: its binary by its whole path.
os.environ.setdefault("PLOVARIN_SCORES", os.path.join(browser.ROOT, "build", "plovarin-scores"))
sys.path.insert(0, os.path.join(browser.ROOT, "tests", "server"))
from scores_support import ScoreServer, free_port  # noqa: E402

RESOURCES = os.environ.get("PLOVARIN_RESOURCES", os.path.join(browser.ROOT, "build", "Resources"))
# Where the panel's pictures go when asked (kept out of the tree), and another
# screen than the phone's to take them at ("960x640x1": CSS pixels and pixel ratio).
SHOTS = os.environ.get("PLOVARIN_SCORES_SHOTS")
SCREEN = tuple(int(n) for n in os.environ.get("PLOVARIN_SCORES_SCREEN", "%dx%dx%d" % browser.PHONE).split("x"))
QUEUED = r"/^run-.*\.json$/"
# The queued runs the browser's storage holds, as another tab would read them.
STORED_RUNS = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('plovarin-data');
open.onsuccess = () => {
  const keys = open.result.transaction('files', 'readonly').objectStore('files').getAllKeys();
  keys.onsuccess = () => { open.result.close(); done(keys.result.filter((n) => %s.test(n))); };
  keys.onerror = () => done(null);
};
open.onerror = () => done(null);
""" % QUEUED
# When the page heard the tap that opens the board, and each board panel opening after it.
WATCH_BOARD = """
Plovarin.boardTimes = [];
window.addEventListener('touchend', () => { Plovarin.boardTapAt = performance.now(); }, {capture: true, once: true});
if (!Plovarin.boardWatched) {
  Plovarin.boardWatched = true;
  const shown = Module.plovarinBoardShown;
  Module.plovarinBoardShown = (open, name) => {
    shown(open, name);
    if (open) requestAnimationFrame(() => Plovarin.boardTimes.push(performance.now() - Plovarin.boardTapAt));
  };
}
"""


def texts_of(node):
    found = [node["text"]] if "text" in node else []
    for child in node.get("children", []):
        found += texts_of(child)
    return found


def find_node(node, matches):
    if matches(node):
        return node
    for child in node.get("children", []):
        hit = find_node(child, matches)
        if hit:
            return hit
    return None


class ScoresOnThePage(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="plovarin-scores-page-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.port = free_port()
        self.store = os.path.join(self.tmp, "scores.db")
        self.scores = None
        self.start_scores()
        self.addCleanup(lambda: self.scores and self.scores.stop())
        self.server = browser.Server(scores="http://127.0.0.1:%d" % self.port)
        self.addCleanup(self.server.close)
        self.browser = browser.Browser()
        self.addCleanup(self.browser.close)
        self.browser.as_phone(*SCREEN)

    def start_scores(self):
        # The same port each time: the page's server forwards /v1/ to it.
        self.scores = ScoreServer(self.tmp, "sqlite:" + self.store, verifier=browser.NATIVE_BINARY,
                                  extra=["--resources", RESOURCES, "--listen", "127.0.0.1:%d" % self.port]).start()

    def stored(self, sql):
        with sqlite3.connect(self.store) as db:
            return db.execute(sql).fetchall()

    # --- the page ---------------------------------------------------------------------------

    def open_page(self):
        self.browser.open(self.server.url + "?seed=5")
        self.browser.wait_started()
        self.ratio = self.browser.js("return Plovarin.pixelRatio();")

    def dump(self):
        return self.browser.dump()

    def texts(self):
        return texts_of(self.dump()["scene"])

    def centre(self, matches, timeout=20):
        """The CSS-pixel centre of the first node that matches, once the page shows one."""
        end = time.monotonic() + timeout
        while True:
            node = find_node(self.dump()["scene"], matches)
            if node and node.get("visible", True):
                x, y, w, h = node["screen"]
                return (x + w / 2) / self.ratio, (y + h / 2) / self.ratio
            if time.monotonic() > end:
                raise AssertionError("nothing on the screen matches; texts: %r" % self.texts())
            time.sleep(0.1)

    def tap_frame(self, frame):
        self.browser.tap(*self.centre(lambda n: n.get("frame") == frame))

    def tap_text(self, text):
        self.browser.tap(*self.centre(lambda n: n.get("text") == text))

    def wait_text(self, matches, timeout=30):
        end = time.monotonic() + timeout
        while True:
            texts = self.texts()
            if any(matches(t) for t in texts):
                return texts
            if time.monotonic() > end:
                raise AssertionError("the screen never showed it: %r" % texts)
            time.sleep(0.05)

    def on_menu(self):
        self.centre(lambda n: n.get("frame") == "menu_Btn_DiemCao.png", timeout=30)
        time.sleep(0.7)  # the fade in is over

    def play_run(self, shots):
        """Play on the menu, the banner dropped, shots at the sky, then the pause
        panel's Menu: the run ends on the menu."""
        b = self.browser
        self.on_menu()
        self.tap_frame("menu_Btn_Play.png")
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).level === 0", timeout=20)
        time.sleep(0.8)
        b.tap(SCREEN[0] / 2, SCREEN[1] / 2)
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).isPlaying", timeout=20)
        for x, y in shots:
            b.tap(x, y)
            time.sleep(0.25)
        time.sleep(0.5)
        self.tap_frame("btn_Play2.png")  # the display's pause button
        time.sleep(1.2)  # the pause panel has slid in
        self.tap_frame("btn_Menu.png")
        self.on_menu()

    def queued_in_folder(self):
        return self.browser.js("return Module.FS.readdir('/data').filter((n) => %s.test(n));" % QUEUED)

    def queued_in_storage(self):
        return self.browser.driver.execute_async_script(STORED_RUNS)

    def open_board(self):
        self.browser.js(WATCH_BOARD)
        self.tap_frame("menu_Btn_DiemCao.png")

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            with open(os.path.join(SHOTS, name), "wb") as f:
                f.write(self.browser.screenshot_png())

    # --- the test ------------------------------------------------------------------------------

    def test_a_run_is_ranked_and_a_run_queued_offline_survives_a_reload_and_arrives_once(self):
        b = self.browser
        self.open_page()
        b.wait_for("JSON.parse(Plovarin.stateDump()).log.some((l) => l.includes('ticket for the next run'))")
        self.play_run([(150, 60), (300, 80), (500, 50), (700, 90)])
        b.wait_for("PlovarinScores.posted === 1", timeout=60)
        self.assertEqual(len(self.stored("SELECT ticket FROM runs")), 1, "verified and ranked")
        self.assertEqual(self.queued_in_folder(), [])
        self.assertEqual(self.queued_in_storage(), [], "out of the browser's storage once posted")

        # The board: "Loading..." first, then its top and the player's rank, on a phone's
        # slower CPU (a quarter of this machine's).
        b.cdp("Emulation.setCPUThrottlingRate", {"rate": 4})
        self.open_board()
        opened = self.wait_text(lambda t: t.startswith("You: #"))
        b.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
        self.assertIn("Best score", opened)
        self.assertTrue(any(t.startswith("You: #1 of 1, ") for t in opened), opened)
        self.assertTrue(any(t.startswith("1. ") for t in opened), opened)
        times = b.js("return Plovarin.boardTimes;")
        asked = [line for line in self.dump()["log"] if "online board" in line]
        print("\nboard after the tap: Loading... drawn %.1f ms, the board drawn %.1f ms (%s)" %
              (times[0], times[1], asked[-1] if asked else ""))
        self.shot("online-%dx%d.png" % SCREEN[:2])

        # The name field beside it: Backspace is the field's, not the game's Back.
        self.assertTrue(b.js("return !document.getElementById('name-bar').classList.contains('hidden');"))
        field = b.driver.find_element("id", "player-name")
        field.clear()
        field.send_keys("x" * 17 + "\n")
        b.wait_for("Plovarin.nameAnswer && !Plovarin.nameAnswer.ok")
        self.assertIn("longer than 16 characters", b.js("return document.getElementById('name-note').textContent;"))
        field.clear()
        field.send_keys("  Tess   the Henn\ue003\n")
        b.wait_for("Plovarin.nameAnswer.ok")
        self.assertEqual(b.js("return Plovarin.nameAnswer.name;"), "Tess the Hen")
        self.assertTrue(b.js("return Plovarin.boardShown;"), "typing left the board open")
        self.tap_text("Hits")
        self.wait_text(lambda t: t == "Targets hit")
        self.assertEqual(b.js("return document.getElementById('player-name').value;"), "Tess the Hen")
        self.assertTrue(b.js("return !document.getElementById('name-bar').classList.contains('hidden');"),
                        "the field stays through a switch of boards")
        self.tap_text("Close")
        b.wait_for("!Plovarin.boardShown && document.getElementById('name-bar').classList.contains('hidden')")

        # The server stops: the next run waits in the browser's storage, through a reload.
        self.scores.stop()
        self.play_run([(200, 70), (450, 60)])
        b.wait_for("Module.FS.readdir('/data').some((n) => %s.test(n))" % QUEUED)
        queued = self.queued_in_folder()
        self.assertEqual(len(queued), 1)
        end = time.monotonic() + 20
        while self.queued_in_storage() != queued and time.monotonic() < end:
            time.sleep(0.1)
        self.assertEqual(self.queued_in_storage(), queued)
        self.open_board()
        offline = self.wait_text(lambda t: t.startswith("Offline"))
        self.assertIn("Offline: the score server cannot be reached.", offline)
        self.assertIn("Your best on this device:", offline)
        self.shot("offline-%dx%d.png" % SCREEN[:2])
        self.tap_text("Close")

        self.open_page()
        self.assertEqual(self.queued_in_folder(), queued, "read back from the browser's storage")
        self.start_scores()
        b.wait_for("PlovarinScores.posted === 1", timeout=90)
        b.wait_for("Module.FS.readdir('/data').every((n) => !%s.test(n))" % QUEUED)
        self.assertEqual(self.queued_in_storage(), [])
        time.sleep(2)
        ranked = self.stored("SELECT ticket FROM runs")
        self.assertEqual(len(ranked) + len(self.stored("SELECT digest FROM unranked")), 2, "each run once")
        self.assertEqual(self.stored("SELECT name FROM names"), [("Tess the Hen",)])

    def test_of_two_tabs_holding_one_queued_run_one_posts_it(self):
        b = self.browser
        self.open_page()
        b.wait_for("JSON.parse(Plovarin.stateDump()).log.some((l) => l.includes('ticket for the next run'))")
        first = b.driver.current_window_handle
        self.scores.stop()
        self.play_run([(200, 70)])
        b.wait_for("Module.FS.readdir('/data').some((n) => %s.test(n))" % QUEUED)
        queued = self.queued_in_folder()
        end = time.monotonic() + 20
        while self.queued_in_storage() != queued and time.monotonic() < end:
            time.sleep(0.1)
        # A second tab of the same site reads the same queued run from the storage.
        b.driver.switch_to.new_window("window")
        second = b.driver.current_window_handle
        self.open_page()
        self.assertEqual(self.queued_in_folder(), queued)

        self.start_scores()
        counts = {}
        for tab in (second, first, second, first):
            b.driver.switch_to.window(tab)
            b.wait_for("Module.FS.readdir('/data').every((n) => !%s.test(n))" % QUEUED, timeout=90)
            counts[tab] = b.js("return [PlovarinScores.posted, PlovarinScores.postedElsewhere];")
        self.assertEqual(sorted(counts.values()), [[0, 1], [1, 0]], "one tab posted it, the other was told")
        self.assertEqual(self.queued_in_storage(), [])
        self.assertEqual(len(self.stored("SELECT ticket FROM runs")), 1)


if __name__ == "__main__":
    unittest.main()

"""The web game in headless Chromium: the same level as the headless binary,
records kept in the browser's storage, the page's life, its pictures and its
errors. Each test serves build-web/ on a loopback port of its own."""
import io
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import numpy
from PIL import Image

import browser

NATIVE_TIMEOUT = 120
ERROR_SHOWN = "return getComputedStyle(document.getElementById('error')).display !== 'none';"

# A first level, seed 4 (spring): the banner dropped, shots at the sky, a
# scroll by hand, more shots, a picture at 8 s; the run ends at 10 s.
LEVEL_SCRIPT = """\
1.0 tap 480 320
3.2 tap 300 250
3.7 tap 480 200
4.2 tap 620 300
5.0 down 500 400
5.05 move 450 400
5.1 move 380 400
5.15 move 300 400
5.2 up 300 400
6.0 tap 350 260
6.6 tap 520 180
7.2 tap 700 240
8.0 screenshot level.png
8.5 tap 420 330
"""
LEVEL_QUERY = "start-level=0&seed=4&size=960x640&quit-after=10"


def parse_touches(script):
    """The script's lines as (time, command, [numbers]) in file order."""
    lines = []
    for line in script.splitlines():
        parts = line.split("#")[0].split()
        if parts:
            lines.append((float(parts[0]), parts[1], parts[2:]))
    return lines


def run_native(args, cwd, timeout=NATIVE_TIMEOUT):
    return subprocess.run([browser.NATIVE_BINARY] + args, cwd=cwd, capture_output=True, text=True,
                          timeout=timeout)


def without_platform(dump):
    """The dump without what only says which host ran it: the log's lines of the
    platform (renderer, audio device, host's own words) differ by design."""
    dump = dict(dump)
    dump["log"] = [line for line in dump.get("log", [])
                   if not any(word in line for word in ("Renderer", "Audio", "host:", "main", "scores:"))]
    return dump


def decode_png(data):
    return numpy.asarray(Image.open(io.BytesIO(data)).convert("RGB"), dtype=numpy.int16)


class WebTestCase(unittest.TestCase):
    def setUp(self):
        self.server = browser.Server()
        self.addCleanup(self.server.close)
        self.browser = browser.Browser()
        self.addCleanup(self.browser.close)
        self.tmp = tempfile.mkdtemp(prefix="plovarin-web-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)

    def open(self, query, started=True):
        self.browser.open(self.server.url + "?" + query)
        if started:
            self.browser.wait_started()
            if "start-level" in query and "step=manual" not in query:
                self.browser.wait_level()


class LevelInTheBrowser(WebTestCase):
    def play_in_browser(self, script):
        """Plays the script's touches through the DevTools protocol, stepping by hand."""
        b = self.browser
        b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.open(LEVEL_QUERY + "&step=manual&dump=1")
        picture = None
        for when, command, numbers in parse_touches(script):
            b.js("Plovarin.stepUntil(arguments[0]);", when)
            x, y = (float(numbers[0]), float(numbers[1])) if len(numbers) >= 2 else (0, 0)
            if command == "tap":
                b.touch("touchStart", x, y)
                b.js("Plovarin.step(1);")
                b.touch("touchEnd", x, y)
            elif command == "down":
                b.touch("touchStart", x, y)
            elif command == "move":
                b.touch("touchMove", x, y)
            elif command == "up":
                b.touch("touchEnd", x, y)
            elif command == "screenshot":
                picture = b.screenshot_png()
        b.js("Plovarin.stepUntil(1e9);")
        b.wait_for("Plovarin.ended && Plovarin.dump")
        return json.loads(b.js("return Plovarin.dump;")), picture

    def test_touches_give_the_headless_dump_and_picture(self):
        with open(os.path.join(self.tmp, "level.txt"), "w") as f:
            f.write(LEVEL_SCRIPT)
        native = run_native(["--headless", "--start-level", "0", "--seed", "4", "--size", "960x640",
                             "--quit-after", "10", "--script", "level.txt", "--dump", "native.json",
                             "--data-dir", os.path.join(self.tmp, "data")], cwd=self.tmp)
        self.assertEqual(native.returncode, 0, native.stderr)
        with open(os.path.join(self.tmp, "native.json")) as f:
            expected = json.load(f)

        dump, picture = self.play_in_browser(LEVEL_SCRIPT)
        self.assertGreater(expected["game"]["numOfShots"], 0)
        for section in ("time", "frame", "scene", "game", "records", "settings", "host", "sounds"):
            self.assertEqual(dump[section], expected[section], "section %s differs" % section)
        self.assertEqual(without_platform(dump)["log"], without_platform(expected)["log"])

        with open(os.path.join(self.tmp, "level.png"), "rb") as f:
            headless = decode_png(f.read())
        shown = decode_png(picture)
        self.assertEqual(shown.shape, headless.shape)
        difference = numpy.abs(shown - headless)
        # WebGL filters and blends a little differently from the rasterizer
        # (measured: a mean of 0.2 of 255, 0.2 % of pixels off by more than 64,
        # along edges); a wrong frame or a layer shifted by a pixel is far more.
        self.assertLess(difference.mean(), 1.5)
        self.assertLess((difference.max(axis=2) > 64).mean(), 0.01)


# A first level, seed 1: the frog shot where it stands (one target hit),
# then Back and the pause panel's Menu, which leaves the level: the records
# are saved.
RECORD_SCRIPT = """\
1.0 tap 480 320
2.9 tap 650 515
3.0 tap 730 256
3.2 key back
4.2 tap 335 271
5.5 quit
"""


def query_text(text):
    return text.replace("%", "%25").replace("\n", "%0A").replace(" ", "%20")


class RecordsInBrowserStorage(WebTestCase):
    def test_records_survive_a_reload_and_a_hand_edit_reads_zero(self):
        b = self.browser
        self.open("start-level=0&seed=1&size=960x640&dump=1&script=" + query_text(RECORD_SCRIPT))
        b.wait_for("Plovarin.ended && Plovarin.dump")
        played = json.loads(b.js("return Plovarin.dump;"))
        self.assertEqual(played["records"]["maxChicken"], 1)
        self.assertIn("PlovarinCount", played["settings"])
        b.wait_for("Plovarin.persisted > 0")

        # A plain reload: the same browser profile, so the same storage.
        self.open("size=960x640")
        again = b.dump()
        self.assertEqual(again["records"], dict(played["records"], score=0))
        self.assertEqual(again["settings"], played["settings"])

        # The stored file edited by hand, the way a player would try it.
        edited = b.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const open = indexedDB.open('plovarin-data');
            open.onsuccess = () => {
              const db = open.result;
              const store = db.transaction('files', 'readwrite').objectStore('files');
              const get = store.get('settings.xml');
              get.onsuccess = () => {
                const entry = get.result;
                const text = new TextDecoder().decode(entry.contents);
                const changed = text.replace(/(key="PlovarinCount" type="[a-z]+">)([^<]*)/, '$1999');
                entry.contents = new TextEncoder().encode(changed);
                store.put(entry).onsuccess = () => done(changed !== text);
              };
              get.onerror = () => done(false);
            };
            open.onerror = () => done(false);
        """)
        self.assertTrue(edited)
        self.open("size=960x640")
        tampered = b.dump()
        self.assertEqual(tampered["settings"]["PlovarinCount"], 999)
        self.assertEqual(tampered["records"]["maxChicken"], 0)


# From the menu: Play, the banner, shots at the sky and a scroll by hand; the
# page's run ends at 12 s, closing the run in the middle of its level.
RUN_SCRIPT = """\
2.0 tap 480 380
3.0 tap 480 320
5.0 tap 300 250
5.5 tap 480 200
6.0 tap 620 300
7.0 down 500 400
7.05 move 450 401
7.1 move 380 402.5
7.15 move 300 404
7.2 up 300 404
8.0 tap 350 260
8.6 tap 520 180
9.2 tap 700 240
10.5 tap 420 330
"""


class RunRecordsInTheBrowser(WebTestCase):
    def play_and_verify(self, query, scale):
        """Plays RUN_SCRIPT's touches (its points scaled from a 960 x 640 screen to
        the page's) through the DevTools protocol, stepping by hand; verifies the
        run's record natively; returns the page's final game section and the
        verifier's result."""
        b = self.browser
        b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.open(query + "&run-seed=777&quit-after=12&step=manual&dump=1")
        for when, command, numbers in parse_touches(RUN_SCRIPT):
            b.js("Plovarin.stepUntil(arguments[0]);", when)
            x, y = float(numbers[0]) * scale[0], float(numbers[1]) * scale[1]
            if command == "tap":
                b.touch("touchStart", x, y)
                b.js("Plovarin.step(1);")
                b.touch("touchEnd", x, y)
            else:
                b.touch({"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[command], x, y)
        b.js("Plovarin.stepUntil(1e9);")
        b.wait_for("Plovarin.ended && Plovarin.dump")
        shown = json.loads(b.js("return Plovarin.dump;"))["game"]
        paths = b.js("return Plovarin.runRecords;")
        self.assertEqual(len(paths), 1)
        self.assertTrue(paths[0].startswith("/data/run-"), paths[0])
        record = bytes(b.js("return Array.from(Plovarin.readRunRecord(arguments[0]));", paths[0]))
        path = os.path.join(self.tmp, "browser.plvr")
        with open(path, "wb") as f:
            f.write(record)
        verified = run_native(["--verify-run", path], cwd=self.tmp)
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)
        return shown, json.loads(verified.stdout)

    def check_verified(self, shown, result):
        self.assertEqual(result["seed"], "777")
        self.assertTrue(result["seeded"])
        self.assertEqual(len(result["levels"]), 1)
        level = result["levels"][0]
        self.assertEqual(level["outcome"], "left")
        self.assertGreater(shown["numOfShots"], 5)
        self.assertEqual(level["shots"], shown["numOfShots"])
        self.assertEqual(level["score"], shown["score"])
        self.assertEqual(result["bestScore"], max(0, shown["score"]))

    def test_a_run_touched_in_the_browser_verifies_natively_to_what_the_page_showed(self):
        shown, result = self.play_and_verify("seed=4&size=960x640", (1, 1))
        self.check_verified(shown, result)

    def test_a_run_on_a_phone_screen_verifies_natively_to_what_the_page_showed(self):
        # A phone held sideways, three device pixels to the CSS pixel: the
        # fingers land between the canvas's pixels.
        self.browser.cdp("Emulation.setDeviceMetricsOverride",
                         {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True})
        shown, result = self.play_and_verify("seed=4", (844 / 960, 390 / 640))
        self.check_verified(shown, result)


class PageLife(WebTestCase):
    def game_state(self):
        return self.browser.dump().get("game") or {}

    def test_hidden_page_freezes_the_level_and_visible_resumes_it(self):
        b = self.browser
        b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.open("start-level=0&seed=4&size=960x640")
        b.wait_for("Plovarin.readStatus().time > 0.5")
        b.touch("touchStart", 480, 320)
        b.touch("touchEnd", 480, 320)
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).isPlaying")
        b.wait_for("JSON.parse(Plovarin.stateDump()).game.timeLeft < 90")

        b.js("""Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
                document.dispatchEvent(new Event('visibilitychange'));""")
        frozen = self.game_state()["timeLeft"]
        time.sleep(2.5)
        self.assertEqual(self.game_state()["timeLeft"], frozen)

        b.js("""Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
                document.dispatchEvent(new Event('visibilitychange'));""")
        b.wait_for("JSON.parse(Plovarin.stateDump()).game.timeLeft < %d" % frozen, timeout=10)

    def test_a_page_hidden_for_good_mid_level_keeps_the_levels_records(self):
        b = self.browser
        self.open("start-level=0&seed=2&size=960x640&autoplay=1")
        b.wait_for("(d => d.records.score > 0 && (d.game || {}).isPlaying)(JSON.parse(Plovarin.stateDump()))",
                   timeout=90)
        self.assertEqual(b.dump()["records"]["maxChicken"], 0, "nothing is saved before the page goes")
        persisted = b.js("return Plovarin.persisted;")
        # The tab closed: no frame runs between the event and the look at the records.
        kept = json.loads(b.js("""window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));
                                  return Plovarin.stateDump();"""))["records"]
        self.assertGreater(kept["maxChicken"], 0)
        self.assertEqual(kept["maxScore"], kept["score"])
        b.wait_for("Plovarin.persisted > %d" % persisted)

        # What the next visit finds in the browser's storage.
        self.open("size=960x640")
        again = b.dump()["records"]
        self.assertEqual((again["maxScore"], again["maxChicken"]), (kept["maxScore"], kept["maxChicken"]))

    def test_first_touch_unlocks_audio(self):
        b = self.browser
        b.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        self.open("size=960x640")
        b.wait_for("Plovarin.readStatus().time > 1.5")  # the menu, its music asked for
        before = b.status()
        self.assertFalse(before["audioUnlocked"])
        self.assertIn("background_huhn.mp3", [s["file"] for s in b.dump()["sounds"]])
        b.touch("touchStart", 20, 620)
        b.touch("touchEnd", 20, 620)
        b.wait_for("Plovarin.readStatus().audioUnlocked")
        self.assertEqual(b.js("return Plovarin.audioUnlockedBy;"), "touch")
        self.assertEqual(b.js("return Module.SDL2.audioContext.state;"), "running")

    def test_a_high_density_screen_is_drawn_at_its_device_pixels(self):
        # (CSS size, pixel ratio, drawing buffer): a page wider than 4096 CSS
        # pixels at ratio 2 is drawn at the largest buffer of its shape within
        # 8192 each way and 32 megapixels, and the browser scales it up.
        for css, ratio, buffer in [((800, 400), 2, (1600, 800)), ((5000, 600), 2, (8191, 983))]:
            with self.subTest(css=css):
                b = self.browser
                b.cdp("Emulation.setDeviceMetricsOverride",
                      {"width": css[0], "height": css[1], "deviceScaleFactor": ratio, "mobile": False})
                self.open("start-level=0&seed=4")
                b.wait_for("document.getElementById('canvas').width === %d" % buffer[0], timeout=10)
                canvas = b.js("const c = document.getElementById('canvas');"
                              "return [c.width, c.height, c.clientWidth, c.clientHeight];")
                self.assertEqual(canvas, list(buffer) + list(css))
                # The level's window is the drawing buffer: the scroll view spans it.
                self.assertEqual([round(v) for v in box_of_class(b.dump(), "ScrollView")[2:]], list(buffer))

    def test_portrait_shows_the_turn_picture_and_landscape_removes_it(self):
        b = self.browser
        self.open("")
        shown = "getComputedStyle(document.getElementById('turn')).display !== 'none'"
        self.assertFalse(b.js("return " + shown))
        b.set_viewport(400, 800, mobile=True)
        b.wait_for(shown, timeout=5)
        png = decode_png(b.screenshot_png())
        self.assertEqual(png.shape[:2], (800, 400))
        b.set_viewport(800, 400, mobile=True)
        b.wait_for("!(" + shown + ")", timeout=5)


def find_node(dump, matches):
    """The first node of the dump's scene, depth first, for which matches(node) holds."""
    def walk(node):
        if matches(node):
            return node
        for child in node.get("children", []):
            found = walk(child)
            if found:
                return found
        return None
    return walk(dump["scene"])


def box_of_class(dump, cls):
    """The screen box of the first node of class cls."""
    return find_node(dump, lambda node: node.get("class") == cls)["screen"]


def centre_of(dump, frame):
    """The window-pixel centre of the node showing frame."""
    x, y, w, h = find_node(dump, lambda node: node.get("frame") == frame)["screen"]
    return x + w / 2, y + h / 2


class WebHostOnTheMenu(WebTestCase):
    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.cdp("Input.dispatchMouseEvent",
                             {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def escape(self):
        for kind in ("keyDown", "keyUp"):
            self.browser.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                        "windowsVirtualKeyCode": 27})

    def test_the_mouse_shows_the_local_board_and_back_keeps_the_page(self):
        # A site without a score server: the game's own panel shows the board kept here.
        b = self.browser
        self.open("size=960x640")
        b.wait_for("Plovarin.readStatus().time > 2.5")  # the splash and the fade to the menu are over
        b.wait_for("JSON.parse(Plovarin.stateDump()).log.some(l => l.includes('no score server here'))")
        self.click(*centre_of(b.dump(), "menu_Btn_DiemCao.png"))
        board = "JSON.stringify(JSON.parse(Plovarin.stateDump()).scene).includes('\"Best score: 0\"')"
        b.wait_for(board, timeout=10)
        self.assertTrue(b.js("return document.getElementById('name-bar').classList.contains('hidden');"),
                        "the local board carries no name")
        self.escape()  # closes the board
        b.wait_for("!(" + board + ")", timeout=10)

        self.escape()
        b.wait_for("JSON.parse(Plovarin.stateDump()).host.filter(c => c.method === 'clickBackOnMenuScene')"
                   ".length === 2", timeout=10)
        methods = [call["method"] for call in b.dump()["host"]]
        self.assertIn("showLeaderboard", methods)
        self.assertIn("updateTopScoreLeaderboard", methods)
        self.assertFalse(b.status()["ended"])


class PageErrors(WebTestCase):
    def test_bad_query_values_give_the_desktop_errors_on_the_page(self):
        script = "0.5 tap 100\n"
        with open(os.path.join(self.tmp, "script"), "w") as f:
            f.write(script)
        cases = [  # (query, the desktop binary's arguments for the same input)
            ("script=" + query_text(script), ["--script", "script"]),
            ("seed=abc", ["--seed=abc"]),
            ("size=wide", ["--size=wide"]),
            ("start-level=-3", ["--start-level=-3"]),
        ]
        for query, native_args in cases:
            with self.subTest(query=query):
                native = run_native(["--headless"] + native_args, cwd=self.tmp)
                self.assertEqual(native.returncode, 2)
                expected = native.stderr.strip()
                self.open(query, started=False)
                self.browser.wait_for("Plovarin.errorText")
                self.assertEqual("plovarin: " + self.browser.js("return Plovarin.errorText;"), expected)
                self.assertTrue(self.browser.js(ERROR_SHOWN))

    def test_a_browser_without_webgl_still_plays_in_software(self):
        bare = browser.Browser(extra_flags=["--disable-webgl", "--disable-3d-apis"])
        self.addCleanup(bare.close)
        bare.open(self.server.url + "?size=960x640")
        bare.wait_started()
        bare.wait_for("Plovarin.readStatus().browserFrames > 10")
        self.assertFalse(bare.js(ERROR_SHOWN))
        self.assertTrue(any("no WebGL" in line and "software" in line for line in bare.js("return Plovarin.log;")))

    def test_names_that_are_no_option_are_left_out(self):
        self.open("size=960x640&utm_source=chat&fbclid=x1")
        self.assertEqual(self.browser.js("return Plovarin.ignoredParameters;"), ["utm_source", "fbclid"])

    def test_missing_resources_give_the_page_message(self):
        folder = os.path.join(self.tmp, "site")
        shutil.copytree(browser.WEB_BUILD, folder, ignore=shutil.ignore_patterns("plovarin-menu.data", "deps", "*.o",
                                                                                   "CMakeFiles", "platform",
                                                                                   "engine", "Classes"))
        server = browser.Server(folder)
        self.addCleanup(server.close)
        self.browser.open(server.url)
        self.browser.wait_for("Plovarin.errorText")
        self.assertIn("could not be loaded", self.browser.js("return Plovarin.errorText;"))
        self.assertTrue(self.browser.js(ERROR_SHOWN))


if __name__ == "__main__":
    unittest.main()

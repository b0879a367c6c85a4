"""The web game as a phone meets it: 844x390 CSS pixels at DPR 3, touch
events from the DevTools protocol, an Android user agent, Chromium's
default autoplay policy. Sound and full screen on the first tap, the
safe area, the upright hold, the phone's Back, two fingers."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import browser

W, H, RATIO = browser.PHONE
# The drawing buffer's pixels per CSS pixel: the device's 3, capped at 2.
BUFFER = 2
CENTRE = (W / 2, H / 2)
# A landscape notch on the left, rounded corners on the right, a home bar below.
INSETS = {"left": 59, "right": 47, "top": 0, "bottom": 21}
SHOT_SOUNDS = ("Shoot", "ShootMiss")


class PhoneTestCase(unittest.TestCase):
    def setUp(self):
        self.server = browser.Server()
        self.addCleanup(self.server.close)
        self.browser = browser.Browser(W, H)
        self.addCleanup(self.browser.close)
        self.browser.as_phone()

    def open(self, query):
        self.browser.open(self.server.url + "?" + query)
        self.browser.wait_started()
        if "start-level" in query and "step=manual" not in query:
            self.browser.wait_level()

    def game(self):
        return self.browser.dump().get("game") or {}

    def start_playing(self):
        """A first level on the whole phone, its first tap given, play begun."""
        b = self.browser
        self.open("start-level=0&seed=4")
        b.wait_for("Plovarin.readStatus().time > 0.5")
        b.tap(*CENTRE)
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).isPlaying")


def find_node(dump, matches):
    def walk(node):
        if matches(node):
            return node
        for child in node.get("children", []):
            found = walk(child)
            if found:
                return found
        return None
    return walk(dump["scene"])


def children_of(dump, cls):
    return find_node(dump, lambda n: n.get("class") == cls).get("children", [])


class SoundAndScreenOnTheFirstTap(PhoneTestCase):
    def test_a_tap_runs_the_audio_takes_the_screen_and_the_first_shot_is_heard(self):
        b = self.browser
        self.open("start-level=0&seed=4")
        b.wait_for("Plovarin.readStatus().time > 0.5")
        self.assertEqual(b.js("return Module.SDL2.audioContext.state;"), "suspended")
        self.assertFalse(b.status()["audioUnlocked"])

        # A touch that has come down is no user activation yet: nothing may claim sound.
        b.touch("touchStart", *CENTRE)
        time.sleep(0.3)
        self.assertEqual(b.js("return Module.SDL2.audioContext.state;"), "suspended")
        self.assertFalse(b.status()["audioUnlocked"])
        b.touch("touchEnd", *CENTRE)
        b.wait_for("Plovarin.readStatus().audioUnlocked", timeout=10)
        self.assertEqual(b.js("return Module.SDL2.audioContext.state;"), "running")
        self.assertEqual(b.js("return Plovarin.audioUnlockedBy;"), "touch")
        b.wait_for("!!document.fullscreenElement", timeout=10)

        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).isPlaying")
        heard = b.status()["effectsHeard"]
        shot_at = b.status()["time"]
        b.tap(W * 0.3, H * 0.3)  # the sky: a hit or a miss, both are heard
        b.wait_for("JSON.parse(Plovarin.stateDump()).game.numOfShots === 1", timeout=10)
        dump = b.dump()
        shots = [s for s in dump["sounds"] if s["time"] >= shot_at and s["file"].startswith(SHOT_SOUNDS)]
        self.assertTrue(shots, "the journal has no shot: %r" % dump["sounds"][-5:])
        status = b.status()
        self.assertGreater(status["effectsHeard"], heard, "the shot went to the journal but not to the speaker")
        self.assertEqual(b.js("return Module.SDL2.audioContext.state;"), "running")


class TheScreenOfAPhone(PhoneTestCase):
    def test_the_landscape_fills_the_screen_and_the_display_stays_inside_the_safe_area(self):
        b = self.browser
        b.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": INSETS})
        self.open("start-level=0&seed=4")
        canvas = b.js("const c = document.getElementById('canvas'), v = visualViewport;"
                      "return [c.width, c.height, c.clientWidth, c.clientHeight, v.width, v.height];")
        self.assertEqual(canvas, [W * BUFFER, H * BUFFER, W, H, W, H])
        dump = b.dump()
        self.assertEqual(find_node(dump, lambda n: n.get("class") == "ScrollView")["screen"],
                         [0, 0, W * BUFFER, H * BUFFER])

        left, right = INSETS["left"] * BUFFER, (W - INSETS["right"]) * BUFFER
        bottom = (H - INSETS["bottom"]) * BUFFER
        hud = [n for n in children_of(dump, "GameScene")
               if n.get("class") in ("Label", "ButtonReload", "Button", "Bullet") and n.get("visible", True)
               and n.get("text") != "Tap to start"]
        self.assertGreaterEqual(len(hud), 12)  # clock, score, two buttons, eight shells
        for node in hud:
            x, y, w, h = node["screen"]
            with self.subTest(node=node.get("class"), frame=node.get("frame")):
                self.assertGreaterEqual(x, left)
                self.assertLessEqual(x + w, right)
                self.assertLessEqual(y + h, bottom)

    def test_upright_holds_the_clock_and_turning_back_runs_it(self):
        b = self.browser
        self.start_playing()
        b.wait_for("JSON.parse(Plovarin.stateDump()).game.timeLeft < 90", timeout=10)
        b.as_phone(H, W)
        b.wait_for("Plovarin.inBackground", timeout=5)
        held = self.game()["timeLeft"]
        frame = b.status()["frame"]
        time.sleep(2.5)
        self.assertEqual(self.game()["timeLeft"], held)
        self.assertEqual(b.status()["frame"], frame, "the level stepped while upright")
        b.as_phone(W, H)
        b.wait_for("!Plovarin.inBackground", timeout=5)
        b.wait_for("JSON.parse(Plovarin.stateDump()).game.timeLeft < %d" % held, timeout=10)

    def test_back_from_history_pauses_the_level_and_keeps_the_page(self):
        b = self.browser
        self.start_playing()
        address, entries = b.js("return [location.href, history.length];")
        b.js("history.back();")
        b.wait_for("Plovarin.backPresses === 1", timeout=10)
        b.wait_for("!JSON.parse(Plovarin.stateDump()).game.isPlaying", timeout=10)
        self.assertEqual(b.js("return [location.href, history.length];"), [address, entries])
        # And again: the entry the page keeps is back on top.
        b.js("history.back();")
        b.wait_for("Plovarin.backPresses === 2", timeout=10)
        self.assertFalse(b.status()["ended"])


class TwoFingers(PhoneTestCase):
    def test_a_drag_follows_its_finger_while_another_finger_shoots(self):
        b = self.browser
        self.open("start-level=0&seed=4&step=manual")
        b.js("Plovarin.stepUntil(0.5);")
        b.touch("touchStart", *CENTRE)
        b.js("Plovarin.step(1);")
        b.touch("touchEnd", *CENTRE)
        b.js("Plovarin.stepUntil(3.2);")
        self.assertTrue(self.game()["isPlaying"])

        def landscape_x():
            # In drawing-buffer pixels; the position, not the screen box, which a shot's shake moves.
            return children_of(b.dump(), "ScrollView")[0]["position"][0] * H * BUFFER / 640

        start = landscape_x()
        x, y = 600.0, 250.0
        b.fingers("touchStart", [(0, x, y)])
        b.js("Plovarin.step(1);")
        for _ in range(10):
            x -= 10
            b.fingers("touchMove", [(0, x, y)])
            b.js("Plovarin.step(1);")
        # The second finger taps the sky while the first holds the drag.
        b.fingers("touchStart", [(0, x, y), (1, 250, 70)])
        b.js("Plovarin.step(1);")
        b.fingers("touchMove", [(0, x, y)])  # the second finger lifts
        b.js("Plovarin.step(1);")
        self.assertAlmostEqual(landscape_x() - start, -100 * BUFFER, delta=1)
        for _ in range(10):
            x -= 10
            b.fingers("touchMove", [(0, x, y)])
            b.js("Plovarin.step(1);")
        b.js("Plovarin.step(20);")  # the finger rests: no fling
        b.fingers("touchEnd", [])
        b.js("Plovarin.step(30);")
        self.assertAlmostEqual(landscape_x() - start, -200 * BUFFER, delta=1)
        self.assertEqual(self.game()["numOfShots"], 1, "the second finger's tap is a shot, the drag none")


def kept_files():
    """The files the built service worker keeps, from its own list."""
    with open(os.path.join(browser.WEB_BUILD, "plovarin-sw.js")) as f:
        return json.loads(re.search(r"const FILES = (\[.*?\]);", f.read()).group(1))


def copy_site(folder):
    """The site as a web host has it: the kept files and the worker, nothing else,
    put there an hour ago. (The server answers a check of a file unchanged since
    a time to the second: an update written in the second the worker was first
    fetched in would be "not modified", and the browser would never see it.)"""
    then = time.time() - 3600
    for name in kept_files() + ["plovarin-sw.js"]:
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        shutil.copy(os.path.join(browser.WEB_BUILD, name), os.path.join(folder, name))
        os.utime(os.path.join(folder, name), (then, then))


# What the page reads back from its own kept copy: {version: {file: bytes' length}}.
KEPT = """
const done = arguments[arguments.length - 1];
(async () => {
  const out = {};
  for (const key of await caches.keys()) {
    const cache = await caches.open(key);
    out[key] = {};
    for (const request of await cache.keys())
      out[key][new URL(request.url).pathname.slice(1)] = (await (await cache.match(request)).arrayBuffer()).byteLength;
  }
  return out;
})().then(done, (e) => done('error: ' + e));
"""


class InstalledAndOffline(PhoneTestCase):
    def setUp(self):
        super().setUp()
        self.site = tempfile.mkdtemp(prefix="plovarin-site-")
        self.addCleanup(shutil.rmtree, self.site, True)
        copy_site(self.site)
        self.server.close()
        self.server = browser.Server(self.site)
        self.addCleanup(self.server.close)

    def visit_and_keep(self):
        """A first visit, until the worker runs the page with the whole site kept."""
        b = self.browser
        self.open("")
        b.wait_for("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'")
        kept = b.driver.execute_async_script(KEPT)
        self.assertEqual(len(kept), 1, kept)
        return kept

    def test_installable_with_the_games_icons_and_storage_asked_to_persist(self):
        b = self.browser
        self.visit_and_keep()
        self.assertEqual(b.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = b.cdp("Page.getAppManifest")
        self.assertEqual(manifest.get("errors"), [])
        parsed = json.loads(manifest["data"])
        self.assertEqual((parsed["display"], parsed["orientation"]), ("fullscreen", "landscape"))
        self.assertEqual(sorted((i["sizes"], i["purpose"]) for i in parsed["icons"]),
                         [("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")])
        for name, kind in [("favicon.ico", "image/x-icon"), ("apple-touch-icon.png", "image/png"),
                           ("icons/icon-maskable-512.png", "image/png")]:
            with self.subTest(name=name):
                got = b.driver.execute_async_script(
                    "const done = arguments[1]; fetch(arguments[0]).then(r => done([r.status, "
                    "r.headers.get('content-type')]), e => done(String(e)));", "/" + name)
                self.assertEqual(got, [200, kind])
        b.wait_for("Plovarin.storagePersisted !== undefined", timeout=10)

    def test_a_second_visit_with_the_network_off_plays_a_level(self):
        b = self.browser
        kept = self.visit_and_keep()
        self.assertEqual(sorted(next(iter(kept.values()))), sorted(kept_files()))
        self.server.close()
        b.cdp("Network.enable")
        b.cdp("Network.emulateNetworkConditions",
              {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        self.open("start-level=0&seed=4&autoplay=1&quit-after=8&dump=1")
        b.wait_for("Plovarin.ended && Plovarin.dump", timeout=60)
        dump = json.loads(b.js("return Plovarin.dump;"))
        self.assertGreater(dump["game"]["numOfShots"], 0)
        self.assertEqual(b.js("return Plovarin.errorText;"), "")

    def test_an_update_replaces_the_kept_copy_whole(self):
        b = self.browser
        before = self.visit_and_keep()
        # A new build on the server: a page script and a picture changed, the worker re-stamped.
        for name, extra in [("plovarin-page.js", b"\n// a later build\n"), ("turn-device.svg", b"\n<!-- later -->\n")]:
            with open(os.path.join(self.site, name), "ab") as f:
                f.write(extra)
        stamp = subprocess.run(
            ["/usr/bin/python3", os.path.join(browser.ROOT, "tools", "web", "stamp-worker.py"), "--dir", self.site,
             "--template", os.path.join(browser.ROOT, "platform", "web", "plovarin-sw.js"),
             "--out", os.path.join(self.site, "plovarin-sw.js")] + kept_files(), capture_output=True, text=True)
        self.assertEqual(stamp.returncode, 0, stamp.stderr)

        # A plain page of the site looks for the update and lets the new version in, as
        # the game's page does when it goes. (While the game draws its frames, Chromium
        # here starts the update's fetch of the worker a minute after the game's page
        # loaded, however often it is asked.) The worker leaves that page to the site.
        with open(os.path.join(self.site, "blank.html"), "w") as f:
            f.write("<!doctype html><title>blank</title>")
        b.open(self.server.url + "blank.html")
        self.assertEqual(b.js("return [document.title, !!window.Plovarin];"), ["blank", False])
        b.js("""
            window.updateFound = null;
            navigator.serviceWorker.getRegistration().then(async (r) => {
              try { await r.update(); } catch (e) { /* the navigation's own check is under way */ }
              for (let i = 0; i < 3000 && !r.waiting; i++) {
                if (!r.installing && i % 100 === 99) r.update().catch(() => {});
                await new Promise((ok) => setTimeout(ok, 50));
              }
              if (!r.waiting) return (window.updateFound = 'none');
              // Asked until it took over: a message still on its way when the page
              // that sent it goes is not always delivered.
              const fresh = r.waiting;
              for (let i = 0; i < 100 && fresh.state !== 'activated'; i++) {
                if (fresh.state === 'installed') fresh.postMessage('take-over');
                await new Promise((ok) => setTimeout(ok, 200));
              }
              window.updateFound = fresh.state;
            }, (e) => { window.updateFound = String(e); });""")
        self.assertEqual(b.wait_for("window.updateFound", timeout=180), "activated")
        self.open("")
        b.wait_for("navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'")
        end = time.monotonic() + 30
        while True:
            after = b.driver.execute_async_script(KEPT)
            if (len(after) == 1 and list(after) != list(before)) or time.monotonic() > end:
                break
            time.sleep(0.2)
        self.assertEqual(len(after), 1, after)
        self.assertNotEqual(list(after), list(before), "the old copy is still the one kept")
        files = next(iter(after.values()))
        for name in kept_files():
            self.assertEqual(files[name], os.path.getsize(os.path.join(self.site, name)), name)


if __name__ == "__main__":
    unittest.main()

"""The web game as a phone meets it: 844x390 CSS pixels at DPR 3, touch
events from the DevTools protocol, an Android user agent, Chromium's
default autoplay policy. Sound and full screen on the first tap, the
safe area, the upright hold, the phone's Back, two fingers."""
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


if __name__ == "__main__":
    unittest.main()

"""The page's load in two steps, on a phone: the first package alone shows the
splash and the menu; a level asked for before the level's files are in waits
with its bar and then plays; a failed fetch of them is said on the page and
tried again. The server is the page's own (tools/web/serve.py's handler) on
a loopback port, holding the level's package back or refusing it."""
import functools
import importlib.util
import json
import os
import sys
import threading
import unittest

import browser

LEVEL_PACKAGE = "/plovarin-level.data"
W, H = browser.PHONE[0], browser.PHONE[1]
# The menu's Play button (480, 260 in the 960x640 design, exact fit), in CSS pixels.
PLAY = (480 * W / 960, (640 - 260) * H / 640)

_spec = importlib.util.spec_from_file_location("serve", os.path.join(browser.ROOT, "tools", "web", "serve.py"))
serve = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serve)


class QuietServer(serve.Server):
    def handle_error(self, request, client_address):
        # A browser closed mid-download is the end of a test, not a fault.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


class HeldBackServer:
    """The built site on 127.0.0.1, whose level package (or held) waits
    until released and answers 404 to its first `refusals` requests."""

    def __init__(self, refusals=0, held=LEVEL_PACKAGE):
        self.released = threading.Event()
        self.refusals = refusals
        self.requests = 0
        outer = self

        class Handler(serve.Handler):
            def do_GET(self):
                if self.path.split("?")[0] == held:
                    outer.requests += 1
                    if outer.refusals > 0:
                        outer.refusals -= 1
                        self.send_error(404)
                        return
                    outer.released.wait(browser.PAGE_TIMEOUT)
                return super().do_GET()

        self.httpd = QuietServer(("127.0.0.1", 0), functools.partial(Handler, directory=browser.WEB_BUILD))
        self.httpd.quiet, self.httpd.scores, self.httpd.gzip = True, None, False
        self.httpd.cache, self.httpd.lock = {}, threading.Lock()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.released.set()
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join(10)


def scene_has(name):
    return "Plovarin.stateDump().includes('\"%s\"')" % name


def missing_frames(b):
    return [line for line in json.loads(b.js("return Plovarin.stateDump();")).get("log", [])
            if "not found" in str(line)]


class TwoStepLoad(unittest.TestCase):
    def start(self, query, refusals=0):
        self.server = HeldBackServer(refusals)
        self.addCleanup(self.server.close)
        self.browser = browser.Browser(W, H)
        self.addCleanup(self.browser.close)
        self.browser.as_phone()
        # Without the service worker, whose own copy of the site would be
        # requests of the level's package too.
        self.browser.open(self.server.url + "?offline=0&" + query)
        self.browser.wait_started()
        return self.browser

    def wait_then_play(self, how, query):
        b = self.start(query)
        if how == "play":
            # The first package alone: the splash, then the whole menu.
            b.wait_for(scene_has("SplashScene"))
            b.wait_for(scene_has("MenuScene"), timeout=30)
            self.assertFalse(b.status()["levelFilesReady"])
            # Past the fade into the menu, which takes no touch.
            b.wait_for("Plovarin.readStatus().time > %f" % (b.status()["time"] + 0.8))
            b.tap(*PLAY)
        b.wait_for(scene_has("LevelWait"))
        time_waiting = b.status()["time"]
        b.wait_for("Plovarin.readStatus().time > %f" % (time_waiting + 1.0))
        self.assertFalse(b.js("return " + scene_has("GameScene")), "no level without its files")

        self.server.released.set()
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).level === 0", timeout=30)
        b.wait_for("!(" + scene_has("LevelWait") + ")")
        self.assertEqual(missing_frames(b), [])
        self.assertEqual(b.js("return Plovarin.errorText;"), "")
        self.assertEqual(self.server.requests, 1)
        # It plays: the first tap drops the banner, and play begins.
        b.wait_for("Plovarin.readStatus().time > %f" % (b.status()["time"] + 0.5))
        b.tap(W / 2, H / 2)
        b.wait_for("(JSON.parse(Plovarin.stateDump()).game || {}).isPlaying", timeout=30)

    def test_play_before_the_level_files_waits_and_then_plays(self):
        self.wait_then_play("play", "seed=4")

    def test_a_level_started_at_once_waits_for_its_files_and_then_plays(self):
        self.wait_then_play("start-level", "seed=4&start-level=0")

    def test_a_failed_fetch_is_said_on_the_page_and_tried_again(self):
        b = self.start("seed=4", refusals=1)
        self.server.released.set()
        note = b.wait_for("Plovarin.levelFilesError")
        self.assertIn("could not be loaded", note)
        self.assertIn("404", note)
        self.assertTrue(b.js("return !document.getElementById('files-note').classList.contains('hidden');"))
        self.assertFalse(b.status()["levelFilesReady"])
        # Tried again by itself (2 s later): in, and the note gone.
        b.wait_for("Plovarin.readStatus().levelFilesReady", timeout=30)
        self.assertEqual(self.server.requests, 2)
        self.assertTrue(b.js("return document.getElementById('files-note').classList.contains('hidden');"))
        b.wait_for(scene_has("MenuScene"), timeout=30)
        self.assertEqual(missing_frames(b), [])


if __name__ == "__main__":
    unittest.main()

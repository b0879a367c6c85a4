"""The one run loop on a real page's clock: a page whose main thread stalls
catches the game up with the updates it owes in one browser frame, and lets
go of a stall longer than a second instead of racing through it. The same
rules are tested on a fake clock in the native suite (RunLoopTest)."""
import time
import unittest

from test_web import WebTestCase

BUSY = "const until = performance.now() + arguments[0]; while (performance.now() < until) {}"


class PacingOnAPage(WebTestCase):
    def stall(self, ms):
        """Holds the page's main thread for ms, as a slow frame would; returns the game's
        time and the wall clock's (seconds) before it and a little after it."""
        b = self.browser
        before = b.js("return [Plovarin.readStatus().time, performance.now() / 1000];")
        b.js(BUSY, ms)
        b.wait_for("Plovarin.readStatus().browserFrames > %d" % (b.status()["browserFrames"] + 10))
        after = b.js("return [Plovarin.readStatus().time, performance.now() / 1000];")
        return before, after

    def test_a_stall_is_caught_up_to_a_second_and_no_more(self):
        self.open("start-level=0&seed=4&size=960x640")
        b = self.browser
        b.wait_for("Plovarin.readStatus().time > 1")
        self.stall(500)
        # Half a second owed: some 30 updates in one browser frame, then one picture.
        self.assertGreaterEqual(b.status()["mostUpdatesInAFrame"], 25)

        (game0, wall0), (game1, wall1) = self.stall(3000)
        # Of three seconds held, one is caught up and two are let go: the game
        # falls behind the wall clock by about two seconds (more on a busy machine,
        # never less).
        self.assertLessEqual(b.status()["mostUpdatesInAFrame"], 61)
        self.assertGreater((wall1 - wall0) - (game1 - game0), 1.7)
        self.assertLess(game1 - game0, wall1 - wall0)


if __name__ == "__main__":
    unittest.main()

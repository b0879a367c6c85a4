"""The game's own score client against a real score server on loopback: the desktop binary
(headless, and in a window under xvfb-run) posts its runs through the outbox in its data folder, the server replays them with
the game itself, and a run whose post a SIGKILL cut off arrives once after a restart."""
import json
import os
import re
import shutil
import socket
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scores_support import Folder, ScoreServer  # noqa: E402

GAME = os.environ.get("PLOVARIN_GAME", "build/plovarin")
RESOURCES = os.environ.get("PLOVARIN_RESOURCES", "build/Resources")
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop", "lsan-suppressions.txt")

# Headless game time runs as fast as the CPU allows: the stalls hold real time so that the
# ticket arrives before Play, and so that the run holds no more game time than has passed
# since its ticket was issued (the server refuses a ranked run that does).
LEVEL_SCRIPT = """0.5 stall 1
1.7 tap 480 380
2.5 tap 480 320
5 tap 300 300
6 tap 500 250
7 tap 600 350
9 stall 10
9.5 quit
"""


# In a window the clock is real: no stalls are needed.
WINDOW_SCRIPT = """1.7 tap 480 380
2.5 tap 480 320
5 tap 300 300
6 tap 500 250
7 tap 600 350
8 quit
"""


def modes():
    """Headless always; a real window under a virtual X server where xvfb-run is installed."""
    return ["headless"] + (["window"] if shutil.which("xvfb-run") else [])


def wait_for(what, seconds, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if what():
            return True
        time.sleep(step)
    return False


class ClientCase(unittest.TestCase):
    def setUp(self):
        self.folder_context = Folder()
        self.folder = self.folder_context.__enter__()
        self.data = os.path.join(self.folder, "data")
        self.outbox = os.path.join(self.data, "outbox")
        for name, text in (("level.txt", LEVEL_SCRIPT), ("window.txt", WINDOW_SCRIPT)):
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(text)
        self.scores = ScoreServer(self.folder, "sqlite:" + os.path.join(self.folder, "scores.db"), verifier=GAME,
                                  extra=["--resources", RESOURCES]).start()
        self.games = []

    def tearDown(self):
        for game in self.games:
            if game.poll() is None:
                if game.pid_file and os.path.exists(game.pid_file):
                    with open(game.pid_file) as f:
                        try:
                            os.kill(int(f.read()), signal.SIGKILL)
                        except (ProcessLookupError, ValueError):
                            pass
                game.kill()
                game.wait(10)
        if self.scores.process and self.scores.process.poll() is None:
            os.kill(self.scores.process.pid, signal.SIGCONT)
        self.scores.stop()
        self.folder_context.__exit__(None, None, None)

    def game(self, *args, script="level.txt", mode="headless"):
        """The game, headless or in a window under xvfb-run; `pid` is the game's own process."""
        n = len(self.games)
        log = open(os.path.join(self.folder, "game-%d.log" % n), "w")
        command = [GAME, "--resources", RESOURCES, "--data-dir", self.data, "--verbose", "--mute",
                   "--scores-url", "http://127.0.0.1:%d" % self.scores.port]
        if mode == "window":
            pid_file = os.path.join(self.folder, "game-%d.pid" % n)
            command = ["xvfb-run", "-a", "sh", "-c", 'echo $$ > "$0"; exec "$@"', pid_file] + command
            command += ["--script", os.path.join(self.folder, "window.txt" if script == "level.txt" else script)]
        else:
            command += ["--headless", "--script", os.path.join(self.folder, script)]
        env = dict(os.environ)
        if mode == "window":
            # Leak-checked builds: what the window's system libraries keep is not ours.
            lsan = env.get("LSAN_OPTIONS")
            env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "suppressions=" + LSAN_SUPPRESSIONS
        process = subprocess.Popen(command + list(args), stdout=subprocess.DEVNULL, stderr=log, env=env)
        log.close()
        process.log_path = log.name
        process.pid_file = pid_file if mode == "window" else None
        self.games.append(process)
        return process

    def kill_game(self, process):
        """SIGKILL to the game itself (under xvfb-run, not to the wrapper)."""
        pid = process.pid
        if process.pid_file:
            self.assertTrue(wait_for(lambda: os.path.exists(process.pid_file), 10))
            with open(process.pid_file) as f:
                pid = int(f.read())
        os.kill(pid, signal.SIGKILL)
        process.wait(20)

    def game_log(self, process):
        with open(process.log_path, errors="replace") as f:
            return f.read()

    def waiting(self):
        return sorted(n for n in os.listdir(self.outbox) if n.endswith(".json")) if os.path.isdir(self.outbox) else []

    def player(self):
        with open(os.path.join(self.data, "player.txt")) as f:
            return dict(line.rstrip("\n").split(" ", 1) for line in f)

    def ranked_runs(self):
        return self.scores.read_log().count("run ranked:")

    def test_a_played_run_is_posted_verified_and_ranked_under_the_players_name(self):
        for mode in modes():
            with self.subTest(mode):
                self.data = os.path.join(self.folder, "data-" + mode)
                self.outbox = os.path.join(self.data, "outbox")
                before = self.ranked_runs()
                game = self.game("--player-name", "  Tess   the  Hen ", mode=mode)
                self.assertEqual(game.wait(90), 0, self.game_log(game))
                self.assertIn("ranked", self.game_log(game))
                self.assertEqual(self.waiting(), [], "the run left the outbox once the server took it")
                self.assertEqual(self.ranked_runs(), before + 1, self.scores.read_log())
                me = self.player()
                self.assertRegex(me["id"], "^[0-9a-f]{32}$")
                self.assertEqual(me["name"], "Tess the Hen", "cleaned as the server cleans names")
                board = self.scores.board("hits", "around=%s&count=0" % me["id"])
                self.assertEqual(board["player"]["name"], "Tess the Hen")
                self.assertEqual(board["player"]["rank"], 1)

                # The id stays; a start without --player-name keeps the name.
                self.quick()
                again = self.game("--quit-after", "1", script="quick.txt")
                self.assertEqual(again.wait(60), 0, self.game_log(again))
                self.assertEqual(self.player(), me)
                if mode == "headless":
                    self.check_panel()

    def panel_texts(self, url):
        """The leaderboard panel's texts: as it opens, after the switch to hits, after Close."""
        # Short stalls after each tap give the board's reads real time to come back.
        def stalls(after):
            return "".join("%.3f stall 0.002\n" % (after + i / 60) for i in range(1, 30))
        with open(os.path.join(self.folder, "panel.txt"), "w") as f:
            f.write("1.8 tap 575 500\n" + stalls(1.8) + "2.5 dump open.json\n2.6 tap 370 490\n" + stalls(2.6) +
                    "3.3 dump hits.json\n3.4 tap 590 490\n3.6 dump closed.json\n3.8 quit\n")
        done = subprocess.run([GAME, "--headless", "--size", "960x640", "--resources", RESOURCES, "--data-dir", self.data,
                               "--scores-url", url, "--script", os.path.join(self.folder, "panel.txt")],
                              cwd=self.folder, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        texts = []
        for name in ("open.json", "hits.json", "closed.json"):
            with open(os.path.join(self.folder, name)) as f:
                texts.append(re.findall(r'"text": "([^"]*)"', json.dumps(json.load(f))))
        return texts

    def check_panel(self):
        opened, hits, closed = self.panel_texts("http://127.0.0.1:%d" % self.scores.port)
        self.assertEqual(opened[0], "Best score", opened)
        self.assertIn("1. Tess the Hen   0", opened)
        self.assertIn("You: #1 of 1, 0", opened)
        self.assertEqual((hits[0], hits[-2:]), ("Targets hit", ["Score", "Close"]), hits)
        self.assertEqual(closed, [])
        # No server there: said in words, with the best kept on this device.
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            closed_port = s.getsockname()[1]
        opened, _, _ = self.panel_texts("http://127.0.0.1:%d" % closed_port)
        self.assertIn("Offline: the score server cannot be reached.", opened)
        self.assertIn("Best score: 0", opened)

    def quick(self):
        with open(os.path.join(self.folder, "quick.txt"), "w") as f:
            f.write("0.2 stall 2\n0.5 quit\n")
        return True

    def test_a_run_killed_before_its_post_arrives_once_after_a_restart(self):
        # With its ticket it is ranked; played before any ticket came it is kept apart, unranked.
        cases = [(mode, "after its ticket", True, "run ranked:") for mode in modes()]
        cases.append(("headless", "before any ticket", False, "run kept unranked:"))
        for mode, label, ticketFirst, logged in cases:
            with self.subTest(mode=mode, case=label):
                before = self.scores.read_log().count(logged)
                self.data = os.path.join(self.folder, "data-%s-%s" % (mode, label.replace(" ", "-")))
                self.outbox = os.path.join(self.data, "outbox")
                if not ticketFirst:
                    os.kill(self.scores.process.pid, signal.SIGSTOP)
                game = self.game(mode=mode)
                if ticketFirst:
                    self.assertTrue(wait_for(lambda: "ticket for the next run" in self.game_log(game), 20),
                                    self.game_log(game))
                    # The server stops answering (its socket still takes connections): the run
                    # ends, is kept, and its post cannot finish before the game is killed.
                    os.kill(self.scores.process.pid, signal.SIGSTOP)
                self.assertTrue(wait_for(lambda: self.waiting(), 40), self.game_log(game))
                self.kill_game(game)
                self.assertEqual(len(self.waiting()), 1)
                os.kill(self.scores.process.pid, signal.SIGCONT)

                self.quick()
                for _ in range(2):
                    restarted = self.game("--quit-after", "1", script="quick.txt")
                    self.assertEqual(restarted.wait(60), 0, self.game_log(restarted))
                self.assertEqual(self.waiting(), [])
                self.assertEqual(self.scores.read_log().count(logged), before + 1, self.scores.read_log())
        self.assertEqual(self.scores.board("score")["players"], len(modes()), "the unranked run is kept off the board")

    def test_a_bad_address_or_name_is_refused_before_anything_is_played(self):
        cases = [
            (["--scores-url", "ftp://127.0.0.1:1"], "not an http:// or https:// address"),
            (["--scores-url", "http://127.0.0.1:1/v1/"], "must be the server's root"),
            (["--player-name", "x" * 17], "--player-name"),
            (["--player-name", " \t "], "--player-name"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                done = subprocess.run([GAME, "--headless", "--resources", RESOURCES, "--data-dir", self.data] + args,
                                      capture_output=True, text=True, timeout=60)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(message, done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.data, "player.txt")))


if __name__ == "__main__":
    unittest.main()

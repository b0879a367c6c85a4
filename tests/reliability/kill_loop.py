#!/usr/bin/env python3
"""Crash-safe saves: runs the real game headless again and again on one data
directory while it saves its records, and kills it (SIGKILL) at a chosen point
of its N-th write of settings.xml. The game stops itself there (SIGSTOP, the
test switch PLOVARIN_TEST_STOP_AT=STAGE:N); this script looks at the folder,
then kills it. Every kill is one of three classes:

    before   the write has not started            (stage starting)
    inside   the temporary is half or fully written (stages begun, before-rename)
    after    the new file has just replaced the old (stage after-rename)

After every kill settings.xml loads, every record passes its check and is the
old value or the new one, and no record goes back; the next start removes the
temporary the kill left. The loop fails when any class is never hit or when no
record ever rose (the writes would then prove nothing).

    kill_loop.py --binary build/plovarin --salt SALT [--kills 1000] [--lanes 4] [--seed 1]

Every other run is the built-in player (--autoplay) instead of the script, for
longer each time, so that a lane raises the best score as well as the hits:
the script's few shots score little, the player plays levels through.

Several lanes run side by side, each on its own data directory. Exit status 0
when every run passed; otherwise the failing run, its seed and its data
directory (kept) are printed.
"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

SCORE = "PlovarinScore"
COUNT = "PlovarinCount"
CLASSES = {"before": ["starting"], "inside": ["begun", "before-rename"], "after": ["after-rename"]}
CHILD_TIMEOUT = 60.0  # seconds of real time any one run may take
AUTOPLAY_LONGEST = 1800  # game seconds of the longest run of the built-in player

# Window pixels of a 960x640 window (origin top left).
PLAY = (480, 380)
SOUND_SWITCH = (900, 60)
PAUSE_MENU = (335, 271)  # the pause panel's Menu button at rest
# Landscape targets that stand where a level opens: the boat (summer) and the
# frog's spot (spring). Shooting them makes the hit count grow.
STANDING_TARGETS = [(730, 256), (650, 515)]


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def cycle(t, rng):
    """One round: the menu's sound switch (each press is a write), Play, the
    banner, a few shots, Back, Menu (the records are saved). Returns lines and
    the time it ends."""
    lines = []
    for _ in range(4):
        lines.append("%.3f tap %d %d" % (t, *SOUND_SWITCH))
        t += 0.05
    lines.append("%.3f tap %d %d" % (t, *PLAY))
    t += 0.6
    lines.append("%.3f tap 480 320" % t)  # drops the banner; play 1.8 s later
    t += 1.9
    for x, y in STANDING_TARGETS:
        lines.append("%.3f tap %d %d" % (t, x, y))
        t += 0.1
    for _ in range(4):
        lines.append("%.3f tap %d %d" % (t, rng.randint(20, 940), rng.randint(80, 560)))
        t += 0.1
    lines.append("%.3f key back" % t)
    t += 1.0
    lines.append("%.3f tap %d %d" % (t, *PAUSE_MENU))
    t += 0.7
    return lines, t


def make_script(rng, rounds=12):
    lines, t = [], 1.7  # the splash hands over to the menu after 1.5 s
    for _ in range(rounds):
        more, t = cycle(t, rng)
        lines += more
    lines.append("%.3f quit" % t)
    return "\n".join(lines) + "\n"


def parse_store(data):
    """The entries of a settings file's bytes, or raises ValueError saying what is wrong."""
    try:
        root = ET.fromstring(data)
    except ET.ParseError as e:
        raise ValueError("not well-formed: %s" % e)
    if root.tag != "settings" or root.get("version") != "1":
        raise ValueError("not a settings file")
    entries = {}
    for e in root:
        if e.tag != "entry" or e.get("key") is None:
            raise ValueError("a bad entry")
        text = e.text or ""
        if e.get("type") == "int":
            entries[e.get("key")] = int(text)
        elif e.get("type") == "string":
            entries[e.get("key")] = text
        else:
            raise ValueError("an entry of unknown type")
    return entries


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def records(data, salt):
    """{key: value} of the two records in a file's bytes (0 when absent);
    raises ValueError when the file does not load or a check fails."""
    if data is None:
        return {SCORE: 0, COUNT: 0}
    entries = parse_store(data)
    out = {}
    for key in (SCORE, COUNT):
        if key not in entries:
            out[key] = 0
            continue
        value, nonce, check = entries[key], entries.get(md5(key), 0), entries.get(md5(md5(key)), "")
        if md5("%d%d%s" % (value, nonce, salt)) != check:
            raise ValueError("%s fails its check (a torn write)" % key)
        out[key] = value
    return out


def wait_stopped(child, deadline):
    """'stopped' when the child stopped itself, 'exited' when it ended, 'timeout'."""
    while time.time() < deadline:
        pid, status = os.waitpid(child.pid, os.WUNTRACED | os.WNOHANG)
        if pid == child.pid:
            if os.WIFSTOPPED(status):
                return "stopped", status
            child.returncode = os.waitstatus_to_exitcode(status)
            return "exited", status
        time.sleep(0.002)
    return "timeout", 0


class Failure(Exception):
    pass


class Lane:
    """One data directory, killed again and again; its records only rise."""

    def __init__(self, number, args, root):
        self.args = args
        self.rng = random.Random(args.seed * 1000 + number)
        self.dir = os.path.join(root, "lane-%d" % number)
        self.data = os.path.join(self.dir, "data")
        self.script = os.path.join(self.dir, "saves.script")
        self.settings = os.path.join(self.data, "settings.xml")
        os.makedirs(self.dir)
        self.best = {SCORE: 0, COUNT: 0}
        self.counts = {stage: 0 for stages in CLASSES.values() for stage in stages}
        self.ended = 0  # runs that quit before their N-th write
        self.raised = {SCORE: 0, COUNT: 0}
        # How far into a run's writes kills are aimed, for the script and for
        # the player; learnt as runs stop.
        self.writes = {"script": 12, "player": 12}
        self.error = None

    def temporaries(self):
        if not os.path.isdir(self.data):
            return []
        return [n for n in os.listdir(self.data) if n.startswith("settings.xml.tmp-")]

    def check_folder(self, where):
        aside = [n for n in os.listdir(self.data) if "corrupt" in n] if os.path.isdir(self.data) else []
        if aside:
            raise Failure("%s: the game found its own file unreadable: %s" % (where, aside))

    def check_rise(self, now, where):
        for key in (SCORE, COUNT):
            if now[key] < self.best[key]:
                raise Failure("%s: %s went back from %d to %d" % (where, key, self.best[key], now[key]))

    def one_run(self, run, stage):
        seed = self.rng.randrange(1 << 30)
        mode = "script" if run % 2 else "player"
        n = self.rng.randint(1, self.writes[mode])
        where = "run %d (--seed %d, PLOVARIN_TEST_STOP_AT=%s:%d)" % (run, seed, stage, n)
        command = [self.args.binary, "--headless", "--mute", "--seed", str(seed), "--data-dir", self.data]
        if mode == "script":
            with open(self.script, "w") as f:
                f.write(make_script(random.Random(seed)))
            command += ["--script", self.script]
        else:
            # Longer games reach further levels, and so better scores.
            command += ["--autoplay", "--quit-after", str(min(AUTOPLAY_LONGEST, 120 + 10 * run))]
            where += " (the built-in player)"
        env = dict(os.environ, PLOVARIN_TEST_STOP_AT="%s:%d" % (stage, n))
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            state, _ = wait_stopped(child, time.time() + CHILD_TIMEOUT)
            if state == "timeout":
                raise Failure("%s: neither stopped nor ended in %.0f s" % (where, CHILD_TIMEOUT))
            if state == "exited":
                if child.returncode != 0:
                    raise Failure("%s: the game ended with status %d" % (where, child.returncode))
                self.ended += 1
                self.writes[mode] = max(1, n - 1)  # this run never gets that far
                after = records(read_bytes(self.settings), self.args.salt)
                self.check_rise(after, where)
                self.note(after)
                return
            self.writes[mode] = max(self.writes[mode], n + 2)
            # The game is frozen at the chosen point of its write: what is on disk now is
            # what a kill leaves.
            temps = self.temporaries()
            if len(temps) > 1:
                raise Failure("%s: temporaries of killed writes were left behind: %s" % (where, temps))
            on_disk = read_bytes(self.settings)
            try:
                now = records(on_disk, self.args.salt)
            except ValueError as e:
                raise Failure("%s: settings.xml does not load at the kill: %s" % (where, e))
            if stage == "before-rename":
                if len(temps) != 1:
                    raise Failure("%s: no temporary before the rename" % where)
                try:
                    new = records(read_bytes(os.path.join(self.data, temps[0])), self.args.salt)
                except ValueError as e:
                    raise Failure("%s: the finished temporary does not load: %s" % (where, e))
                self.check_rise(new, where + " (the new file)")
                for key in (SCORE, COUNT):
                    if new[key] < now[key]:
                        raise Failure("%s: the new %s (%d) is below the old (%d)" % (where, key, new[key], now[key]))
            if stage == "after-rename" and temps:
                raise Failure("%s: the temporary is still there after the rename: %s" % (where, temps))
            child.send_signal(signal.SIGKILL)
            child.wait(timeout=CHILD_TIMEOUT)
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
        self.counts[stage] += 1
        self.check_folder(where)
        self.check_rise(now, where)
        self.note(now)

    def note(self, now):
        for key in (SCORE, COUNT):
            if now[key] > self.best[key]:
                self.raised[key] += 1
            self.best[key] = now[key]

    def run(self, kills):
        stages = [stage for stages in CLASSES.values() for stage in stages]
        weights = {"starting": 2, "begun": 1, "before-rename": 1, "after-rename": 2}  # classes evenly
        order = [s for s in stages for _ in range(weights[s])]
        run = 0
        try:
            while sum(self.counts.values()) < kills:
                run += 1
                self.one_run(run, order[run % len(order)])
            # A last start on what the kills left: it loads, and cleans up.
            self.one_run(run + 1, "after-rename")
        except Failure as e:
            self.error = "%s\n  data directory kept: %s" % (e, self.data)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--salt", required=True)
    ap.add_argument("--kills", type=int, default=1000, help="kills in all, shared out over the lanes")
    ap.add_argument("--lanes", type=int, default=4)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep the data directories")
    args = ap.parse_args()

    root = tempfile.mkdtemp(prefix="plovarin-kill-loop-")
    started = time.time()
    lanes = [Lane(i, args, root) for i in range(args.lanes)]
    share = [args.kills // args.lanes + (1 if i < args.kills % args.lanes else 0) for i in range(args.lanes)]
    threads = [threading.Thread(target=lane.run, args=(k,)) for lane, k in zip(lanes, share)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()

    counts = {stage: sum(lane.counts[stage] for lane in lanes) for stage in lanes[0].counts}
    by_class = {name: sum(counts[s] for s in stages) for name, stages in CLASSES.items()}
    raised = {key: sum(lane.raised[key] for lane in lanes) for key in (SCORE, COUNT)}
    print("kill_loop: %d kills: before %d, inside %d (begun %d, before-rename %d), after %d; "
          "%d runs ended before their write; the best score rose %d times (to %s), the hits %d times (to %s); %.0f s"
          % (sum(counts.values()), by_class["before"], by_class["inside"], counts["begun"],
             counts["before-rename"], by_class["after"], sum(lane.ended for lane in lanes), raised[SCORE],
             "/".join(str(lane.best[SCORE]) for lane in lanes), raised[COUNT],
             "/".join(str(lane.best[COUNT]) for lane in lanes), time.time() - started))
    errors = [lane.error for lane in lanes if lane.error]
    for e in errors:
        print("kill_loop: FAILED: " + e)
    if not errors and args.kills > 0:
        for key, what in ((SCORE, "the best score"), (COUNT, "the hits")):
            if raised[key] == 0:
                errors.append("%s never rose: the kills hit writes that carried nothing for it" % what)
                print("kill_loop: FAILED: " + errors[-1])
        missing = [name for name, n in by_class.items() if n == 0]
        if missing:
            errors.append("never killed %s a write" % " or ".join(missing))
            print("kill_loop: FAILED: " + errors[-1])
    if errors:
        return 1
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

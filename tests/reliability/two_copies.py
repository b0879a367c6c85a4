#!/usr/bin/env python3
"""Two copies of the game on one data folder: in every round two headless games
(the built-in player, each with a seed of its own) start together on the same
folder and save their records again and again while the other does too. After
each round the folder must hold:

    best score   at least the best before and every best either copy saw
    targets hit  the total before plus every hit either copy saved (each
                 copy's dump says how many it moved into the total)
    leaderboard  leaderboard.xml's best-score board at least that best too
    a clean run  both exit 0, neither says it could not save, no temporary
                 is left and nothing was kept aside as unreadable

    two_copies.py --binary build/plovarin --salt SALT [--rounds 1000] [--seed 1]

Exit status 0 when every round held; otherwise the counts of the faults, the
first few rounds that showed each, and the folder (kept) are printed.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import json
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kill_loop import COUNT, SCORE, parse_store, read_bytes, records  # noqa: E402

GAME_SECONDS = 1500  # each copy's run: many levels, so many saves
CHILD_TIMEOUT = 120.0


def start(args, data, seed, dump):
    command = [args.binary, "--headless", "--mute", "--autoplay", "--seed", str(seed), "--quit-after",
               str(GAME_SECONDS), "--data-dir", data, "--dump", dump]
    if args.resources:
        command += ["--resources", args.resources]
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)


def finish(child):
    try:
        _, err = child.communicate(timeout=CHILD_TIMEOUT)
    except subprocess.TimeoutExpired:
        child.kill()
        _, err = child.communicate()
        return "did not end in %.0f s" % CHILD_TIMEOUT
    if child.returncode != 0:
        return "ended with status %d: %s" % (child.returncode, err.strip()[-300:])
    failed = [line for line in err.splitlines() if "cannot save" in line]
    return "; ".join(failed) if failed else None


def played(dump):
    """(best score the copy saw stored, hits it saved) from its dump."""
    with open(dump) as f:
        state = json.load(f)
    return state["records"]["maxScore"], state["session"]["hitsSaved"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--salt", required=True)
    ap.add_argument("--resources", help="the game's resources, for a binary away from its build")
    ap.add_argument("--rounds", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep the data folder")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="plovarin-two-copies-")
    started = time.time()
    data = os.path.join(root, "shared")
    settings = os.path.join(data, "settings.xml")
    dumps = [os.path.join(root, "a.json"), os.path.join(root, "b.json")]
    leaderboard = os.path.join(data, "leaderboard.xml")
    faults = {"best went back": [], "hits lost": [], "board went back": [], "save failed": [], "left behind": []}
    lost_hits = 0
    best, total = 0, 0
    for round_number in range(1, args.rounds + 1):
        seeds = [rng.randrange(1, 1 << 30) for _ in dumps]
        children = [start(args, data, seed, dump) for seed, dump in zip(seeds, dumps)]
        problems = [finish(c) for c in children]
        where = "round %d (seeds %d and %d)" % (round_number, *seeds)
        for p in problems:
            if p:
                faults["save failed"].append("%s: %s" % (where, p))
        if any(p and "status" in p for p in problems):
            raise SystemExit("two_copies: %s: %s" % (where, problems))
        try:
            now = records(read_bytes(settings), args.salt)
        except ValueError as e:
            raise SystemExit("two_copies: %s: settings.xml does not load: %s" % (where, e))
        seen = [played(dump) for dump in dumps]
        want_best = max([best] + [b for b, _ in seen])
        want_total = total + sum(h for _, h in seen)
        if now[SCORE] < want_best:
            faults["best went back"].append("%s: %d where %d was saved" % (where, now[SCORE], want_best))
        if now[COUNT] < want_total:
            lost_hits += want_total - now[COUNT]
            faults["hits lost"].append("%s: %d where %d were saved" % (where, now[COUNT], want_total))
        board = parse_store(read_bytes(leaderboard)).get("board.0", 0) if os.path.exists(leaderboard) else 0
        if board < want_best:
            faults["board went back"].append("%s: the leaderboard's best %d where %d was saved" % (where, board, want_best))
        if now[COUNT] > want_total:
            raise SystemExit("two_copies: %s: %d hits stored, more than the %d saved" % (where, now[COUNT], want_total))
        left = [n for n in os.listdir(data) if ".tmp-" in n or "corrupt" in n]
        if left:
            faults["left behind"].append("%s: %s" % (where, left))
            for n in left:
                os.remove(os.path.join(data, n))
        # The next round starts from what the folder holds, as a player's would.
        best, total = max(best, now[SCORE]), now[COUNT]
    if best == 0 or total == 0:
        raise SystemExit("two_copies: the players never stored a best or a hit: the rounds proved nothing")

    print("two_copies: %d rounds of two copies on one folder: best score went back in %d, "
          "hits lost in %d (%d hits), the leaderboard's best went back in %d, saves failed %d times, files left behind in %d; best %d, hits %d; %.0f s"
          % (args.rounds, len(faults["best went back"]), len(faults["hits lost"]), lost_hits, len(faults["board went back"]),
             len(faults["save failed"]), len(faults["left behind"]), best, total, time.time() - started))
    bad = {name: cases for name, cases in faults.items() if cases}
    for name, cases in bad.items():
        print("two_copies: FAILED, %s:" % name)
        for case in cases[:3]:
            print("  " + case)
    if bad:
        print("two_copies: data folder kept: %s" % data)
        return 1
    if not args.keep:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

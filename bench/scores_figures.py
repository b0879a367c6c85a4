#!/usr/bin/env python3
"""The score server's figures, on loopback, with servers this script starts and stops:

  bench/scores_figures.py [--build DIR] [--players N] [--seconds S] [--posts N] [--clients N]
                          [--record FILE]

1. Board reads with wrk (4 wrk threads, 4 connections) against a server with 4 HTTP threads,
   N players (1,000,000) on the board, top=10 (with the top page kept for a second, and not)
   and around=PLAYER, SQLite and Redis side by side: requests a second, p50 and p99, and the
   server's CPU.
2. Posts from --clients concurrent clients (64): runs a second, p50 and p99 of a post, and where
   a post's time goes (queue, replay, its CPU, store), from the server's log. With --record, the
   record is a real one verified by the game (tickets signed here for its seed); otherwise the
   stand-in verifier replays a small record.
3. With --record: the verifier's CPU per level, over 20 runs of `plovarin --verify-run`.
"""
import argparse
import base64
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "server"))
import scores_support  # noqa: E402
from scores_support import RedisServer, ScoreServer, player_id, sign_ticket, stand_in_record  # noqa: E402

AROUND_LUA = """
local ids = {}
for line in io.lines(os.getenv("PLOVARIN_IDS")) do ids[#ids + 1] = line end
request = function()
  return wrk.format("GET", "/v1/boards/score?around=" .. ids[math.random(#ids)])
end
"""


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    tick = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / tick, (int(fields[13]) + int(fields[14])) / tick


def wrk(port, seconds, path=None, script=None, env=None):
    args = ["wrk", "-t4", "-c4", "-d%ds" % seconds, "--latency"]
    if script:
        args += ["-s", script]
    args.append("http://127.0.0.1:%d%s" % (port, path or "/v1/boards/score"))
    out = subprocess.run(args, capture_output=True, text=True, env=env, timeout=seconds + 60).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p50 = re.search(r"50%\s+([\d.]+)(us|ms|s)", out)
    p99 = re.search(r"99%\s+([\d.]+)(us|ms|s)", out)
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)

    def ms(m):
        return float(m.group(1)) * {"us": 0.001, "ms": 1.0, "s": 1000.0}[m.group(2)]

    return rate, ms(p50), ms(p99), int(errors.group(1)) if errors else 0


def board_reads(options, folder):
    lua = os.path.join(folder, "around.lua")
    with open(lua, "w") as f:
        f.write(AROUND_LUA)
    for label in ("sqlite", "redis"):
        sub = os.path.join(folder, label)
        os.mkdir(sub)
        redis = None
        if label == "sqlite":
            store = "sqlite:" + os.path.join(sub, "scores.db")
        else:
            redis = RedisServer(sub).start()
            store = redis.address
        ids = os.path.join(sub, "ids.txt")
        started = time.monotonic()
        subprocess.run([os.path.join(options.build, "bench", "bench_scores_fill"), store, str(options.players), ids],
                       check=True, timeout=1200)
        filled = time.monotonic() - started
        env = dict(os.environ, PLOVARIN_IDS=ids)
        for query, script, path, cache in (("top=10", None, "/v1/boards/score?top=10", "1000"),
                                           ("top=10, no page kept", None, "/v1/boards/score?top=10", "0"),
                                           ("around", lua, None, "0")):
            server = ScoreServer(sub, store, key=os.path.join(sub, "key"),
                                 extra=["--threads", "4", "--connections-per-address", "1000",
                                        "--top-cache-ms", cache]).start()
            try:
                before = cpu_seconds(server.process.pid)[0]
                rate, p50, p99, bad = wrk(server.port, options.seconds, path=path, script=script, env=env)
                cores = (cpu_seconds(server.process.pid)[0] - before) / options.seconds
                print("board reads, %-6s %-20s %8.0f/s  p50 %.2f ms  p99 %.2f ms  server CPU %.2f cores%s  "
                      "(%d players, filled in %.0f s)" % (label, query, rate, p50, p99, cores,
                                                          "  NON-200: %d" % bad if bad else "", options.players,
                                                          filled), flush=True)
            finally:
                server.stop()
        if redis:
            redis.stop()


def verify(game, record):
    out = subprocess.run([game, "--verify-run", record], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError("%s refuses %s: %s" % (game, record, out.stdout + out.stderr))
    return json.loads(out.stdout)


def posts(options, folder):
    sub = os.path.join(folder, "posts")
    os.mkdir(sub)
    store = "sqlite:" + os.path.join(sub, "scores.db")
    key_path = store[len("sqlite:"):] + ".key"
    real = options.record is not None
    verifier = os.path.join(options.build, "plovarin") if real else scores_support.STAND_IN
    server = ScoreServer(sub, store, verifier=verifier,
                         extra=["--connections-per-address", "1000", "--queue", "1024"]).start()
    if real:
        with open(options.record, "rb") as f:
            record = f.read()
        seed = verify(verifier, options.record)["seed"]
    with open(key_path) as f:
        key = f.read().strip()
    latencies = []
    statuses = {}
    lock = threading.Lock()
    per_client = max(1, options.posts // options.clients)

    def client(c):
        for i in range(per_client):
            now = int(time.time() * 1000)
            if real:
                ticket = sign_ticket(key, uuid.uuid4().hex, seed, now - 3600_000, now + 3600_000)
                body = record
            else:
                ticket = server.ticket()
                body = stand_in_record(ticket["seed"], hits=(c, i))
            start = time.monotonic()
            status = server.post_run(body, player_id(c * 100000 + i), ticket=ticket, timeout=120)[0]
            with lock:
                latencies.append(time.monotonic() - start)
                statuses[status] = statuses.get(status, 0) + 1

    cpu_before = cpu_seconds(server.process.pid)
    started = time.monotonic()
    threads = [threading.Thread(target=client, args=(c,)) for c in range(options.clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    wall = time.monotonic() - started
    cpu_after = cpu_seconds(server.process.pid)
    server.stop()
    parts = {"queue": [], "replay": [], "CPU": [], "store": []}
    for line in server.read_log().splitlines():
        m = re.search(r"queue ([\d.]+) ms, replay ([\d.]+) ms \(CPU ([\d.]+) ms\), store ([\d.]+) ms", line)
        if m:
            for name, value in zip(parts, m.groups()):
                parts[name].append(float(value))
    latencies.sort()
    done = len(latencies)
    print("posts, %d clients, %s verifier: %d posts in %.1f s, %.0f runs/s, p50 %.1f ms, p99 %.1f ms, statuses %s"
          % (options.clients, "real" if real else "stand-in", done, wall, statuses.get(200, 0) / wall,
             1000 * latencies[done // 2], 1000 * latencies[int(done * 0.99)], statuses))
    print("posts, where the time goes (median of each run): queue %.1f ms, replay %.1f ms wall / %.1f ms CPU, "
          "store %.1f ms; server CPU %.2f cores of its own, %.2f cores of workers"
          % tuple([statistics.median(v) if v else 0 for v in parts.values()] +
                  [(cpu_after[0] - cpu_before[0]) / wall, (cpu_after[1] - cpu_before[1]) / wall]))


def verification(options):
    game = os.path.join(options.build, "plovarin")
    report = verify(game, options.record)
    levels = len(report["levels"])
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    runs = 20
    started = time.monotonic()
    for _ in range(runs):
        verify(game, options.record)
    wall = (time.monotonic() - started) / runs
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) / runs
    print("verification: %d level(s), %d updates (%.0f s of game): %.3f s CPU a run, %.3f s CPU a level, "
          "%.3f s wall; %.1f levels verified per core per second"
          % (levels, report["updates"], report["updates"] / 60, cpu, cpu / levels, wall, levels / cpu))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_build = os.path.join(ROOT, "build-release")
    if not os.path.exists(os.path.join(default_build, "plovarin-scores")):
        default_build = os.path.join(ROOT, "build")
    parser.add_argument("--build", default=default_build)
    parser.add_argument("--players", type=int, default=1_000_000)
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--posts", type=int, default=2048)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--record", help="a real run record, verified by the game")
    parser.add_argument("--skip-boards", action="store_true")
    options = parser.parse_args()
    options.build = os.path.abspath(options.build)
    if options.record:
        options.record = os.path.abspath(options.record)
    scores_support.SCORES = os.path.join(options.build, "plovarin-scores")
    scores_support.STAND_IN = os.path.join(options.build, "tests", "server", "scores_stand_in_verifier")
    with tempfile.TemporaryDirectory(prefix="plovarin-scores-bench-") as folder:
        if not options.skip_boards:
            board_reads(options, folder)
        posts(options, folder)
        if options.record:
            verification(options)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The score server as a client meets it: real HTTP on loopback, a real SQLite file and a real
redis-server, a stand-in verifier told to succeed, refuse or misbehave, and the game itself
where it can verify runs. Run one class: test_scores.py -v HostileRuns."""
import base64
import json
import os
import socket
import stat
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scores_support import (HOST, SANITIZED, SCORES, Folder, RedisServer, ScoreServer, player_id,  # noqa: E402
                            sign_ticket, stand_in_record)

GAME = os.environ.get("PLOVARIN_GAME", "build/plovarin")
RESOURCES = os.environ.get("PLOVARIN_RESOURCES", "build/Resources")


class ServerCase(unittest.TestCase):
    """Each test gets a folder; servers and redis-servers it starts are stopped at the end."""

    def setUp(self):
        self.folder_context = Folder()
        self.folder = self.folder_context.__enter__()
        self.stoppers = []
        self.servers = []

    def tearDown(self):
        for stop in reversed(self.stoppers):
            stop()
        try:
            for server in self.servers:
                self.assertIn(server.exit_status, (0, None), server.read_log()[-3000:])
        finally:
            self.folder_context.__exit__(None, None, None)

    def sqlite(self, name="scores.db"):
        return "sqlite:" + os.path.join(self.folder, name)

    def redis(self):
        redis = RedisServer(self.folder).start()
        self.stoppers.append(redis.stop)
        return redis

    def server(self, store, key=None, **kwargs):
        if key is None and store.startswith("redis://"):
            key = os.path.join(self.folder, "shared.key")
        server = ScoreServer(self.folder, store, key=key, **kwargs).start()
        self.stoppers.append(server.stop)
        self.servers.append(server)
        return server

    def both_stores(self):
        """(label, server) for a fresh SQLite file and a fresh redis-server."""
        yield "sqlite", self.server(self.sqlite())
        yield "redis", self.server(self.redis().address)

    def ranked_post(self, server, player, hits=(100, 50), name="Tester", **kwargs):
        ticket = server.ticket()
        record = stand_in_record(ticket["seed"], hits=hits, **kwargs)
        return server.post_run(record, player, name=name, ticket=ticket)


class Runs(ServerCase):
    def test_a_replayed_run_is_ranked_once_by_its_ticket(self):
        for label, server in self.both_stores():
            with self.subTest(store=label):
                me = player_id(1)
                ticket = server.ticket()
                self.assertEqual(sorted(ticket), ["expiresAt", "id", "issuedAt", "seed", "signature"])
                record = stand_in_record(ticket["seed"], hits=(100, 50))
                status, first, _ = server.post_run(record, me, name="Ann", ticket=ticket,
                                                   claimed={"bestScore": 150, "targetsHit": 2})
                self.assertEqual(status, 200, first)
                self.assertEqual((first["ranked"], first["bestScore"], first["targetsHit"]), (True, 150, 2))
                # Posted again (an answer lost on the way): the same answer, counted once.
                status, again, _ = server.post_run(record, me, name="Ann", ticket=ticket)
                self.assertEqual((status, again), (200, first))
                board = server.board("score")
                self.assertEqual((board["players"], board["entries"]), (1, [{"rank": 1, "name": "Ann", "value": 150}]))
                self.assertEqual(server.board("hits")["entries"][0]["value"], 2)
                # A worse run leaves the best; a better one raises it; the name is the latest.
                self.assertEqual(self.ranked_post(server, me, hits=(10,), name="Ann")[0], 200)
                self.assertEqual(server.board("score")["entries"][0]["value"], 150)
                self.assertEqual(self.ranked_post(server, me, hits=(100, 100, 100), name="Ann B")[0], 200)
                self.assertEqual(server.board("score")["entries"],
                                 [{"rank": 1, "name": "Ann B", "value": 300}])
                self.assertEqual(server.board("hits")["entries"][0]["value"], 3)

    def test_a_run_without_a_ticket_is_replayed_and_kept_apart(self):
        for label, server in self.both_stores():
            with self.subTest(store=label):
                record = stand_in_record(12345, hits=(70,))
                status, body, _ = server.post_run(record, player_id(2))
                self.assertEqual(status, 200, body)
                self.assertEqual((body["ranked"], body["bestScore"]), (False, 70))
                self.assertEqual(server.post_run(record, player_id(2))[1], body)
                self.assertEqual(server.board("score")["players"], 0)
                # Its replay is still checked like any other.
                status, body, _ = server.post_run(record, player_id(2), claimed={"bestScore": 71})
                self.assertEqual(status, 422, body)


class Boards(ServerCase):
    SCORES = [500, 400, 400, 400, 300, 200, 200, 100, 50, 10]

    def fill(self, server):
        for i, score in enumerate(self.SCORES):
            status, body, _ = self.ranked_post(server, player_id(100 + i), hits=(score,), name="P%d" % i)
            self.assertEqual(status, 200, body)

    def test_top_and_around_give_ranks_values_and_names_the_same_in_both_stores(self):
        pages = {}
        for label, server in self.both_stores():
            with self.subTest(store=label):
                self.fill(server)
                top = server.board("score", "top=5")
                self.assertEqual(top["players"], len(self.SCORES))
                # Equal values share a rank (the next rank skips past them).
                self.assertEqual([(e["rank"], e["value"]) for e in top["entries"]],
                                 [(1, 500), (2, 400), (2, 400), (2, 400), (5, 300)])
                me = player_id(100 + 6)  # one of the two at 200
                around = server.board("score", "around=%s&count=2" % me)
                self.assertEqual(around["player"], {"rank": 6, "name": "P6", "value": 200, "you": True})
                values = [e["value"] for e in around["entries"]]
                self.assertIn(len(values), (4, 5))
                self.assertEqual(sum(1 for e in around["entries"] if e.get("you")), 1)
                self.assertEqual(values, sorted(values, reverse=True))
                self.assertTrue(all("player" not in e for e in around["entries"] + top["entries"]))
                nobody = server.board("score", "around=" + player_id(999))
                self.assertEqual((nobody["player"], nobody["entries"]), (None, []))
                last = server.board("hits", "around=%s&count=0" % player_id(109))
                self.assertEqual(last["entries"], [{"rank": 1, "name": "P9", "value": 1, "you": True}])
                pages[label] = (top, around, server.board("score", "top=100"))
        self.assertEqual(pages["sqlite"], pages["redis"])

    def test_queries_out_of_bounds_are_refused(self):
        server = self.server(self.sqlite())
        for query in ["top=0", "top=101", "top=abc", "top=-1", "top=99999999999", "other=1",
                      "around=abc", "around=%s&top=3" % player_id(1), "around=%s&count=26" % player_id(1),
                      "count=3", "top=" + "1" * 100]:
            with self.subTest(query=query):
                status, body, _ = server.request("GET", "/v1/boards/score?" + query)
                self.assertEqual(status, 400, body)
                self.assertFalse(body["ok"])
        self.assertEqual(server.request("GET", "/v1/boards/kills?top=3")[0], 404)
        self.assertEqual(server.request("GET", "/v1/boards/score?top=1&x=" + "a" * 20000)[0], 414)


def raw_exchange(port, chunks, delay=0.0, read_timeout=30):
    """Sends `chunks` on one connection (waiting `delay` between them) and gives back what the
    server answered, and when it closed (seconds from the start)."""
    start = time.monotonic()
    with socket.create_connection((HOST, port), timeout=read_timeout) as s:
        answer = b""
        try:
            for chunk in chunks:
                s.sendall(chunk)
                if delay:
                    time.sleep(delay)
        except (BrokenPipeError, ConnectionResetError):
            pass
        try:
            while True:
                got = s.recv(65536)
                if not got:
                    break
                answer += got
        except (ConnectionResetError, socket.timeout):
            pass
    return answer, time.monotonic() - start


class HostileRuns(ServerCase):
    def test_forged_and_hostile_runs_are_refused_with_their_reason_and_nothing_ranked(self):
        store = self.sqlite()
        # A spinning worker must reach its CPU limit before the wall-clock one, even on a busy machine.
        server = self.server(store, extra=["--worker-seconds", "6", "--worker-cpu-seconds", "1",
                                           "--worker-memory-mb", "256", "--request-seconds", "3"])
        with open(store[len("sqlite:"):] + ".key") as f:
            key = f.read().strip()
        bad = player_id(666)
        honest = player_id(1)
        now_ms = int(time.time() * 1000)

        def post(record_of_seed, ticket=None, claimed=None, with_ticket=True):
            t = ticket if ticket is not None else (server.ticket() if with_ticket else None)
            record = record_of_seed(t["seed"] if t else 1)
            status, body, _ = server.post_run(record, bad, name="Forger", ticket=t, claimed=claimed)
            return status, (body or {}).get("error", "")

        used = server.ticket()
        self.assertEqual(server.post_run(stand_in_record(used["seed"]), honest, ticket=used)[0], 200)

        def reused():
            return post(lambda s: stand_in_record(s, hits=(999,)), ticket=used)

        def expired():
            t = sign_ticket(key, "ab" * 16, 7, now_ms - 7200_000, now_ms - 1000)
            return post(lambda s: stand_in_record(s), ticket=t)

        def forged_signature():
            t = server.ticket()
            t["seed"] = str(int(t["seed"]) ^ 1)
            return post(lambda s: stand_in_record(s), ticket=t)

        def hundred_megabytes():
            head = (b"POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                    b"Content-Length: 100000000\r\n\r\n")
            answer, _ = raw_exchange(server.port, [head] + [b"x" * 65536] * 16)
            status_line = answer.split(b"\r\n", 1)[0].decode(errors="replace")
            body = answer.split(b"\r\n\r\n", 1)[-1]
            return int(status_line.split()[1]) if status_line else 0, json.loads(body or b"{}").get("error", "")

        def slow_client():
            request = b"POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{}"
            _, seconds = raw_exchange(server.port, [request[i:i + 1] for i in range(len(request))], delay=1.0)
            cut = seconds < len(request) - 5
            return (0 if cut else 200), "connection closed after %.1f s of %d bytes at 1 byte/s" % (
                seconds, len(request))

        cases = [
            ("claimed score differs from the replay", 422, "claimed score",
             lambda: post(lambda s: stand_in_record(s), claimed={"bestScore": 9999})),
            ("one edited input (claim of the unedited run)", 422, "claimed score",
             lambda: post(lambda s: stand_in_record(s, hits=(100, 90)), claimed={"bestScore": 150})),
            ("reused ticket", 409, "used by another run", reused),
            ("expired ticket", 403, "expired", expired),
            ("forged ticket (seed changed)", 403, "signature", forged_signature),
            ("not played from the ticket's seed", 422, "ticket's seed",
             lambda: post(lambda s: stand_in_record(int(s) ^ 1))),
            ("more game time than wall time", 422, "more game time",
             lambda: post(lambda s: stand_in_record(s, updates=60 * 60))),
            ("wrong version", 422, "wrong version", lambda: post(lambda s: stand_in_record(s, version="test-0"))),
            ("wrong resource digest", 422, "resource digest", lambda: post(lambda s: stand_in_record(s, digest="beef"))),
            ("truncated record", 422, "truncated", lambda: post(lambda s: stand_in_record(s, end=False))),
            ("10^9 updates, no ticket", 422, "too many updates",
             lambda: post(lambda s: stand_in_record(s, updates=10 ** 9), with_ticket=False)),
            ("10^9 updates, with a ticket", 422, "more game time",
             lambda: post(lambda s: stand_in_record(s, updates=10 ** 9))),
            ("worker crashes", 422, "crashed (SIGSEGV)", lambda: post(lambda s: stand_in_record(s, misbehave="crash"))),
            ("worker stalls", 422, "stalled", lambda: post(lambda s: stand_in_record(s, misbehave="stall"))),
            ("worker spins", 422, "CPU limit", lambda: post(lambda s: stand_in_record(s, misbehave="spin"))),
            ("worker eats memory", 422, "crashed", lambda: post(lambda s: stand_in_record(s, misbehave="eat")))
            if not SANITIZED else None,
            ("worker floods its output", 422, "more than 64 KiB",
             lambda: post(lambda s: stand_in_record(s, misbehave="flood"))),
            ("worker answers nonsense", 422, "not a report",
             lambda: post(lambda s: stand_in_record(s, misbehave="garbage"))),
            ("record not base64", 400, "base64",
             lambda: server.request("POST", "/v1/runs", {"record": "!!", "player": bad, "name": "F"})[:2]),
            ("100 MB body", 413, "longer than", hundred_megabytes),
            ("slow client, one byte a second", 0, "connection closed", slow_client),
        ]
        rows = []
        for name, want_status, want_reason, attempt in filter(None, cases):
            with self.subTest(case=name):
                got = attempt()
                status, reason = got[0], got[1] if isinstance(got[1], str) else (got[1] or {}).get("error", "")
                rows.append((name, status, reason))
                self.assertEqual(status, want_status, reason)
                self.assertIn(want_reason, reason)
        print("\n| hostile run | status | reason |\n|---|---|---|")
        for name, status, reason in rows:
            print("| %s | %s | %s |" % (name, status or "closed", reason))
        # Nothing of theirs ranked; the honest run alone is on the boards, and the server goes on.
        for board in ("score", "hits"):
            self.assertIsNone(server.board(board, "around=" + bad)["player"])
            self.assertEqual(server.board(board)["players"], 1)
        self.assertEqual(self.ranked_post(server, player_id(2))[0], 200)
        self.assertNotIn(key, server.read_log())


class Workers(ServerCase):
    def children(self, pid):
        out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
        return out.split()

    def test_a_full_queue_answers_429_and_stalled_workers_are_killed(self):
        server = self.server(self.sqlite(), extra=["--workers", "1", "--queue", "1", "--worker-seconds", "3"])
        results = []

        def stall():
            results.append(self.ranked_post(server, player_id(3), misbehave="stall"))

        threads = [threading.Thread(target=stall) for _ in range(3)]
        for t in threads:
            t.start()
            time.sleep(0.3)
        for t in threads:
            t.join(30)
        statuses = sorted(r[0] for r in results)
        self.assertEqual(statuses, [422, 422, 429], results)
        full = next(r for r in results if r[0] == 429)
        self.assertGreaterEqual(int(full[2]["Retry-After"]), 1)
        self.assertEqual(self.children(server.process.pid), [])
        self.assertEqual(self.ranked_post(server, player_id(4))[0], 200)


class Limits(ServerCase):
    def test_rate_limits_per_address_and_per_player(self):
        server = self.server(self.sqlite(), extra=["--tickets-per-minute", "3", "--runs-per-minute", "3"])
        statuses = [server.request("POST", "/v1/tickets", {})[0] for _ in range(5)]
        self.assertEqual(statuses[:1], [200])
        self.assertIn(429, statuses)
        status, body, headers = server.request("POST", "/v1/tickets", {})
        self.assertEqual(status, 429)
        self.assertGreaterEqual(int(headers["Retry-After"]), 1)
        runs = [server.post_run(stand_in_record(1), player_id(5))[0] for _ in range(3)]
        self.assertEqual(runs[0], 200)
        self.assertEqual(runs[-1], 429)

    def test_bounds_on_headers_and_bodies(self):
        server = self.server(self.sqlite())
        many = {"X-Padding-%d" % i: "y" for i in range(100)}
        self.assertEqual(server.request("GET", "/v1/boards/score", headers=many)[0], 431)
        for body, want in [(b"[1,2]", 400), (b"{", 400), (b"{}", 400),
                           (json.dumps({"record": "A" * (1 << 21), "player": player_id(1), "name": "a"}).encode(),
                            413),
                           (json.dumps({"record": base64.b64encode(b"x" * ((1 << 20) + 1)).decode(),
                                        "player": player_id(1), "name": "a"}).encode(), 413),
                           (json.dumps({"record": "eA==", "player": "me", "name": "a"}).encode(), 400),
                           # Nested 700,000 deep: read and dropped without a recursion to overflow.
                           (b'{"record":' + b"[" * 700000 + b"]" * 700000 + b"}", 400),
                           (b'{"record":"eA==","player":"' + b"0" * 32 + b'","name":"\xff"}', 400)]:
            with self.subTest(body=body[:40]):
                self.assertEqual(server.request("POST", "/v1/runs", body)[0], want)

    def test_names_are_cleaned_to_what_the_font_draws(self):
        server = self.server(self.sqlite())
        cases = [("  Ann   Lee ", "Ann Lee"), ("Zoë Ørsted", "Zoë Ørsted"), ("中文", "??"),
                 ("a\x07b\u202e", "a?b?"), ("😀 x", "? x"), ("<b>&", "<b>&")]
        for i, (raw, shown) in enumerate(cases):
            with self.subTest(name=raw):
                status, body, _ = self.ranked_post(server, player_id(200 + i), name=raw)
                self.assertEqual(status, 200, body)
                page = server.board("score", "around=%s&count=0" % player_id(200 + i))
                self.assertEqual(page["player"]["name"], shown)
        for raw in ["", "   ", "x" * 17, "\u00e9" * 33]:
            with self.subTest(name=raw):
                self.assertEqual(self.ranked_post(server, player_id(300), name=raw)[0], 400)


class Proxy(ServerCase):
    SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web", "serve.py")

    def test_the_page_and_the_scores_share_one_origin(self):
        server = self.server(self.sqlite(), extra=["--trusted-proxy", HOST, "--tickets-per-minute", "3"])
        page = os.path.join(self.folder, "page")
        os.mkdir(page)
        with open(os.path.join(page, "index.html"), "w") as f:
            f.write("<p>plovarin</p>")
        serve = subprocess.Popen([sys.executable, self.SERVE, "--port", "0", "--dir", page, "--quiet",
                                  "--scores", "http://%s:%d" % (HOST, server.port)], stdout=subprocess.PIPE, text=True)
        self.stoppers.append(lambda: (serve.terminate(), serve.wait(10), serve.stdout.close()))
        origin = ScoreServer(self.folder, "")
        origin.port = int(serve.stdout.readline().strip().rsplit(":", 1)[1].strip("/"))
        status, _, headers = origin.request("GET", "/index.html")
        self.assertEqual(status, 200)
        ticket = origin.request("POST", "/v1/tickets", {})[1]["ticket"]
        status, body, _ = origin.request("POST", "/v1/runs", {
            "record": base64.b64encode(stand_in_record(ticket["seed"])).decode(), "player": player_id(8),
            "name": "Web", "ticket": ticket})
        self.assertEqual(status, 200, body)
        self.assertEqual(origin.request("GET", "/v1/boards/score?top=3")[1]["entries"][0]["name"], "Web")
        # The limit is the client's, as the proxy names it: one client's flood leaves another alone.
        flood = [server.request("POST", "/v1/tickets", {}, headers={"X-Forwarded-For": "192.0.2.1"})[0]
                 for _ in range(4)]
        self.assertEqual(flood[-1], 429)
        other = server.request("POST", "/v1/tickets", {}, headers={"X-Forwarded-For": "192.0.2.1, 192.0.2.2"})
        self.assertEqual(other[0], 200)


class Key(ServerCase):
    def test_the_key_is_made_once_kept_private_and_never_logged(self):
        store = self.sqlite()
        key_path = store[len("sqlite:"):] + ".key"
        server = self.server(store)
        self.assertEqual(stat.S_IMODE(os.stat(key_path).st_mode), 0o600)
        with open(key_path) as f:
            key = f.read().strip()
        ticket = server.ticket()
        server.stop()
        # Another start keeps the key: a ticket from before is still good.
        server = self.server(store)
        status, body, _ = server.post_run(stand_in_record(ticket["seed"]), player_id(7), ticket=ticket)
        self.assertEqual(status, 200, body)
        with open(key_path) as f:
            self.assertEqual(f.read().strip(), key)
        server.stop()
        self.assertNotIn(key, server.read_log())
        os.chmod(key_path, 0o644)
        refused = subprocess.run([SCORES, "--listen", HOST + ":0", "--store", store], capture_output=True,
                                 text=True, timeout=30)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("mode 644", refused.stderr)
        self.assertNotIn(key, refused.stderr + refused.stdout)

    def test_bad_arguments_exit_with_status_2(self):
        for args in [[], ["--listen", "127.0.0.1:1"], ["--store", "sqlite:x"], ["--listen", "nowhere", "--store", "x"],
                     ["--listen", HOST + ":1", "--store", "redis://127.0.0.1:6379"],
                     ["--listen", HOST + ":1", "--store", "sqlite:x", "--threads", "0"], ["--frobnicate", "1"]]:
            with self.subTest(args=args):
                done = subprocess.run([SCORES] + args, capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertTrue(done.stderr.startswith("plovarin-scores: "), done.stderr)


class RedisStore(ServerCase):
    def test_a_redis_with_a_password_and_runs_that_expire(self):
        redis = RedisServer(self.folder, password="s3cret-" + player_id(9)).start()
        self.stoppers.append(redis.stop)
        password_file = os.path.join(self.folder, "redis.password")
        with open(os.open(password_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
            f.write(redis.password + "\n")
        server = self.server(redis.address, extra=["--store-password-file", password_file])
        status, body, _ = self.ranked_post(server, player_id(10))
        self.assertEqual(status, 200, body)
        # Kept for the ticket's lifetime and a day after, to answer a repeat; then gone.
        ttl = int(redis.command("PTTL", "plovarin:run:" + body["ticket"])[1:])
        self.assertGreater(ttl, 25 * 3600 * 1000)
        self.assertLessEqual(ttl, 26 * 3600 * 1000)
        server.stop()
        self.assertNotIn(redis.password, server.read_log())
        for extra, reason in [([], "NOAUTH"), (["--store-password-file", password_file + ".none"], "No such file")]:
            with self.subTest(extra=extra):
                done = subprocess.run([SCORES, "--listen", HOST + ":0", "--store", redis.address, "--key",
                                       os.path.join(self.folder, "shared.key")] + extra,
                                      capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 1)
                self.assertIn(reason, done.stderr)


class Crashes(ServerCase):
    RUNS = 120

    def stream(self, get_server, runs, answers, stop_after=None, on_stop=None):
        """Posts `runs` from eight threads; `answers[i]` is the status each got (None: no answer).
        When `stop_after` runs have 200, `on_stop` is called once, from the poster that saw it."""
        lock = threading.Lock()
        next_run = [0]
        fired = [False]

        def poster():
            while True:
                with lock:
                    i = next_run[0]
                    next_run[0] += 1
                if i >= len(runs):
                    return
                ticket, record, player = runs[i]
                try:
                    status = get_server().post_run(record, player, ticket=ticket, timeout=20)[0]
                except OSError:
                    status = None
                with lock:
                    answers[i] = status
                    fire = (stop_after is not None and not fired[0]
                            and sum(1 for a in answers if a == 200) >= stop_after)
                    if fire:
                        fired[0] = True
                if fire:
                    on_stop()

        threads = [threading.Thread(target=poster) for _ in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(120)

    def make_runs(self, server):
        runs = []
        for i in range(self.RUNS):
            ticket = server.ticket()
            runs.append((ticket, stand_in_record(ticket["seed"], hits=(i + 1,)), player_id(1000 + i)))
        return runs

    def check_every_answered_run_is_on_the_board_once(self, server, runs, answers):
        answered = [i for i, a in enumerate(answers) if a == 200]
        self.assertGreater(len(answered), 0)
        print("\n%s: %d of %d runs answered 200 before the kill, %d got no answer, %d got 503" % (
            self.id().split(".")[-1], len(answered), len(runs), answers.count(None), answers.count(503)))
        for i in answered:
            page = server.board("score", "around=%s&count=0" % runs[i][2])
            self.assertEqual(page["player"]["value"], i + 1, "run %d answered 200 but is not on the board" % i)
        # The rest are posted again until answered; then every run once, and a third post
        # changes nothing.
        deadline = time.monotonic() + 60
        for i, (ticket, record, player) in enumerate(runs):
            while answers[i] != 200 and time.monotonic() < deadline:
                answers[i] = server.post_run(record, player, ticket=ticket)[0]
                if answers[i] != 200:
                    time.sleep(0.2)
        self.assertEqual(answers, [200] * len(runs))
        before = server.board("score", "top=100")
        self.assertEqual(before["players"], len(runs))
        for ticket, record, player in runs[::7]:
            self.assertEqual(server.post_run(record, player, ticket=ticket)[0], 200)
        self.assertEqual(server.board("score", "top=100"), before)
        self.assertEqual(server.board("hits")["players"], len(runs))

    def test_the_server_killed_mid_stream_loses_no_answered_run(self):
        for label in ("sqlite", "redis"):
            with self.subTest(store=label):
                store = self.sqlite("kill.db") if label == "sqlite" else self.redis().address
                current = [self.server(store)]
                runs = self.make_runs(current[0])
                answers = [None] * len(runs)
                self.stream(lambda: current[0], runs, answers, stop_after=self.RUNS // 3,
                            on_stop=lambda: current[0].kill())
                self.assertIn(None, answers)  # some posts met the killed server
                current[0] = self.server(store)
                self.check_every_answered_run_is_on_the_board_once(current[0], runs, answers)

    def test_redis_killed_mid_stream_loses_no_answered_run(self):
        redis = self.redis()
        server = self.server(redis.address)
        runs = self.make_runs(server)
        answers = [None] * len(runs)
        self.stream(lambda: server, runs, answers, stop_after=self.RUNS // 3, on_stop=redis.kill)
        self.assertIn(503, answers)
        redis.start()  # the same port and folder: its append-only file
        self.check_every_answered_run_is_on_the_board_once(server, runs, answers)


def game_verifies_runs():
    try:
        done = subprocess.run([GAME, "--help"], capture_output=True, text=True, timeout=30)
    except OSError:
        return False
    return "--verify-run" in done.stdout + done.stderr


def read_varint(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, at


def write_varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def edit_a_shot(record, steps):
    """The record with the touch down halfway through its inputs moved along x by `steps`
    (sixteenths of a pixel, or steps of a float's bits: some pixels for 2^20), one edited input,
    those after it keeping their offsets from it; in the layout of docs/run-record.md. (The
    first touch is Play on the menu, which a few pixels do not miss.)"""
    import struct
    import zlib
    assert record[:4] == b"PLVR"
    body = zlib.decompress(record[10:])
    at = 2
    for _ in range(2):  # version, digest
        length, at = read_varint(body, at)
        at += length
    at += 1 + (8 if body[at] == 1 else 38)
    at += 8  # frame width, height
    _, at = read_varint(body, at)  # updates
    levels, at = read_varint(body, at)
    for _ in range(levels):
        for _ in range(4):
            _, at = read_varint(body, at)
        at += 1
    count, at = read_varint(body, at)
    downs = []
    for _ in range(count):
        _, at = read_varint(body, at)
        kind = body[at]
        at += 1
        if kind in (0, 1, 2, 3):
            _, at = read_varint(body, at)
            x_at = at
            x, at = read_varint(body, at)
            if kind == 0:
                downs.append((x_at, x, at))
            _, at = read_varint(body, at)
        elif kind in (4, 5):
            _, at = read_varint(body, at)
        elif kind == 8:
            at += 8
    x_at, x, after = downs[len(downs) // 2]
    # Either form is a zigzag difference (in sixteenths, or in a float's bits) shifted left once
    # past the form's bit: 4k more moves the position by k steps, one way or the other.
    edited = body[:x_at] + write_varint(x + 4 * steps) + body[after:]
    return record[:6] + struct.pack("<I", len(edited)) + zlib.compress(edited)


@unittest.skipUnless(game_verifies_runs(), "the game binary has no --verify-run")
class RealVerifier(ServerCase):
    """The game itself verifies: records of the built-in player's runs, played from a seed."""

    SEED = 424242

    def setUp(self):
        super().setUp()
        out = os.path.join(self.folder, "runs")
        # Play, the level's 90 s and its report: one whole level.
        played = subprocess.run([GAME, "--headless", "--autoplay", "--run-seed", str(self.SEED), "--quit-after", "110",
                                 "--data-dir", os.path.join(self.folder, "data"), "--record-runs", out,
                                 "--resources", RESOURCES], capture_output=True, text=True, timeout=120)
        self.assertEqual(played.returncode, 0, played.stderr)
        with open(os.path.join(out, sorted(os.listdir(out))[0]), "rb") as f:
            self.record = f.read()
        self.store = self.sqlite()
        self.scores = self.server(self.store, verifier=GAME, extra=["--resources", RESOURCES])
        with open(self.store[len("sqlite:"):] + ".key") as f:
            self.key = f.read().strip()

    def verify(self, record):
        path = os.path.join(self.folder, "check.plvr")
        with open(path, "wb") as f:
            f.write(record)
        done = subprocess.run([GAME, "--verify-run", path, "--resources", RESOURCES], capture_output=True,
                              text=True, timeout=120)
        return done.returncode, json.loads(done.stdout)

    def ticket_from_an_hour_ago(self, seed=None):
        now = int(time.time() * 1000)
        return sign_ticket(self.key, os.urandom(16).hex(), seed or self.SEED, now - 3600_000, now + 3600_000)

    def test_a_real_record_is_verified_and_ranked_by_its_replay_alone(self):
        status, report = self.verify(self.record)
        self.assertEqual(status, 0, report)
        self.assertEqual(report["seed"], str(self.SEED))
        me = player_id(50)
        # A claim other than the replay refuses the run; nothing of it is ranked.
        status, body, _ = self.scores.post_run(self.record, me, ticket=self.ticket_from_an_hour_ago(),
                                               claimed={"bestScore": report["bestScore"] + 1000})
        self.assertEqual(status, 422, body)
        self.assertIn("claimed score", body["error"])
        self.assertEqual(self.scores.board("score")["players"], 0)
        status, body, _ = self.scores.post_run(self.record, me, ticket=self.ticket_from_an_hour_ago())
        self.assertEqual(status, 200, body)
        self.assertEqual((body["bestScore"], body["targetsHit"]), (report["bestScore"], report["targetsHit"]))
        self.assertEqual(self.scores.board("score")["entries"][0]["value"], report["bestScore"])
        self.assertEqual(self.scores.board("hits")["entries"][0]["value"], report["targetsHit"])

    def test_edited_truncated_and_untimely_real_records_are_refused(self):
        edited = edit_a_shot(self.record, 1 << 20)
        status, report = self.verify(edited)
        self.assertEqual(status, 1, report)
        fresh = self.scores.ticket()
        cases = [
            ("one input edited", edited, self.ticket_from_an_hour_ago(), report["error"].split(": ", 1)[1]),
            ("truncated", self.record[:len(self.record) // 2], self.ticket_from_an_hour_ago(), ""),
            ("another seed's ticket", self.record, self.ticket_from_an_hour_ago(self.SEED + 1), "ticket's seed"),
            ("more game time than wall time", self.record, fresh, "more game time"),
        ]
        for name, record, ticket, reason in cases:
            with self.subTest(case=name):
                status, body, _ = self.scores.post_run(record, player_id(51), ticket=ticket)
                print("\n| %s | %d | %s |" % (name, status, body["error"]))
                self.assertNotIn(self.folder, body["error"])
                self.assertNotIn("/tmp", body["error"])
                self.assertEqual(status, 422, body)
                self.assertIn(reason, body["error"])
        self.assertEqual(self.scores.board("score")["players"], 0)


if __name__ == "__main__":
    unittest.main()

"""Starts and stops the score server and redis-server for tests and benchmarks, on loopback
ports in temporary folders, and talks to the server over HTTP."""
import base64
import hashlib
import hmac
import http.client
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

SCORES = os.environ.get("PLOVARIN_SCORES", "build/plovarin-scores")
STAND_IN = os.environ.get("PLOVARIN_STAND_IN", "build/tests/server/scores_stand_in_verifier")
HOST = "127.0.0.1"
# A sanitizer's game binary maps terabytes of shadow memory: no address-space limit can hold it.
SANITIZED = os.environ.get("PLOVARIN_SANITIZED") == "1"


def free_port():
    with socket.socket() as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


def player_id(n):
    return hashlib.sha256(b"player %d" % n).hexdigest()[:32]


def stand_in_record(seed, updates=60, hits=(100, 50), misbehave=None, version="test-1", digest="cafe",
                    end=True):
    lines = ["standin 1", "version " + version, "digest " + digest, "seed %s" % seed, "updates %d" % updates]
    lines += ["hit %d" % h for h in hits]
    if misbehave:
        lines.append(misbehave)
    if end:
        lines.append("end")
    return ("\n".join(lines) + "\n").encode()


class ScoreServer:
    """One plovarin-scores process. stop() ends it with SIGTERM, kill() with SIGKILL."""

    def __init__(self, folder, store, verifier=None, extra=(), key=None):
        self.folder = folder
        self.store = store
        self.verifier = verifier or STAND_IN
        self.extra = list(extra)
        self.key = key
        self.process = None
        self.port = None
        self.exit_status = None
        self.log_path = os.path.join(folder, "server-%d.log" % len(os.listdir(folder)))

    def start(self, timeout=15):
        args = [SCORES, "--listen", HOST + ":0", "--store", self.store, "--verifier", self.verifier]
        if self.key:
            args += ["--key", self.key]
        args += ["--tickets-per-minute", "0", "--runs-per-minute", "0", "--board-reads-per-minute", "0"]
        args += self.extra
        if SANITIZED:
            args += ["--worker-memory-mb", "0"]
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self.log, cwd=self.folder)
        deadline = time.monotonic() + timeout
        line = b""
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([self.process.stdout], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                self.kill()
                raise RuntimeError("the server did not start: " + self.read_log())
            chunk = os.read(self.process.stdout.fileno(), 1)
            if not chunk:
                self.process.wait(5)
                raise RuntimeError("the server exited %s: %s" % (self.process.returncode, self.read_log()))
            line += chunk
        self.port = int(line.split(b"http://127.0.0.1:")[1].split(b"/")[0])
        return self

    def read_log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def stop(self):
        """Ends the server with SIGTERM; its exit status (0 when it stopped cleanly, and, in a
        sanitizer build, found nothing) is kept in `exit_status` unless it was killed."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.exit_status = self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
                self.exit_status = "did not stop within 20 s of SIGTERM"
        self._close()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        self.exit_status = None
        self._close()

    def _close(self):
        if self.process and not self.process.stdout.closed:
            self.process.stdout.close()
            self.log.close()

    def request(self, method, path, body=None, timeout=60, headers=None):
        connection = http.client.HTTPConnection(HOST, self.port, timeout=timeout)
        try:
            data = json.dumps(body).encode() if isinstance(body, (dict, list)) else body
            all_headers = {"Content-Type": "application/json"}
            all_headers.update(headers or {})
            connection.request(method, path, body=data, headers=all_headers)
            response = connection.getresponse()
            raw = response.read()
            try:
                parsed = json.loads(raw)
            except ValueError:
                parsed = None
            return response.status, parsed, dict(response.getheaders())
        finally:
            connection.close()

    def ticket(self):
        status, body, _ = self.request("POST", "/v1/tickets", {})
        assert status == 200, (status, body)
        return body["ticket"]

    def post_run(self, record, player, name="Tester", ticket=None, claimed=None, timeout=60):
        body = {"record": base64.b64encode(record).decode(), "player": player, "name": name}
        if ticket is not None:
            body["ticket"] = ticket
        if claimed is not None:
            body["claimed"] = claimed
        return self.request("POST", "/v1/runs", body, timeout=timeout)

    def board(self, which="score", query="top=10"):
        status, body, _ = self.request("GET", "/v1/boards/%s?%s" % (which, query))
        assert status == 200, (status, body)
        return body


def sign_ticket(key_hex, ticket_id, seed, issued_ms, expires_ms):
    message = "plovarin-ticket-1\n%s\n%s\n%d\n%d" % (ticket_id, seed, issued_ms, expires_ms)
    signature = hmac.new(key_hex.encode(), message.encode(), hashlib.sha256).hexdigest()
    return {"id": ticket_id, "seed": str(seed), "issuedAt": issued_ms, "expiresAt": expires_ms,
            "signature": signature}


class RedisServer:
    """A redis-server of the test's own: loopback, a temporary folder, append-only with fsync."""

    def __init__(self, folder, password=None):
        self.folder = folder
        self.port = free_port()
        self.process = None
        self.password = password

    def command(self, *args):
        """One command in Redis's protocol; the reply's first line, as text."""
        with socket.create_connection((HOST, self.port), timeout=5) as s:
            parts = (["AUTH", self.password] if self.password else []) + list(args)
            wire = b""
            for command in ([parts[:2], parts[2:]] if self.password else [parts]):
                wire += b"*%d\r\n" % len(command) + b"".join(
                    b"$%d\r\n%s\r\n" % (len(a.encode()), a.encode()) for a in command)
            s.sendall(wire)
            reply = b""
            while reply.count(b"\r\n") < (2 if self.password else 1):
                reply += s.recv(4096)
            return reply.split(b"\r\n")[1 if self.password else 0].decode()

    def start(self, timeout=15):
        binary = shutil.which("redis-server")
        if not binary:
            raise RuntimeError("redis-server is not installed (tools/install-deps.sh test)")
        self.log = open(os.path.join(self.folder, "redis.log"), "a")
        self.process = subprocess.Popen(
            [binary, "--port", str(self.port), "--bind", HOST, "--dir", self.folder, "--appendonly", "yes",
             "--appendfsync", "always", "--save", "", "--daemonize", "no", "--protected-mode", "yes",
             "--logfile", ""] + (["--requirepass", self.password] if self.password else []),
            stdout=self.log, stderr=self.log, cwd=self.folder)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("redis-server exited %d" % self.process.returncode)
            try:
                with socket.create_connection((HOST, self.port), timeout=1) as s:
                    s.sendall(b"PING\r\n")
                    if s.recv(64).startswith((b"+PONG", b"-NOAUTH")):
                        return self
            except OSError:
                pass
            time.sleep(0.05)
        raise RuntimeError("redis-server did not answer")

    @property
    def address(self):
        return "redis://%s:%d" % (HOST, self.port)

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)
        if self.process:
            self.log.close()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        if self.process:
            self.log.close()


class Folder:
    """A temporary folder, removed at the end."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="plovarin-scores-test-")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)

#!/usr/bin/env python3
"""Serves a folder (build-web/ by default) on a loopback address only.

    tools/web/serve.py [--port N] [--dir DIR] [--bind 127.0.0.1] [--scores URL] [--gzip]

Prints "serving http://127.0.0.1:PORT/" once listening. Port 0 picks a free
port. The game is a set of static files; any static web host serves it the
same way (see README.md). With --scores http://127.0.0.1:PORT, requests under
/v1/ go to the score server there, so the page and the scores share one origin.
--gzip compresses what it sends, as a web host would (the figures' downloads
are then what a phone downloads).
"""
import argparse
import functools
import gzip
import http.client
import http.server
import io
import os
import threading
import ipaddress
import socketserver
import sys
import urllib.parse

# The score server bounds its own bodies; this only keeps the proxy from holding more.
MAX_SCORES_BODY = 2 * 1024 * 1024


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".svg": "image/svg+xml",
        ".webmanifest": "application/manifest+json",
        ".ico": "image/x-icon",
    }

    def send_head(self):
        if not self.server.gzip or "gzip" not in self.headers.get("Accept-Encoding", ""):
            return super().send_head()
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return super().send_head()
        body = self.server.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        # A rebuilt game is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def do_GET(self):
        if self.path.startswith("/v1/") and self.server.scores:
            return self.forward()
        return super().do_GET()

    def do_POST(self):
        if self.path.startswith("/v1/") and self.server.scores:
            return self.forward()
        # What the plain static server answers to a POST.
        self.send_error(501, "Unsupported method ('POST')")

    def forward(self):
        length = self.headers.get("Content-Length", "0")
        if not length.isdigit() or int(length) > MAX_SCORES_BODY:
            self.send_error(413)
            return
        body = self.rfile.read(int(length)) if int(length) else None
        host, port = self.server.scores
        connection = http.client.HTTPConnection(host, port, timeout=60)
        try:
            headers = {"Content-Type": self.headers.get("Content-Type", "application/json"),
                       "X-Forwarded-For": self.client_address[0]}
            connection.request(self.command, self.path, body=body, headers=headers)
            answer = connection.getresponse()
            data = answer.read()
        except OSError:
            self.send_error(502, "the score server is not answering")
            return
        finally:
            connection.close()
        self.send_response(answer.status)
        for name in ("Content-Type", "Retry-After"):
            if answer.getheader(name):
                self.send_header(name, answer.getheader(name))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, fmt, *args):
        if self.server.quiet:
            return
        super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    gzip = False

    def compressed(self, path):
        """The file gzipped once per version of it (its size and time)."""
        stat = os.stat(path)
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self.lock:
            body = self.cache.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 9)
            with self.lock:
                self.cache[key] = body
        return body


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--scores", help="the score server behind /v1/ (a loopback http:// address)")
    parser.add_argument("--gzip", action="store_true", help="compress responses when the browser accepts gzip")
    options = parser.parse_args()
    scores = None
    if options.scores:
        url = urllib.parse.urlsplit(options.scores)
        try:
            scores_loopback = ipaddress.ip_address(url.hostname or "").is_loopback
        except ValueError:
            scores_loopback = False
        if url.scheme != "http" or not scores_loopback or not url.port:
            print("serve.py: --scores takes http://127.0.0.1:PORT (got %s)" % options.scores, file=sys.stderr)
            return 2
        scores = (url.hostname, url.port)
    try:
        loopback = ipaddress.ip_address(options.bind).is_loopback
    except ValueError:
        loopback = False
    if not loopback:
        print("serve.py: only loopback addresses are served (got %s)" % options.bind, file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=options.dir)
    with Server((options.bind, options.port), handler) as server:
        server.quiet = options.quiet
        server.scores = scores
        server.gzip = options.gzip
        server.cache = {}
        server.lock = threading.Lock()
        host, port = server.server_address[:2]
        print("serving http://%s:%d/" % (host, port), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Serves a folder (build-web/ by default) on a loopback address only.

    tools/web/serve.py [--port N] [--dir DIR] [--bind 127.0.0.1]

Prints "serving http://127.0.0.1:PORT/" once listening. Port 0 picks a free
port. The game is a set of static files; any static web host serves it the
same way (see README.md).
"""
import argparse
import functools
import http.server
import ipaddress
import socketserver
import sys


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

    def end_headers(self):
        # A rebuilt game is picked up on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.quiet:
            return
        super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default="build-web")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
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
        host, port = server.server_address[:2]
        print("serving http://%s:%d/" % (host, port), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

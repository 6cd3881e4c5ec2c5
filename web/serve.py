#!/usr/bin/python3
"""Serves the web edition's site on 127.0.0.1 with the headers it is meant to
be served with: its Content Security Policy, no content sniffing, no referrer,
and revalidation of every file, so that a new version reaches the service
worker at once. scripts/run-web.sh and the web tests serve the site with it.

With --port 0 it takes a free port. Its first line on standard output says
where it serves; --log FILE adds one JSON line per request to FILE (method,
path, Host header, status, bytes sent, headers and body together).
Usage: serve.py [--port N] [--log FILE] DIRECTORY"""

import argparse
import functools
import http.server
import json
import signal
import sys
import threading

POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
          "img-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; "
          "base-uri 'none'; form-action 'none'; frame-ancestors 'none'")
HEADERS = {
    "Content-Security-Policy": POLICY,
    "X-Content-Type-Options": "nosniff",
    "Referrer-Policy": "no-referrer",
    "Cache-Control": "no-cache",
}


class CountingWriter:
    """The connection's output, counting what goes through it."""

    def __init__(self, stream):
        self.stream, self.sent = stream, 0

    def write(self, data):
        self.sent += len(data)
        return self.stream.write(data)

    def __getattr__(self, name):
        return getattr(self.stream, name)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }
    log = None
    lock = threading.Lock()

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        self.wfile.sent = 0
        super().handle_one_request()
        if self.log and getattr(self, "command", None):
            record = {"method": self.command, "path": self.path, "host": self.headers.get("Host"),
                      "status": getattr(self, "status", None), "bytes": self.wfile.sent}
            with self.lock:
                self.log.write(json.dumps(record) + "\n")
                self.log.flush()

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def end_headers(self):
        for name, value in HEADERS.items():
            self.send_header(name, value)
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--log", type=argparse.FileType("a"))
    parser.add_argument("directory")
    options = parser.parse_args()
    Handler.log = options.log
    handler = functools.partial(Handler, directory=options.directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"Serving {options.directory} at http://127.0.0.1:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Serves the web edition's site on 127.0.0.1 with the headers it is meant to
be served with (README, "The web edition"), as the site's _headers file (the
one that Netlify and Cloudflare Pages read) gives them for each path: the
Content Security Policy that index.html states, with frame-ancestors, which
only a server can send; no content sniffing, no referrer; revalidation of
the two files that keep their name (index.html and sw.js), so that a new
version reaches the service worker at once, and a year for the others, which
are named after their content; and the types of its files.
scripts/run-web.sh and the web tests serve the site with it.

With --port 0 it takes a free port. Its first line on standard output says
where it serves; --log FILE adds one JSON line per request to FILE (method,
path, Host header, status, bytes sent, headers and body together).
Usage: serve.py [--port N] [--log FILE] DIRECTORY"""

import argparse
import functools
import http.server
import json
import pathlib
import signal
import sys
import threading

# The files that keep their name from one version to the next; the others
# are named NAME.HASH.EXT.
UNVERSIONED = {"/", "/index.html", "/sw.js"}


def header_rules(site):
    """The rules of the site's _headers: each a path (or PREFIX/* for every
    path under PREFIX) with its headers."""
    try:
        text = (pathlib.Path(site) / "_headers").read_text(encoding="utf-8")
    except FileNotFoundError:
        sys.exit(f"serve.py: {site} has no _headers")
    rules = []
    for line in text.splitlines():
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if not line[0].isspace():
            rules.append((line.strip(), []))
        else:
            name, value = line.split(":", 1)
            rules[-1][1].append((name.strip(), value.strip()))
    return rules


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
    protocol_version = "HTTP/1.1"  # keeps the connection for the page's files
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".html": "text/html; charset=utf-8",
        ".css": "text/css; charset=utf-8",
        ".js": "text/javascript; charset=utf-8",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
    }
    rules = []
    log = None
    lock = threading.Lock()

    def setup(self):
        super().setup()
        self.wfile = CountingWriter(self.wfile)

    def handle_one_request(self):
        self.wfile.sent, self.command = 0, None
        super().handle_one_request()
        if self.log and self.command:
            record = {"method": self.command, "path": self.path, "host": self.headers.get("Host"),
                      "status": getattr(self, "status", None), "bytes": self.wfile.sent}
            with self.lock:
                self.log.write(json.dumps(record) + "\n")
                self.log.flush()

    def send_head(self):
        # index.html and sw.js are always sent whole: by date alone the server
        # would take a browser's copy of a later version, when an earlier one
        # is put back, for the current one.
        if self.path.split("?", 1)[0] in UNVERSIONED:
            del self.headers["If-Modified-Since"]
        return super().send_head()

    def send_response(self, code, message=None):
        self.status = code
        super().send_response(code, message)

    def end_headers(self):
        # The type is the one of extensions_map, with its charset.
        path = self.path.split("?", 1)[0]
        for rule, headers in self.rules:
            if rule == path or (rule.endswith("/*") and path.startswith(rule[:-1])):
                for name, value in headers:
                    if name.lower() != "content-type":
                        self.send_header(name, value)
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--log", type=argparse.FileType("a"))
    parser.add_argument("directory")
    options = parser.parse_args()
    Handler.log = options.log
    Handler.rules = header_rules(options.directory)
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

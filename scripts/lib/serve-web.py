#!/usr/bin/env python3
"""Serves the web edition's site over HTTP with the headers that a web
server should send for it (README, "The web edition"): the page's Content
Security Policy, with frame-ancestors, which a page cannot set for itself;
the types of its files; no-cache for the two files that keep their address
(index.html and sw.js), a year for the others, which are named after their
content; and nosniff.

Usage: serve-web.py SITE [PORT]   (PORT 0 picks a free one; the default is 8000)
Prints "Serving SITE at http://127.0.0.1:PORT/" once it listens.
"""
import functools
import http.server
import pathlib
import re
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
NAMED_BY_CONTENT = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


def page_policy(site):
    """The policy that index.html states in its <meta http-equiv>."""
    page = (site / "index.html").read_text(encoding="utf-8")
    found = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
    if not found:
        sys.exit(f"serve-web.py: {site}/index.html states no Content-Security-Policy")
    return found.group(1) + "; frame-ancestors 'none'"


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keeps the connection for the page's files
    extensions_map = TYPES
    policy = ""

    def named_by_content(self):
        return NAMED_BY_CONTENT.search(self.path.split("?", 1)[0])

    def send_head(self):
        # index.html and sw.js are always sent whole: by date alone the server
        # would take a browser's copy of a later version, when an earlier one
        # is put back, for the current one.
        if not self.named_by_content():
            del self.headers["If-Modified-Since"]
        return super().send_head()

    def end_headers(self):
        self.send_header("Content-Security-Policy", self.policy)
        self.send_header("X-Content-Type-Options", "nosniff")
        if self.named_by_content():
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve-web.py SITE [PORT]")
    site = pathlib.Path(sys.argv[1]).resolve()
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    Handler.policy = page_policy(site)
    handler = functools.partial(Handler, directory=str(site))
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving {site} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()

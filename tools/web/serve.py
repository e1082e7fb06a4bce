#!/usr/bin/env python3
"""Serves a built browser edition (scripts/build-web-site.sh) on 127.0.0.1.

    serve.py SITE PORT

Tries PORT and the next nine ports, prints the URL it serves on, and sends
each file with the type the browser needs (module scripts as JavaScript,
the engine as application/wasm), never cached, so a rebuilt site shows at
the next reload.
"""

import functools
import http.server
import sys
from pathlib import Path

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json; charset=utf-8",
    ".wasm": "application/wasm",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py SITE PORT")
    site = Path(sys.argv[1])
    if not (site / "index.html").is_file():
        sys.exit(f"serve.py: {site} holds no built site (no index.html): run scripts/build-web-site.sh {site}")
    first = int(sys.argv[2])
    handler = functools.partial(Handler, directory=str(site))
    for port in range(first, min(first + 10, 65536)):
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        except OSError:
            continue
        print(f"Halvern in your browser: http://127.0.0.1:{port}/  (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
        finally:
            server.server_close()
        return
    sys.exit(f"serve.py: ports {first} to {min(first + 9, 65535)} are all taken: give another, scripts/web.sh PORT")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Serves a built browser edition (scripts/build-web-site.sh) on 127.0.0.1.

    serve.py SITE PORT

Tries PORT and the next nine ports, prints the URL it serves on, and sends
each file with the type the browser needs (module scripts as JavaScript,
the engine as application/wasm), never cached, so a rebuilt site shows at
the next reload. Text, the engine and fonts go compressed to a browser
that asks for it: Brotli (with Debian's python3-brotli) or gzip. The page
is cross-origin isolated (COOP and COEP headers), so that it can share the
file's samples with its AudioWorklet.
"""

import functools
import gzip
import http.server
import io
import os
import sys
from pathlib import Path

try:
    import brotli
except ImportError:
    brotli = None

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
    ".woff2": "font/woff2",
    ".txt": "text/plain; charset=utf-8",
}


COMPRESSED = {".html", ".js", ".mjs", ".css", ".json", ".wasm", ".svg", ".ttf", ".txt"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **TYPES}
    # (path, modification time, encoding) -> compressed bytes, for this run.
    cache = {}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's URL
            path = os.path.join(path, "index.html")
        suffix = os.path.splitext(path)[1]
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        encoding = "br" if brotli and "br" in accepted else "gzip" if "gzip" in accepted else None
        if suffix not in COMPRESSED or encoding is None or not os.path.isfile(path):
            return super().send_head()
        try:
            key = (path, os.stat(path).st_mtime_ns, encoding)
            body = self.cache.get(key)
            if body is None:
                with open(path, "rb") as f:
                    data = f.read()
                body = brotli.compress(data) if encoding == "br" else gzip.compress(data, 9, mtime=0)
                self.cache[key] = body
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        # Cross-origin isolated: the page may then share the file's samples
        # with its AudioWorklet instead of holding a copy for each.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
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

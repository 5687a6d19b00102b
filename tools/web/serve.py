#!/usr/bin/env python3
"""The page's server: a folder on 127.0.0.1, each file sent as its pre-compressed copy
(NAME.br or NAME.gz beside it, made by tools/web.sh) with `Content-Encoding` when the
browser takes that encoding, else as it is.

    python3 tools/web/serve.py FOLDER [PORT]      (PORT 8080 unless given; 0: any free one)

Every answer says `Cache-Control: no-cache`: the browser asks again each time (the page's
service worker keeps the files for play without a network, by version), so a new version
is never mixed with an old one from the browser's own cache.
"""
import email.utils
import functools
import http.server
import os
import sys
import threading

# The copies tools/web.sh makes, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def accepted(self):
        """The encodings the browser takes (those it names without q=0)."""
        taken = set()
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            try:
                weight = float(params.strip()[2:]) if params.strip().startswith("q=") else 1.0
            except ValueError:
                weight = 0.0
            if weight > 0:
                taken.add(name.strip().lower())
        return taken

    def unchanged(self, path):
        """Answers 304 when the browser's copy is as new as the file (it asked with
        If-Modified-Since), as the plain files' answers do."""
        since = self.headers.get("If-Modified-Since")
        if not since or self.headers.get("If-None-Match"):
            return False
        try:
            when = email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        if int(os.path.getmtime(path)) > when:
            return False
        self.send_response(304)
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return True

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?")[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        taken = self.accepted()
        for encoding, suffix in ENCODINGS:
            if encoding in taken and os.path.isfile(path + suffix):
                if self.unchanged(path):
                    return None
                f = open(path + suffix, "rb")
                size = os.fstat(f.fileno()).st_size
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(size))
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Last-Modified", self.date_time_string(os.path.getmtime(path)))
                self.end_headers()
                return f
        return super().send_head()


def serve(folder, port=0):
    """Serves the folder on 127.0.0.1 in a thread of its own; returns (server, port)."""
    handler = functools.partial(PageHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def main(argv):
    if not argv or len(argv) > 2:
        sys.exit(__doc__.strip())
    handler = functools.partial(PageHandler, directory=argv[0])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(argv[1]) if len(argv) > 1 else 8080), handler)
    print(f"Serving on http://127.0.0.1:{server.server_address[1]}/ -- open it in a browser on this machine"
          " (Ctrl-C ends it).", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

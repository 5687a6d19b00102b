#!/usr/bin/env python3
"""The page's server: a folder on 127.0.0.1, each file sent as its pre-compressed copy
(NAME.br or NAME.gz beside it, made by tools/web.sh) with `Content-Encoding` when the
browser takes that encoding, else as it is.

    python3 tools/web/serve.py FOLDER [PORT] [--services URL]
        PORT 8080 unless given (0: any free one); with --services http://HOST:PORT, the
        requests for /v1/... go on to our game services' server there, so the page finds
        the server on its own origin and plays online

Every file's answer says `Cache-Control: no-cache`: the browser asks again each time (the
page's service worker keeps the files for play without a network, by version), so a new
version is never mixed with an old one from the browser's own cache. The server's answers
go back as it gave them; when it does not answer, the page gets 502 (504 when it hangs)
and plays with the local stand-in, as with no server.
"""
import email.utils
import functools
import http.client
import http.server
import json
import os
import sys
import threading
import urllib.parse

# The copies tools/web.sh makes, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
# The game services' requests, sent on to the server.
API = "/v1/"
# Headers of one connection, not of the request or answer: never passed on.
HOP_BY_HOP = {"connection", "keep-alive", "proxy-authenticate", "proxy-authorization", "proxy-connection", "te",
              "trailer", "transfer-encoding", "upgrade", "host"}
# How long the server may take to answer one request (a hung one answers 504 then).
SERVICES_SECONDS = 30


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream"}

    def __init__(self, *args, services=None, **kwargs):
        self.services = urllib.parse.urlsplit(services) if services else None
        self.forwarding = False
        super().__init__(*args, **kwargs)

    def log_message(self, *args):
        pass

    def end_headers(self):
        if not self.forwarding:
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    # -- The game services' requests, on to the server.

    def for_services(self):
        return self.services is not None and self.path.startswith(API)

    def answer_error(self, status, code, message):
        body = json.dumps({"error": {"code": code, "message": message}}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def forward(self):
        """Sends the request on to the server as it came (its body, its credentials) and
        its answer back as it came."""
        self.forwarding = True
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0 or "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            return self.answer_error(411, "bad_request", "a request's body goes with its length")
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        upstream = http.client.HTTPConnection(self.services.hostname, self.services.port or 80,
                                              timeout=SERVICES_SECONDS)
        try:
            upstream.request(self.command, self.path, body=body, headers=headers)
            answer = upstream.getresponse()
            data = answer.read()
        except TimeoutError:
            return self.answer_error(504, "server_timeout", "the game services' server did not answer in time")
        except OSError as e:
            return self.answer_error(502, "server_unreachable", f"the game services' server is not there: {e}")
        finally:
            upstream.close()
        self.send_response(answer.status, answer.reason)  # with this server's Date and Server
        for name, value in answer.getheaders():
            if name.lower() not in HOP_BY_HOP | {"content-length", "date", "server"}:
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def do_GET(self):
        return self.forward() if self.for_services() else super().do_GET()

    def do_HEAD(self):
        return self.forward() if self.for_services() else super().do_HEAD()

    def do_POST(self):
        return self.forward() if self.for_services() else self.send_error(501)

    do_PUT = do_DELETE = do_OPTIONS = do_POST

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


def make_server(folder, port, services=None):
    """The page's server for the folder on 127.0.0.1 (its requests for /v1/... on to the
    game services' server at the address `services`, when one is given)."""
    handler = functools.partial(PageHandler, directory=folder, services=services)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def serve(folder, port=0, services=None):
    """Serves the folder in a thread of its own (see make_server); returns (server, port)."""
    server = make_server(folder, port, services)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, server.server_address[1]


def main(argv):
    services = None
    if "--services" in argv:
        at = argv.index("--services")
        services = argv[at + 1] if at + 1 < len(argv) else ""
        argv = argv[:at] + argv[at + 2:]
        address = urllib.parse.urlsplit(services)
        if address.scheme != "http" or not address.hostname or address.path not in ("", "/"):
            sys.exit(f"serve: --services takes http://HOST:PORT, not {services!r}")
    if not argv or len(argv) > 2:
        sys.exit(__doc__.strip())
    server = make_server(argv[0], int(argv[1]) if len(argv) > 1 else 8080, services)
    online = f", the game services at {services}" if services else ""
    print(f"Serving on http://127.0.0.1:{server.server_address[1]}/{online} -- open it in a browser on this"
          " machine (Ctrl-C ends it).", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

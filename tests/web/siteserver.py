"""A local server for the site, on 127.0.0.1, with the headers docs/web.md
asks a server to send, and the validators a test asks for: ETag and
Last-Modified as most servers send them, or only one of the two. It counts
the requests for each file, by method."""

import collections
import contextlib
import functools
import http.server
import os
import sys
import threading

POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; connect-src 'self'; "
          "img-src 'self' blob:; style-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; "
          "frame-ancestors 'none'")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".mjs": "text/javascript", ".js": "text/javascript", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml"}

    def __init__(self, *arguments, validators, requests, **keywords):
        self.etag = None
        self.validators = validators
        self.requests = requests
        super().__init__(*arguments, **keywords)

    def send_head(self):
        self.requests[(self.command, self.path.split("?")[0].lstrip("/"))] += 1
        self.etag = None
        path = self.translate_path(self.path)
        if os.path.isfile(path) and "etag" in self.validators:
            stat = os.stat(path)
            self.etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}"'
            if self.etag in self.headers.get("If-None-Match", ""):
                self.send_response(304)
                self.send_header("ETag", self.etag)
                self.end_headers()
                return None
        if "last-modified" not in self.validators:
            # Python's server answers If-Modified-Since by the file's time: not from a server that gives none.
            del self.headers["If-Modified-Since"]
        return super().send_head()

    def send_header(self, keyword, value):
        if keyword == "Last-Modified" and "last-modified" not in self.validators:
            return
        super().send_header(keyword, value)

    def end_headers(self):
        if self.etag:
            self.send_header("ETag", self.etag)
        self.send_header("Content-Security-Policy", POLICY)
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *arguments):
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A page that stops reading a file it has read enough of (one over
        # 8 MiB, say) closes its connection under the server: not a fault.
        if not isinstance(sys.exc_info()[1], (ConnectionError, BrokenPipeError)):
            super().handle_error(request, client_address)


class Served:
    """The folder served on 127.0.0.1 until stop(); `address` is its URL."""

    def __init__(self, folder, validators=("etag", "last-modified")):
        self.requests = collections.Counter()
        handler = functools.partial(SiteHandler, directory=folder, validators=set(validators),
                                    requests=self.requests)
        self.server = SiteServer(("127.0.0.1", 0), handler)
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        """Stops serving: the page is then as with no network."""
        if self.thread:
            self.server.shutdown()
            self.server.server_close()
            self.thread = None


@contextlib.contextmanager
def served(folder, validators=("etag", "last-modified")):
    site = Served(folder, validators)
    try:
        yield site
    finally:
        site.stop()

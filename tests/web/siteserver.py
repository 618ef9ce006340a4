"""Local servers for the site, on 127.0.0.1: Debian's nginx with the
configuration the project ships (dist/web/nginx.conf), started from a
scratch prefix with no root and no system nginx; and, for a test that needs
a server that sends only one of the validators (ETag or Last-Modified),
Python's own, with the same headers."""

import contextlib
import functools
import http.server
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

NGINX_CONF = pathlib.Path(__file__).resolve().parent.parent.parent / "dist" / "web" / "nginx.conf"

POLICY = ("default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; connect-src 'self'; "
          "img-src 'self' blob:; style-src 'self'; manifest-src 'self'; base-uri 'none'; form-action 'none'; "
          "frame-ancestors 'none'")


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".mjs": "text/javascript", ".js": "text/javascript", ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml"}

    def __init__(self, *arguments, validators, **keywords):
        self.etag = None
        self.validators = validators
        super().__init__(*arguments, **keywords)

    def send_head(self):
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
        handler = functools.partial(SiteHandler, directory=folder, validators=set(validators))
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


class NginxServed:
    """The folder served by nginx with the shipped configuration until
    stop(), at the server's root or `under` a path of its own ("games/tavrolo");
    `address` is its folder's URL."""

    def __init__(self, folder, port=0, under=None):
        self.prefix = tempfile.mkdtemp(prefix="tavrolo-nginx-")
        # nginx's workers read the site as its unprivileged user when it runs as root.
        for readable in (self.prefix, folder):
            os.chmod(readable, 0o755)
        root = pathlib.Path(self.prefix, "site")
        if under:
            (root / under).parent.mkdir(parents=True)
            for made in [root, *(root / under).parents]:
                if made.is_relative_to(root):
                    os.chmod(made, 0o755)
            os.symlink(os.path.abspath(folder), root / under)
        else:
            os.symlink(os.path.abspath(folder), root)
        os.mkdir(os.path.join(self.prefix, "temp"))
        port = port or free_port()
        pathlib.Path(self.prefix, "listen.conf").write_text(f"listen 127.0.0.1:{port};\n")
        self.address = f"http://127.0.0.1:{port}/" + (f"{under}/" if under else "")
        # nginx finds the files the configuration includes beside it: the shipped file, as it is, in the prefix.
        shutil.copyfile(NGINX_CONF, os.path.join(self.prefix, "nginx.conf"))
        self.process = subprocess.Popen(["nginx", "-p", self.prefix + "/", "-c", "nginx.conf"],
                                        stderr=subprocess.PIPE, start_new_session=True)
        wait_for_port(port, self.process)

    def stop(self):
        """Stops serving: the page is then as with no network."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(30)
        self.process.stderr.close()
        shutil.rmtree(self.prefix, ignore_errors=True)


def wait_for_port(port, process, seconds=30):
    """Returns once something answers on the port, or fails with what the
    process said if it ended first or took longer than `seconds`."""
    end = time.monotonic() + seconds
    while True:
        with contextlib.suppress(OSError), socket.create_connection(("127.0.0.1", port), timeout=1):
            return
        if process.poll() is not None or time.monotonic() > end:
            process.kill()
            said = process.communicate()[1 if process.stderr else 0] or b""
            raise RuntimeError(f"the server did not start: {said.decode(errors='replace')}")
        time.sleep(0.02)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def serve(folder, validators=None, under=None):
    """nginx with the shipped configuration (the site `under` a path, if
    given), or Python's server where a test asks for the validators a server
    sends."""
    return NginxServed(folder, under=under) if validators is None else Served(folder, validators)

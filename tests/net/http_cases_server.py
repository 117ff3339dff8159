#!/usr/bin/env python3
"""The web server of HttpGet's table of cases (HttpGetCases_test.cpp), one per transport.

Usage: http_cases_server.py COMMAND...  Serves on a free port of 127.0.0.1, runs COMMAND with
VRH_HTTP_CASES_PORT set to it, and exits with COMMAND's status. Each path is one case.
"""
import gzip
import http.server
import os
import subprocess
import sys
import threading
import time
import urllib.parse

BODY = bytes(range(256)) * 400  # 102400 bytes
PROXIED_HOST = "origin.invalid"


class Cases(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, headers=(), length=True):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        # Asked as a proxy is, for a host no name server knows: answered as that host would.
        # (WinHTTP names the port, libcurl does not.)
        target = urllib.parse.urlsplit(self.path)
        if target.scheme == "http" and target.hostname == PROXIED_HOST:
            self.path = target.path + ("?" + target.query if target.query else "")
        path = self.path.split("?")[0]
        if path == "/ok":
            self.send(200, BODY)
        elif path == "/no-content":
            self.send(204, b"")
        elif path == "/redirect":
            self.send(302, b"moved", [("Location", "/ok")])
        elif path == "/missing":
            self.send(404, b"not here")
        elif path == "/server-error":
            self.send(503, b"busy")
        elif path == "/encoding":
            # What the client asked for; a client that asks for nothing gets identity.
            self.send(200, (self.headers.get("Accept-Encoding") or "").encode())
        elif path == "/gzip":
            # Encoded whatever was asked: the client must keep the bytes as they came.
            self.send(200, gzip.compress(BODY, mtime=0), [("Content-Encoding", "gzip")])
        elif path == "/announced-too-large":
            self.send_response(200)
            self.send_header("Content-Length", str(len(BODY) * 100))
            self.end_headers()
            self.wfile.write(BODY)
        elif path == "/unannounced":
            self.close_connection = True
            self.send(200, BODY, length=False)
        elif path.startswith("/ranged"):
            self.ranged(path)
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(len(BODY)))
            self.end_headers()
            self.wfile.write(BODY[:1000])
            self.wfile.flush()
            time.sleep(10)
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", str(len(BODY)))
            self.end_headers()
            for at in range(0, 3000, 100):
                self.wfile.write(BODY[at:at + 100])
                self.wfile.flush()
                time.sleep(0.1)
        else:
            self.send(404, b"no such case")


    # One file, "v1", whose answers can be cut after 60000 bytes (ranged-cut) and that answers
    # the rest of itself to "Range: bytes=N-" when If-Range names it (ranged); ranged-other is
    # another version of it.
    def ranged(self, path):
        etag = '"v2"' if path == "/ranged-other" else '"v1"'
        asked = self.headers.get("Range") or ""
        if path == "/ranged" and asked.startswith("bytes=") and asked.endswith("-") and \
                self.headers.get("If-Range") == etag:
            first = int(asked[6:-1])
            last = len(BODY) - 1
            self.send(206, BODY[first:], [("ETag", etag),
                                          ("Content-Range", f"bytes {first}-{last}/{len(BODY)}")])
        elif path == "/ranged-cut":
            self.close_connection = True
            self.send_response(200)
            self.send_header("ETag", etag)
            self.send_header("Content-Length", str(len(BODY)))
            self.end_headers()
            self.wfile.write(BODY[:60000])
        else:
            self.send(200, BODY, [("ETag", etag)])


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a client that ends a case early closes its connection


def main():
    server = Server(("127.0.0.1", 0), Cases)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env = dict(os.environ, VRH_HTTP_CASES_PORT=str(server.server_address[1]))
    sys.exit(subprocess.call(sys.argv[1:], env=env))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""A web folder for tests that holds one file halfway, so a picture shows a download under way.

    held_web_folder.py DIR HELD RELEASE

Serves the files of DIR at /updates/NAME on a free port of 127.0.0.1 and prints
"web folder on PORT" once it listens. The file named HELD is sent up to its middle; the rest
follows once the file RELEASE exists, or after 60 seconds. Other names are answered 404.
"""
import http.server
import os
import sys
import time

FOLDER, HELD, RELEASE = sys.argv[1:4]
HOLD_LIMIT = 60


class Folder(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        name = self.path.split("?")[0].removeprefix("/updates/")
        path = os.path.join(FOLDER, name)
        if "/" in name or not os.path.isfile(path):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(path, "rb") as file:
            body = file.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if name != HELD:
            self.wfile.write(body)
            return
        half = len(body) // 2
        self.wfile.write(body[:half])
        self.wfile.flush()
        deadline = time.monotonic() + HOLD_LIMIT
        while not os.path.exists(RELEASE) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.wfile.write(body[half:])


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Folder)
print(f"web folder on {server.server_address[1]}", flush=True)
server.serve_forever()

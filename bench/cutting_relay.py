#!/usr/bin/env python3
"""A flaky line between vrhtool update and a web server, for bench/resume.

Usage: cutting_relay.py LISTEN_PORT SERVER_PORT CONTROL_DIR

Passes each request to 127.0.0.1:SERVER_PORT (asking it to close after its answer) and the
answer back, and appends to CONTROL_DIR/answers the bytes the server sent of each answer. A file
CONTROL_DIR/cut holding "BYTES close" or "BYTES hold" cuts the next answer after BYTES of it
(head included): the connection is closed, or held open and silent until the client goes
away. The file is removed when it takes effect.
"""
import os
import socket
import socketserver
import sys

LISTEN_PORT, SERVER_PORT, CONTROL = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]


def take_cut():
    path = os.path.join(CONTROL, "cut")
    try:
        with open(path) as file:
            limit, then = file.read().split()
        os.remove(path)
        return int(limit), then
    except FileNotFoundError:
        return None, None


class Relay(socketserver.BaseRequestHandler):
    def handle(self):
        head = b""
        while b"\r\n\r\n" not in head:
            piece = self.request.recv(4096)
            if not piece:
                return
            head += piece
        head = head.replace(b"\r\n\r\n", b"\r\nConnection: close\r\n\r\n", 1)
        limit, then = take_cut()
        passed = 0
        with socket.create_connection(("127.0.0.1", SERVER_PORT)) as server:
            server.sendall(head)
            while limit is None or passed < limit:
                data = server.recv(1 << 16)
                if not data:
                    break
                if limit is not None:
                    data = data[:limit - passed]
                passed += len(data)
                try:
                    self.request.sendall(data)
                except OSError:
                    break
        with open(os.path.join(CONTROL, "answers"), "a") as log:
            log.write(f"{passed}\n")
        if then == "hold":
            while self.request.recv(4096):
                pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


Server(("127.0.0.1", LISTEN_PORT), Relay).serve_forever()

#!/usr/bin/env python3
"""A small HTTP forwarding proxy on 127.0.0.1 for tests, as an office network's would be.

    forwarding_proxy.py LOG [--refuse]

Prints "proxy on PORT" once it listens. Each request's line is appended to LOG as it passes
("GET http://host:port/path HTTP/1.1"); with --refuse every request is answered 403 instead of
forwarded. A forwarded request goes to its host as an origin-form request and the answer comes
back byte for byte, one request per connection.
"""
import socket
import sys
import threading
from urllib.parse import urlsplit


def read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return None, b""
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1").split("\r\n"), rest


def relay(source, target):
    try:
        while True:
            chunk = source.recv(262144)
            if not chunk:
                break
            target.sendall(chunk)
    except OSError:
        pass


def serve(conn, log, refuse):
    with conn:
        lines, rest = read_head(conn)
        if not lines:
            return
        with open(log, "a") as out:
            out.write(lines[0] + "\n")
        method, target, version = lines[0].split(" ", 2)
        url = urlsplit(target)
        if refuse or url.scheme != "http":
            body = b"Access denied by the proxy\r\n"
            conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: %d\r\n"
                         b"Connection: close\r\n\r\n%s" % (len(body), body))
            return
        fields = [line for line in lines[1:]
                  if not line.lower().startswith(("proxy-connection:", "connection:"))]
        path = url.path + ("?" + url.query if url.query else "")
        head = "\r\n".join([f"{method} {path or '/'} {version}"] + fields +
                           ["Connection: close", "", ""])
        with socket.create_connection((url.hostname, url.port or 80)) as upstream:
            upstream.sendall(head.encode("latin-1") + rest)
            relay(upstream, conn)


def main():
    log = sys.argv[1]
    refuse = "--refuse" in sys.argv[2:]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    print(f"proxy on {listener.getsockname()[1]}", flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, log, refuse), daemon=True).start()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""What a media player does to start and to seek in an MP4 whose index (moov) is at its end,
against two servers, each behind the same rate-limiting relay of this script (one simulated link
of RATE bit/s shared by every connection through it). Bytes are counted where the link is: what
the relay forwarded to the player.

    PlayerBench.py FILE URL_PATH NAME=PORT [NAME=PORT ...] [--rate BITS] [--runs N]

start: GET Range bytes=0-, read until the top-level boxes tell where the index lies, close; then
       GET Range bytes=<index>- and read it whole (what a player needs before the first frame).
seek:  GET Range bytes=<middle>- and read 2 MiB (a few seconds of picture), close.
"""
import argparse
import socket
import statistics
import struct
import threading
import time


class Link:
    """A token bucket of `rate` bytes per second shared by every connection of one relay."""

    def __init__(self, rate):
        self.rate = rate
        self.lock = threading.Lock()
        self.next_free = time.monotonic()
        self.forwarded = 0

    def send(self, sock, data):
        with self.lock:
            start = max(self.next_free, time.monotonic())
            self.next_free = start + len(data) / self.rate
        delay = start + len(data) / self.rate - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        sock.sendall(data)
        with self.lock:
            self.forwarded += len(data)


def relay(listen_port, target_port, link):
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", listen_port))
    server.listen(64)

    def pump_up(client, upstream):
        try:
            while True:
                data = client.recv(65536)
                if not data:
                    break
                upstream.sendall(data)
        except OSError:
            pass
        finally:
            try:
                upstream.shutdown(socket.SHUT_WR)
            except OSError:
                pass

    def serve(client):
        upstream = socket.create_connection(("127.0.0.1", target_port))
        threading.Thread(target=pump_up, args=(client, upstream), daemon=True).start()
        try:
            while True:
                # Small pieces: a player that closes stops the flow within one of them.
                data = upstream.recv(16384)
                if not data:
                    break
                link.send(client, data)
        except OSError:
            pass
        finally:
            client.close()
            upstream.close()

    def accept():
        while True:
            client, _ = server.accept()
            client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            # A small send buffer, as on a real link: bytes are counted when they leave.
            client.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
            threading.Thread(target=serve, args=(client,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Response:
    def __init__(self, port, path, first):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
        self.sock.sendall(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=%d-\r\n"
                           "Connection: close\r\n\r\n" % (path, first)).encode())
        head = b""
        while b"\r\n\r\n" not in head:
            data = self.sock.recv(65536)
            if not data:
                raise RuntimeError("no answer")
            head += data
        head, self.body = head.split(b"\r\n\r\n", 1)
        self.status = head.split(b"\r\n", 1)[0].decode()

    def read(self, want):
        """Body bytes from the start of the answer until `want` are in (or the end)."""
        while len(self.body) < want:
            data = self.sock.recv(65536)
            if not data:
                break
            self.body += data
        return self.body[:want]

    def close(self):
        self.sock.close()


def index_offset(port, path):
    """Reads from the start until the top-level boxes before the index are known."""
    answer = Response(port, path, 0)
    at = 0
    while True:
        header = answer.read(at + 16)[at:]
        size, kind = struct.unpack(">I4s", header[:8])
        if size == 1:
            size = struct.unpack(">Q", header[8:16])[0]
        if kind == b"moov":
            break
        at += size
        if kind == b"mdat":
            break  # the index follows the media data
    answer.close()
    return at, answer.status


def start(port, path, size):
    offset, status = index_offset(port, path)
    answer = Response(port, path, offset)
    index = answer.read(size - offset)
    answer.close()
    return len(index) == size - offset, status + " / " + answer.status


def seek(port, path, size):
    answer = Response(port, path, size // 2)
    got = answer.read(2 * 1024 * 1024)
    answer.close()
    return len(got) == 2 * 1024 * 1024, answer.status


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("path")
    parser.add_argument("servers", nargs="+")
    parser.add_argument("--rate", type=float, default=40e6)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    size = len(open(args.file, "rb").read())

    results = {}
    for server in args.servers:
        name, port = server.split("=")
        link = Link(args.rate / 8)
        relay_port = free_port()
        relay(relay_port, int(port), link)
        for step, act in (("start", start), ("seek", seek)):
            times, sent = [], []
            for _ in range(args.runs):
                time.sleep(0.3)  # the link is idle again
                before = link.forwarded
                began = time.monotonic()
                ok, statuses = act(relay_port, args.path, size)
                times.append(time.monotonic() - began)
                time.sleep(0.3)  # bytes still on their way count too
                sent.append(link.forwarded - before)
                if not ok:
                    print("  %s %s: incomplete (%s)" % (name, step, statuses))
            results[(name, step)] = (statistics.median(sent), statistics.median(times), statuses)

    names = [s.split("=")[0] for s in args.servers]
    print("%.0f Mbit/s link, %d MB file, median of %d runs" % (args.rate / 1e6, size / 1e6, args.runs))
    header = "%-6s" % "step"
    for name in names:
        header += " %12s %8s" % (name + " bytes", "s")
    if len(names) == 2:
        header += " %13s %12s" % ("bytes ratio", "time ratio")
    print(header)
    for step in ("start", "seek"):
        line = "%-6s" % step
        for name in names:
            sent, took, _ = results[(name, step)]
            line += " %12d %8.3f" % (sent, took)
        if len(names) == 2:
            a, b = results[(names[0], step)], results[(names[1], step)]
            line += " %13.2f %12.2f" % (a[0] / b[0], a[1] / b[1])
        print(line)
    for name in names:
        print("%s answers: start %s, seek %s" % (name, results[(name, "start")][2],
                                                results[(name, "seek")][2]))


if __name__ == "__main__":
    main()

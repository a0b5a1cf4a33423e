#!/usr/bin/env python3
"""Idle and slow clients against one server, then a real request among them.

    Hold.py PORT SERVER-PID IDLE SLOW URL-PATH

Opens IDLE connections that send nothing and SLOW connections that send a request line and then
one byte every two seconds, never ending their header block. After 5 s and after 30 s it fetches
URL-PATH on a fresh connection and prints, each time: seconds to get the whole answer, the
server's threads, its resident memory and its address space (MiB), and how many of the held connections the server
has closed by then."""
import asyncio
import resource
import sys
import time

port, pid, idle, slow, path = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
closed = [0]


def server_status():
    threads = rss = size = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("Threads:"):
                threads = int(line.split()[1])
            elif line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024
            elif line.startswith("VmSize:"):
                size = int(line.split()[1]) / 1024
    return threads, rss, size


async def hold(trickle, stop):
    try:
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
    except OSError:
        closed[0] += 1
        return
    try:
        if trickle:
            writer.write(b"GET / HTTP/1.1\r\n")
        while not stop.is_set():
            if trickle:
                writer.write(b"X")
                await writer.drain()
            try:
                data = await asyncio.wait_for(reader.read(4096), timeout=2)
                if not data:
                    closed[0] += 1
                    return
            except asyncio.TimeoutError:
                pass
    except OSError:
        closed[0] += 1
    finally:
        writer.close()


async def fetch():
    start = time.monotonic()
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    writer.write(f"GET {path} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
    answer = await reader.read()
    writer.close()
    status = answer.split(b"\r\n", 1)[0].decode(errors="replace")
    return time.monotonic() - start, status


async def main():
    stop = asyncio.Event()
    tasks = [asyncio.create_task(hold(False, stop)) for _ in range(idle)]
    tasks += [asyncio.create_task(hold(True, stop)) for _ in range(slow)]
    begin = time.monotonic()
    for mark in (5, 30):
        await asyncio.sleep(max(0, begin + mark - time.monotonic()))
        threads, rss, size = server_status()
        seconds, status = await fetch()
        print(f"t={mark:>2}s  page {seconds:6.3f} s ({status})  threads {threads:5d}  "
              f"RSS {rss:6.1f} MiB  address space {size:8.0f} MiB  "
              f"held connections closed by the server {closed[0]}")
    stop.set()
    await asyncio.gather(*tasks, return_exceptions=True)


asyncio.run(main())

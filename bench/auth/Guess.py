#!/usr/bin/env python3
"""Password guessing as an attacker would: N parallel connections, each sending one request with
wrong Basic credentials, reading the answer to its end and starting over, for D seconds.

    Guess.py PORT CONNECTIONS SECONDS [SOURCE-ADDRESS]

Prints the answers received per second (every one a 401 for a wrong guess)."""
import asyncio
import base64
import sys
import time

port, connections, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
source = sys.argv[4] if len(sys.argv) > 4 else None


async def guesser(deadline, counts, number):
    attempt = 0
    while time.monotonic() < deadline:
        attempt += 1
        secret = base64.b64encode(f"boss:guess{number}-{attempt}".encode()).decode()
        try:
            reader, writer = await asyncio.open_connection(
                "127.0.0.1", port, local_addr=(source, 0) if source else None)
            writer.write(f"GET / HTTP/1.1\r\nHost: x\r\nAuthorization: Basic {secret}\r\n\r\n".encode())
            await writer.drain()
            answer = await asyncio.wait_for(reader.read(), timeout=max(1.0, deadline - time.monotonic() + 5))
            writer.close()
            if answer.startswith(b"HTTP/1.1 401 "):
                counts[0] += 1
            else:
                counts[1] += 1
        except (OSError, asyncio.TimeoutError):
            counts[1] += 1
            await asyncio.sleep(0.05)


async def main():
    counts = [0, 0]
    start = time.monotonic()
    deadline = start + seconds
    await asyncio.gather(*(guesser(deadline, counts, n) for n in range(connections)))
    elapsed = time.monotonic() - start
    print(f"{counts[0] / elapsed:.1f} {counts[0]} {counts[1]} {elapsed:.1f}")


asyncio.run(main())

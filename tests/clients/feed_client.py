"""A feed client that is not Qt's own: Debian's python3-websockets.

Usage: feed_client.py PORT PATH STEP...
Each STEP is "text:PAYLOAD", "binary:PAYLOAD" or "ping". Steps run in order;
a ping waits for its pong and prints "pong". The connection then closes with
the normal closing handshake. Exit status 0 means every step went through.
"""

import asyncio
import sys

import websockets


async def run(port, path, steps):
    uri = f"ws://127.0.0.1:{port}{path}"
    async with websockets.connect(uri, ping_interval=None, max_size=None) as ws:
        for step in steps:
            kind, _, payload = step.partition(":")
            if kind == "text":
                await ws.send(payload)
            elif kind == "binary":
                await ws.send(payload.encode("utf-8"))
            elif kind == "ping":
                waiter = await ws.ping(b"are you there")
                await asyncio.wait_for(waiter, timeout=30)
                print("pong", flush=True)
            else:
                raise SystemExit(f"unknown step {step!r}")


def main():
    port, path, *steps = sys.argv[1:]
    asyncio.run(run(int(port), path, steps))


if __name__ == "__main__":
    main()

"""The ride a desktop test feeds the HUD, as the training application sends it."""

import asyncio
import json
import threading

# One ride update, repeated so the HUD never sees the ride end.
UPDATE = {"cad": "90", "cadAvg": "avg 89", "cadTarget": "", "dist": "5.30", "hr": "152", "hrAvg": "avg 141",
          "left": "1:00", "next": "150 W", "paused": False, "power": 196, "powerCls": "c-ok",
          "powerColor": "#22c55e", "speed": "34.5", "stepF": 0.75, "stepLeft": 60, "target": "200",
          "time": "10:00", "wbalF": 1, "wbalKj": "20.0", "wbalLevel": "ok", "wkg": "2.6 W/kg · 80% FTP",
          "workout": True, "zone": "Z3", "zoneColor": "#22c55e"}


class Feed(threading.Thread):
    """Sends UPDATE twice a second to the HUD, reconnecting while it starts."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port = port
        self.stop = threading.Event()

    def run(self):
        asyncio.run(self.ride())

    async def ride(self):
        # Here, not above: a machine without it is told so by the tools check.
        import websockets
        while not self.stop.is_set():
            try:
                async with websockets.connect("ws://127.0.0.1:%d/" % self.port, open_timeout=2) as ws:
                    while not self.stop.is_set():
                        await ws.send(json.dumps(UPDATE))
                        await asyncio.sleep(0.5)
            except (OSError, websockets.exceptions.WebSocketException, asyncio.TimeoutError):
                await asyncio.sleep(0.2)

    def end(self):
        self.stop.set()


def ride(row):
    """A Feed for the row's HUD, stopped when the row ends; not started yet."""
    feed = Feed(row.session.fact("port"))
    row.later(feed.end)
    return feed

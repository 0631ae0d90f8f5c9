"""Logging and polling, for every part of the test desktop."""

import sys
import time


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def wait_for(ready, seconds, step=0.1):
    end = time.monotonic() + seconds
    while True:
        value = ready()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)

"""What the programs a test starts wrote: their log files, read."""

import os


def read(path):
    """The file's text; empty where there is none."""
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def lines(path):
    """The file's lines that say something."""
    return [line for line in read(path).splitlines() if line.strip()]


def tail(work, name, count=3):
    """The last lines of a log in the work folder, on one line."""
    return " | ".join(read(os.path.join(work, name)).strip().splitlines()[-count:])

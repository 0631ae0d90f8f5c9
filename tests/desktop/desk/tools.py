"""The programs a test drives, asked for through tests/tools.txt: the one list
that CI checks scripts/setup.sh --tests installs on a machine that has nothing.
A tool missing from the list, or from this machine, is a failure."""

import os
import shutil

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools.txt")


def listed():
    with open(LIST) as f:
        return {line.split()[0] for line in f if line.strip() and not line.lstrip().startswith("#")}


def installed(tool):
    return os.path.exists(tool) if "/" in tool else shutil.which(tool) is not None


def missing(tools):
    """Empty when every tool is listed and installed; else one line saying which
    are not and what to do."""
    known = listed()
    unlisted = [t for t in tools if t not in known]
    absent = [t for t in tools if t in known and not installed(t)]
    why = []
    if unlisted:
        why.append("%s not in tests/tools.txt (list it there)" % ", ".join(unlisted))
    if absent:
        why.append("%s not installed (scripts/setup.sh --tests installs it)" % ", ".join(absent))
    return "; ".join(why)

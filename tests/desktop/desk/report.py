"""The PASS and FAIL lines of the test rows, and a check() row's verdict."""

import os
import shutil
import sys


def report_row(name, seconds, failures, work, notes):
    """One test row's PASS or FAIL line, its failures below; a passed row's
    files go unless BRISOLO_KEEP_FILES is set. Whether it failed."""
    if failures:
        print("FAIL %s (%d s; %s; files in %s):" % (name, seconds, "; ".join(notes), work))
        for f in failures:
            print("  - " + f)
    else:
        print("PASS %s (%d s; %s)" % (name, seconds, "; ".join(notes)))
        if not os.environ.get("BRISOLO_KEEP_FILES"):
            shutil.rmtree(work, ignore_errors=True)
    sys.stdout.flush()
    return bool(failures)


COLUMNS = ("above", "native", "workspace", "focus", "drag", "menu")


def row_failures(row):
    """Why a check() row failed, with its notes; empty when it passed. An X11
    desktop has no native Wayland window to be above."""
    bad = ["%s: %s" % (k, row[k]) for k in COLUMNS if row[k] not in ("yes", "never taken", "n/a")]
    bad += row["faults"]
    return bad + row["notes"] if bad else []

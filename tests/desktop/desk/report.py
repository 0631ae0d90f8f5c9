"""How a test row reports: a Row gathers what failed and what was seen, ends
what the row started, and prints its PASS or FAIL line; and a check() row's
verdict."""

import contextlib
import os
import shutil
import sys
import tempfile
import traceback

from .session import port_lock
from .waiting import wait_for


class Row:
    """One test row under way and its verdict: its title, its work folder,
    the failures and the notes; what it started, ended the last first when
    the row is done (`later`), or when a stage of it is (`stage`)."""

    def __init__(self, title, session, tag="row"):
        self.title = title
        self.session = session
        self.work = tempfile.mkdtemp(prefix="brisolo-%s-" % tag.replace(":", "-").replace("/", "-"))
        self.failures = []
        self.notes = []
        self.ending = contextlib.ExitStack()

    def fail(self, *why):
        """Records failures; the row, so a step can `return row.fail(...)`."""
        self.failures.extend(why)
        return self

    def note(self, *what):
        self.notes.extend(what)
        return self

    def later(self, end, *args):
        """end(*args) once the row (or the stage under way) is done."""
        self.ending.callback(end, *args)

    @contextlib.contextmanager
    def stage(self):
        """What is started within it ends with it, not with the row."""
        outer = self.ending
        with contextlib.ExitStack() as self.ending:
            try:
                yield self
            finally:
                self.ending = outer

    def hold_port(self, seconds=30):
        """The feed's port for this row (or stage) alone: its lock taken, and
        the port free; false, with the failure, when it stayed busy."""
        self.ending.enter_context(port_lock())
        if wait_for(self.session.port_free, seconds):
            return True
        self.fail("port %d stayed busy" % self.session.fact("port"))
        return False

    def run(self, body):
        """body(self), and then the ending; a step that raises fails the row
        with where, and the rows after it still run."""
        try:
            with self.ending:
                body(self)
        except Exception:  # noqa: BLE001 - reported as the row's failure
            self.fail("the test raised: " + traceback.format_exc().strip().replace("\n", "\n    "))
        return self

    def report(self, seconds):
        """The PASS or FAIL line, the failures below; a passed row's files go
        unless BRISOLO_KEEP_FILES is set. Whether it failed."""
        if self.failures:
            print("FAIL %s (%d s; %s; files in %s):" % (self.title, seconds, "; ".join(self.notes), self.work))
            for f in self.failures:
                print("  - " + f)
        else:
            print("PASS %s (%d s; %s)" % (self.title, seconds, "; ".join(self.notes)))
            if not os.environ.get("BRISOLO_KEEP_FILES"):
                shutil.rmtree(self.work, ignore_errors=True)
        sys.stdout.flush()
        return bool(self.failures)


COLUMNS = ("above", "native", "workspace", "focus", "drag", "menu")


def row_failures(row):
    """Why a check() row failed, with its notes; empty when it passed. An X11
    desktop has no native Wayland window to be above."""
    bad = ["%s: %s" % (k, row[k]) for k in COLUMNS if row[k] not in ("yes", "never taken", "n/a")]
    bad += row["faults"]
    return bad + row["notes"] if bad else []

"""The one entry of every desktop test script: its command line, its tools,
its rows run one after the other, each reported, and the exit status."""

import os
import sys
import time

from .reaping import end_cleanly_on_term
from .report import Row
from .session import Session
from .tools import missing

# The exit status CTest takes as skipped (SKIP_RETURN_CODE): the release lacks
# what the script tests.
SKIP = 77


class Case:
    """One row a script can run: its title in the report, and its body,
    body(row), which fills the Row and registers what it started for its end
    (Row.later). skip: why the row does not run on this machine, or None; or
    a function that says so, asked once the tools are known to be there."""

    def __init__(self, title, body, skip=None):
        self.title = title
        self.body = body
        self.skip = skip


def main(doc, cases, default, tag, tools=(), shots=None, before=None, argv=None):
    """Runs a script: `script.py BUILD_DIR [ROW...]`.

    cases(name) gives the Case of a row name (a dict's .get will do); default,
    the rows run when none is named; tag, the start of each row's work folder
    name; tools, what the rows run (tests/tools.txt), or tools(names) for
    what the named rows run; shots, the screenshots folder under the build
    (the Session's own by default); before(session, names), a check of the
    machine that may end the run first with its exit status (SKIP: the whole
    script skipped), printing why. A missing tool is a failure. Exit status
    0 when every row that ran passed, 1 otherwise, 2 for a wrong command
    line."""
    argv = sys.argv[1:] if argv is None else argv
    end_cleanly_on_term()
    if not argv:
        print(doc, file=sys.stderr)
        return 2
    build = os.path.abspath(argv[0])
    session = Session(build, os.path.join(build, shots) if shots else None)
    names = argv[1:] or list(default)
    unknown = [n for n in names if cases(n) is None]
    if unknown:
        print("no such row: %s\n%s" % (", ".join(unknown), doc), file=sys.stderr)
        return 2
    if before:
        status = before(session, names)
        if status is not None:
            return status
    why = missing(tools(names) if callable(tools) else tools)
    if why:
        print("FAIL " + why)
        return 1
    os.makedirs(session.shots, exist_ok=True)
    failed = False
    for name in names:
        case = cases(name)
        skip = case.skip() if callable(case.skip) else case.skip
        if skip:
            print("SKIP %s: %s" % (name, skip))
            continue
        t0 = time.monotonic()
        row = Row(case.title, session, "%s-%s" % (tag, name)).run(case.body)
        failed |= row.report(time.monotonic() - t0)
    return 1 if failed else 0


def run(*args, **kw):
    """main(), then exit with its status: a script's last line."""
    sys.exit(main(*args, **kw))

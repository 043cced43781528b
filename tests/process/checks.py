"""The checks of one process test: a line per check, the closing count, a deadline, and the
main() that runs its cases."""

import os
import shutil
import sys
import tempfile
import time


class Checks:
    """Call it with (ok, what, detail) for each check; summary() prints the closing line."""

    def __init__(self, deadline_seconds=100.0):
        self.passed = 0
        self.failed = 0
        self.deadline = deadline_seconds
        self.started = time.monotonic()

    def __call__(self, ok, what, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail else ""))
        return ok

    def time_left(self):
        return self.deadline - (time.monotonic() - self.started)

    def bounded(self, seconds):
        """A wait of `seconds`, cut to the time left before the deadline (half a second at the
        least, so a wait past the deadline still looks once)."""
        return max(0.5, min(seconds, self.time_left()))

    def summary(self):
        """Prints "N passed, M failed" and returns the exit status."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 else 1


def run_cases(check, temp_prefix, cases, report=None):
    """The main() of a process test run as `<script> <keldo> <keldo-admin>`.

    Runs each case, a (label, function(keldo, admin, tmp)) pair, in one temp directory removed
    afterwards, which holds the nodes' runtime directory (XDG_RUNTIME_DIR) too. A case that
    raises is a failed check and the rest still run; once the deadline has passed, the cases
    left are one failed check. Returns the exit status: 2 for a wrong
    command line (with the usage line), else what check.summary() gives. `report`, when given,
    prints what the cases measured, before the closing line."""
    if len(sys.argv) != 3:
        print("usage: %s <keldo> <keldo-admin>" % os.path.basename(sys.argv[0]))
        return 2
    keldo, admin = (os.path.abspath(p) for p in sys.argv[1:3])
    tmp = tempfile.mkdtemp(prefix=temp_prefix)
    # The nodes' saved directory readings go to a cache of this run's own (tests run in parallel
    # and must not share one, nor fill the user's).
    os.environ["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="runtime-", dir=tmp)
    try:
        for label, case in cases:
            if check.time_left() <= 0:
                check(False, "overall deadline", "no time left for " + label)
                break
            try:
                case(keldo, admin, tmp)
            except Exception as e:  # a broken case must not hide the others
                check(False, label + " raised", "%s: %s" % (type(e).__name__, e))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if report:
        report()
    return check.summary()

"""The checks of one process test: a line per check, the closing count, a deadline."""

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

    def summary(self):
        """Prints "N passed, M failed" and returns the exit status."""
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 else 1

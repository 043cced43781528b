"""The game directory of a process test: `keldo-admin demo` in a directory of its own."""

import os
import re
import subprocess

# The door configuration of a test board, to which a case adds its line's keywords.
TEST_BOARD = "BBSNAME Keldo Link Test\r\nSTATUS ON\r\n"


class DemoGame:
    """The demo game for one case, in `parent`/`name` (the name made a plain folder name).

    The demo's waiting messages (OLM.0) are removed unless `keep_messages`, so the menu is the
    first screen and no message window stands under it.  The door configuration ZR.1 is the
    demo's own, or, with `config`, the test board's with those lines, or, with `zr1`, exactly
    that text; `add_lines` are then added to it as README's set-ups add them.

    `check` is the test's Checks; without one (the screenshots' script) a demo that cannot be
    written raises RuntimeError.  `at` writes the game into that folder (there and empty, a
    mount's, say) instead of one of its own in `parent`."""

    def __init__(self, check, admin, parent, name, config=None, zr1=None, add_lines=(),
                 keep_messages=False, at=None):
        self.check = check
        self.name = name
        if at is None:
            self.dir = os.path.join(parent, re.sub(r"[^A-Za-z0-9_-]+", "-", name).strip("-"))
            os.mkdir(self.dir)
        else:
            self.dir = at
        made = subprocess.run([admin, "demo", self.dir], capture_output=True, timeout=30)
        if check is None:
            if made.returncode != 0:
                raise RuntimeError("keldo-admin demo: exit %d" % made.returncode)
        else:
            check(made.returncode == 0, name + ": keldo-admin demo", "exit %d" % made.returncode)
        self.made = made.returncode == 0
        if not keep_messages and os.path.exists(self.path("OLM.0")):
            os.remove(self.path("OLM.0"))
        if config is not None:
            zr1 = TEST_BOARD + config
        if zr1 is not None:
            with open(self.path("ZR.1"), "w", newline="") as f:
                f.write(zr1)
        if add_lines:
            with open(self.path("ZR.1"), "a", newline="") as f:
                f.write("".join(line + "\r\n" for line in add_lines))
        self.player_file = self.path("ZELTOR.DAT")
        self.size_before = os.path.getsize(self.player_file) if self.made else None

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def check_written_back(self):
        """The player file keeps its size and no KELDO.ERR is left: the visit ended cleanly."""
        check = self.check
        size = os.path.getsize(self.player_file)
        check(size == self.size_before, self.name + ": ZELTOR.DAT same size",
              "%d -> %d bytes" % (self.size_before, size))
        error_log = self.path("KELDO.ERR")
        detail = ""
        if os.path.exists(error_log):
            with open(error_log, "rb") as f:
                detail = repr(f.read()[-200:])
        check(not os.path.exists(error_log), self.name + ": no KELDO.ERR", detail)

    def check_ended(self, code):
        """The visit ended with exit code 0 and cleanly."""
        self.check(code == 0, self.name + ": exit code 0", "exit %s" % (code,))
        self.check_written_back()

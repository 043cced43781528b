"""Keys that would be signals on a cooked line: a door ignores SIGINT and SIGQUIT.

Usage: test_signals.py <path of keldo> <path of keldo-admin>

A caller on standard input/output reaches the door through a pty that stays cooked until the
door makes it raw.  Ctrl-C and Ctrl-\\ typed in that time are turned into SIGINT and SIGQUIT by
the line; they must not end the node (there would be no exit code for the BBS and no record
written back).  The door is held in its start-up by a lock another "node" left (it breaks it
after about half a second), the caller types both keys meanwhile, and the visit must go on to
the menu and end normally.  The same signals sent while the menu waits are ignored as well.
"""

import os
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(60.0)


def main():
    keldo, admin = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        game = os.path.join(tmp, "game")
        os.mkdir(game)
        result = subprocess.run([admin, "demo", game], capture_output=True, timeout=30)
        os.remove(os.path.join(game, "OLM.0"))  # the demo's waiting messages are not this test's
        check(result.returncode == 0, "keldo-admin demo")
        with open(os.path.join(game, "ZR.1"), "w") as f:
            f.write("FOSSIL\r\n")
        # The module list's lock, left by a node that stopped: start-up waits on it.
        open(os.path.join(game, "VOD.DAX"), "w").close()
        session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "1"], cwd=game)
        try:
            time.sleep(0.15)
            attrs = termios.tcgetattr(session.child.child_fd)
            check(attrs[3] & termios.ISIG, "the line is still cooked while start-up waits")
            session.send("\x03")
            time.sleep(0.05)
            session.send("\x1c")
            shown = session.wait_for(lambda s: s.screen_has("Your Command"), 10.0)
            check(session.child.isalive(), "Ctrl-C and Ctrl-\\ during start-up leave the node")
            if not check(shown, "the visit goes on to the menu"):
                return check.summary()
            session.wait_quiet(0.3, 2.0)
            for signo in (signal.SIGINT, signal.SIGQUIT):
                os.kill(session.child.pid, signo)
            session.pump(0.5)
            check(session.child.isalive(), "SIGINT and SIGQUIT at the menu are ignored too")
            session.send("q")
            status = session.wait_exit(10.0)
            check(status == (0, None), "q ends with exit code 0", "status %s" % (status,))
            check(not os.path.exists(os.path.join(game, "KELDO.ERR")), "no KELDO.ERR written")
        finally:
            session.kill()
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())

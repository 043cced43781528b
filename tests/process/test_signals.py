"""Keys that would be signals on a cooked line: a door ignores SIGINT and SIGQUIT.

Usage: test_signals.py <path of keldo> <path of keldo-admin>

A caller on standard input/output reaches the door through a pty that stays cooked until the
door makes it raw.  Ctrl-C and Ctrl-\\ typed in that time are turned into SIGINT and SIGQUIT by
the line; they must not end the node (there would be no exit code for the BBS and no record
written back).  The door is held in its start-up by a lock another "node" left (it breaks it
after about half a second), the caller types both keys meanwhile, and the visit must go on to
the menu and end normally.  The same signals, and SIGPIPE, sent while the menu waits are ignored
as well, and do not end the node when its visit ends either.

SIGHUP and SIGTERM end a visit as a dropped carrier does, in a local session (no caller's line)
as well: the sysop takes the payoff, then the signal comes while the menu or the payoff's pause
waits; the node must end with 0, the record written back (keldo-admin show), and leave neither
its console socket nor KELDO.ERR behind.
"""

import os
import signal
import sys
import termios
import time
from functools import partial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT  # noqa: E402
from player_fields import fields  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(60.0)


# Player 0 of the demo (rank 3, $1,250 in his pocket) is offered $150 and lets the guy go; the
# money reaches his pocket once the pause after it has been answered.
LOCAL_SIGNAL_CASES = [
    # (signal, the wait it comes in, pocket money the record must hold afterwards)
    (signal.SIGHUP, "the menu", "1400"),
    (signal.SIGTERM, "the payoff's pause", "1250"),
    (signal.SIGTERM, "the menu", "1400"),
    (signal.SIGHUP, "the payoff's pause", "1250"),
]


def local_session_signal(keldo, admin, tmp, signo, where, pocket):
    signame = signal.Signals(signo).name
    name = "%s at %s" % (signame, where)
    game = DemoGame(check, admin, tmp, "local-%s-%s" % (signame, where.split()[-1])).dir
    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game,
                         env={"KELDO_SEED": "7"})
    try:
        if not check(session.wait_for(lambda s: s.screen_has(PROMPT), 10.0),
                     name + ": the local session shows the menu"):
            return
        session.send("t")
        if not check(session.wait_for(lambda s: s.screen_has("Do you let him go?"), 5.0),
                     name + ": the payoff is offered"):
            return
        session.send("y")
        if not check(session.wait_for(lambda s: s.screen_has("You take the $150"), 5.0),
                     name + ": the payoff is taken"):
            return
        if where == "the menu":
            session.wait_quiet(0.3, 2.0)
            session.send("\r")
            check(session.wait_for(lambda s: s.screen_has(PROMPT), 5.0),
                  name + ": back at the menu")
        session.wait_quiet(0.3, 2.0)
        socket_file = os.path.join(game, "keldo-1.sock")
        check(os.path.exists(socket_file), name + ": the node offers its console meanwhile")
        os.kill(session.child.pid, signo)
        status = session.wait_exit(10.0)
        check(status == (0, None), name + ": ends with exit code 0", "status %s" % (status,))
        record = fields(admin, game, 0)
        check(record.get("PayoffTaken") == "1",
              name + ": the record is written back with the payoff taken")
        got = record.get("PocketMoney")
        check(got == pocket, name + ": the pocket holds $" + pocket, "PocketMoney %s" % got)
        check(not os.path.exists(socket_file), name + ": no console socket left")
        check(not os.path.exists(os.path.join(game, "KELDO.ERR")), name + ": no KELDO.ERR")
    finally:
        session.kill()


def cooked_line_keys(keldo, admin, tmp):
    game = DemoGame(check, admin, tmp, "game", zr1="FOSSIL\r\n").dir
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
        shown = session.wait_for(lambda s: s.screen_has(PROMPT), 10.0)
        check(session.child.isalive(), "Ctrl-C and Ctrl-\\ during start-up leave the node")
        if not check(shown, "the visit goes on to the menu"):
            return
        session.wait_quiet(0.3, 2.0)
        # Taken at the menu and never delivered, not even as the visit ends: the exit code
        # below is the visit's own, not a death by one of them.
        for signo in (signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE):
            os.kill(session.child.pid, signo)
        session.pump(0.5)
        check(session.child.isalive(), "SIGINT, SIGQUIT and SIGPIPE at the menu are ignored too")
        session.send("q")
        status = session.wait_exit(10.0)
        check(status == (0, None), "q ends with exit code 0", "status %s" % (status,))
        check(not os.path.exists(os.path.join(game, "KELDO.ERR")), "no KELDO.ERR written")
    finally:
        session.kill()


def main():
    cases = [("%s at %s" % (signal.Signals(signo).name, where),
              partial(local_session_signal, signo=signo, where=where, pocket=pocket))
             for signo, where, pocket in LOCAL_SIGNAL_CASES]
    cases.append(("Ctrl-C and Ctrl-\\ on a cooked line", cooked_line_keys))
    return run_cases(check, "keldo-signals-", cases)


if __name__ == "__main__":
    sys.exit(main())

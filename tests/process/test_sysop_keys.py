"""The status line and the sysop's keys of a real local session, through a pseudo-terminal.

Usage: test_sysop_keys.py <path of keldo> <path of keldo-admin>

Starts keldo on a demo game on an 80x25 pty and checks what the in-process tests cannot: the
status row drawn by the real terminal console with its clock ticking, an idle node that costs
next to no processor time, and F7, F1, F2 (a chat ended with ESC) and F10 (eject, exit 0) as
the terminal sends them.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import F1, F2, F7, F10, STATUS_ROW, clock_of, cpu_seconds  # noqa: E402
from pty_screen import PtySession  # noqa: E402

HELP = "F1=Help Toggle"
IDLE_SECONDS = 5.0
IDLE_CPU_LIMIT = 0.10  # seconds of processor time allowed while idle

check = Checks()


def session_case(keldo, admin, tmp):
    demo = DemoGame(check, admin, tmp, "game")
    if not demo.made:
        return
    game = demo.dir
    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        up = session.wait_for(lambda s: "Node 1" in s.rows()[STATUS_ROW], 10.0)
        if not check(up, "the status line is on row 25", repr(session.rows()[STATUS_ROW])):
            return
        status = session.rows()[STATUS_ROW]
        check("Zeltor Keldo v2.53 - Node 1" in status, "it names the title and node")
        first = clock_of(session)
        check(first is not None and first[0] == 59, "the clock shows 59 minutes and seconds",
              repr(status.rstrip()))
        session.wait_for(lambda s: clock_of(s) not in (None, first), 3.0)
        check(clock_of(session) != first, "the clock ticks", "%s -> %s" % (first, clock_of(session)))

        # Idle: the node waits in poll, waking about once a second.
        before = cpu_seconds(session.child.pid)
        session.pump(IDLE_SECONDS)
        used = cpu_seconds(session.child.pid) - before
        check(used <= IDLE_CPU_LIMIT, "idle for %.0f s costs at most %.2f s of processor time"
              % (IDLE_SECONDS, IDLE_CPU_LIMIT), "%.2f s" % used)

        session.send(F7)
        session.wait_for(lambda s: (clock_of(s) or (0, 0))[0] >= 63, 3.0)
        check((clock_of(session) or (0, 0))[0] >= 63, "F7 gives five minutes more",
              repr(session.rows()[STATUS_ROW].rstrip()))

        session.send(F1)
        session.wait_for(lambda s: HELP in s.rows()[STATUS_ROW], 3.0)
        check(session.rows()[STATUS_ROW].startswith(" " + HELP), "F1 shows the help line")

        session.send(F2)
        session.wait_for(lambda s: s.screen_has("The MAYOR wants to chat with you."), 3.0)
        check(session.rows()[18].startswith(" The MAYOR wants to chat with you."),
              "F2 opens the chat on row 19")
        session.send(b"hello there")
        session.wait_for(lambda s: "hello there" in s.rows()[19], 3.0)
        check("hello there" in session.rows()[19], "the sysop's words appear on row 20")
        session.send(b"\x1b")
        session.wait_for(lambda s: not s.screen_has("MAYOR"), 3.0)
        check(not session.screen_has("MAYOR") and not session.screen_has("hello there"),
              "ESC ends the chat and clears its rows")
        check(session.child.isalive(), "the menu waits again after the chat")

        session.send(F10)
        ended = session.wait_exit(5.0)
        check(ended == (0, None), "F10 ejects with exit status 0", "%s" % (ended,))
        text = bytes(session.raw).decode("utf-8", "replace")
        check("The SYSOP has terminated the game and is returning you to the BBS!" in text,
              "the eject text is shown")
    finally:
        session.kill()


def main():
    return run_cases(check, "keldo-pty-", [("the case", session_case)])


if __name__ == "__main__":
    sys.exit(main())

"""The status screen and the fight in a local session, as the sysop sees them.

Usage: test_fight_and_status.py <path of keldo> <path of keldo-admin>

Writes a demo game, plays Sarge (player 0) on an 80x25 pty rendered with pyte:
'V' shows the panel with his academy times and the records, a key brings the
alley back, 'B' meets the thugs and the track shoes (item 1) end the fight, and
'Q' leaves with exit status 0.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, dump  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(90.0)
time_left = check.time_left


def play(keldo, game):
    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        if not check(session.wait_for(lambda s: s.screen_has(PROMPT), min(10.0, time_left())),
                     "alley shown"):
            return
        session.wait_quiet(0.3, 3.0)
        session.send("V")
        shown = session.wait_for(lambda s: s.screen_has("ANY KEY"), min(5.0, time_left()))
        session.wait_quiet(0.3, 3.0)
        rows = session.rows()
        if not check(shown, "V: the status screen waits for a key"):
            dump(session.rows())
            return
        check("Sarge" in rows[2], "row 3: the alias as title", rows[2].strip())
        check(rows[4][11:42] == " Rank:                Sergeant ", "row 5: the rank to column 41",
              repr(rows[4][11:42]))
        check("Items in Pocket" in rows[4], "row 5: the pocket box")
        check(rows[6][42:68] == "\u2502(0) Twinkie             \u2502", "row 7: slot 0",
              repr(rows[6][42:68]))
        check("Best Times" in rows[16], "row 17: Best Times")
        check(rows[17][11:42] == " Barricade           23.45 sec ", "row 18: own Barricade",
              repr(rows[17][11:42]))
        check(rows[17][43:67] == "Rita               22.10", "row 18: the record, codes gone",
              repr(rows[17][43:67]))
        check(rows[18][43:67] == "Rita              6:45.5", "row 19: the Mile Run record",
              repr(rows[18][43:67]))
        check(rows[23].find("<ANY KEY>") == 33, "row 24: the prompt at column 34",
              repr(rows[23].rstrip()))
        session.send("x")
        check(session.wait_for(lambda s: s.screen_has("Your Command Sarge"), min(5.0, time_left())),
              "a key: the alley again")
        session.wait_quiet(0.3, 3.0)
        session.send("B")
        check(session.wait_for(lambda s: s.screen_has("Your shot Sarge V [P] :"),
                               min(5.0, time_left())), "B: the fight's prompt")
        rows = session.rows()
        check(any("(0) Twinkie          (1) Track Shoes" in row for row in rows),
              "B: twinkie and track shoes listed")
        session.send("1")
        check(session.wait_for(lambda s: s.screen_has("fast track shoes!"), min(5.0, time_left())),
              "1: the track shoes")
        session.wait_quiet(0.3, 3.0)
        session.send(" ")
        check(session.wait_for(lambda s: s.screen_has("Your Command Sarge"), min(5.0, time_left())),
              "back in the alley")
        session.wait_quiet(0.3, 3.0)
        session.send("Q")
        status = session.wait_exit(min(10.0, time_left()))
        check(status == (0, None), "Q: exit status 0", str(status))
    finally:
        session.kill()


def fight_and_status(keldo, admin, tmp):
    game = DemoGame(check, admin, tmp, "game")
    if game.made:
        play(keldo, game.dir)


def main():
    return run_cases(check, "keldo-fight-", [("fight and status", fight_and_status)])


if __name__ == "__main__":
    sys.exit(main())

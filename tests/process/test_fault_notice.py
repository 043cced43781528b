"""A caller on a BBS whose visit ends on an error is told so, in one plain line.

Usage: test_fault_notice.py <path of keldo> <path of keldo-admin>

A node is started on an inherited socket without a terminal, as a BBS starts it, on the demo
game with the ATM's picture removed.  Checked: the caller who presses A sees the line saying
that the door ended on an error and the sysop has been told, and nothing of the cause; the node
ends with 0 and leaves ZR.ERR, the record written back; a whole ordinary visit sends no such
line.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, kill_process, start_socket_node, wait_process  # noqa: E402

NOTICE = "The door ended on an error; the sysop has been told."

check = Checks(60.0)
bounded = check.bounded


def run_visit(keldo, game, key):
    """The caller reaches the menu and presses `key`; returns (reached, exit status, caller's
    text)."""
    process, caller = start_socket_node(keldo, game)
    try:
        reached = caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10))
        if reached:
            caller.send(key)
        status = wait_process(process, bounded(15))
        caller.pump(0.3)
        return reached, status, caller
    finally:
        kill_process(process)
        caller.close()


def missing_picture(keldo, admin, tmp):
    name = "ATM0.Ans missing"
    game = DemoGame(check, admin, tmp, "missing", config="SOCKET\r\n")
    os.remove(game.path("ATM0.Ans"))
    reached, status, caller = run_visit(keldo, game, b"A")
    check(reached, name + ": the caller reaches the menu")
    check(status == 0, name + ": the node ends with 0", "status %s" % (status,))
    told = caller.screen_has(NOTICE)
    check(told, name + ": the caller sees that the door ended on an error",
          "" if told else "\n".join(caller.rows()))
    text = caller.raw.decode("cp437", "replace")
    check(text.count(NOTICE) == 1 and "Does Not Exist" not in text and "ATM0" not in text,
          name + ": once, and nothing of the cause")
    check(os.path.exists(game.path("ZR.ERR")), name + ": ZR.ERR marks the missing file")
    game.check_written_back()


def ordinary_visit(keldo, admin, tmp):
    name = "an ordinary visit"
    game = DemoGame(check, admin, tmp, "ordinary", config="SOCKET\r\n")
    reached, status, caller = run_visit(keldo, game, b"Q")
    check(reached and status == 0, name + ": quits with 0", "status %s" % (status,))
    check(NOTICE not in caller.raw.decode("cp437", "replace"), name + ": no error line")


if __name__ == "__main__":
    sys.exit(run_cases(check, "keldo-fault-notice-", [
        ("ATM0.Ans missing", missing_picture),
        ("an ordinary visit", ordinary_visit),
    ]))

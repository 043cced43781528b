"""Two nodes started at the same moment for one player: exactly one plays.

Usage: test_marker_race.py <path of keldo> <path of keldo-admin>

Nodes 1 and 2 of one game are started together for Sarge (player 0), each on an inherited
socket as a BBS starts them, KELDO_RACE_PAIRS times (default 20).  Checked for every pair: one
caller reaches the alley's menu and the other is told he is in the alley on another node
already; at the end the marker is gone and no lock is left.  Prints how many pairs had both or
neither in.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import NODE_ARGS, PROMPT, kill_process, start_socket_node, wait_process  # noqa: E402

TURNED_AWAY = "in the alley on another node already"
PAIRS = int(os.environ.get("KELDO_RACE_PAIRS", "20"))

check = Checks(100.0)
counts = {"one": 0, "both": 0, "neither": 0}


def outcome(caller, deadline):
    """'in' when the caller reaches the menu, 'away' when he is turned away, None otherwise."""
    while time.monotonic() < deadline:
        caller.pump(0.05)
        if caller.screen_has(PROMPT):
            return "in"
        if TURNED_AWAY in caller.raw.decode("cp437", "replace"):
            return "away"
    return None


def race(keldo, admin, tmp):
    game = DemoGame(check, admin, tmp, "race", config="SOCKET\r\n")
    with open(game.path("ZR.2"), "w") as f:
        f.write("SOCKET\r\n")
    for pair in range(PAIRS):
        started = [start_socket_node(keldo, game, args=[node] + NODE_ARGS[1:])
                   for node in ("1", "2")]
        try:
            deadline = time.monotonic() + check.bounded(10.0)
            seen = sorted(str(outcome(caller, deadline)) for _, caller in started)
            inside = seen.count("in")
            counts["one" if inside == 1 else "both" if inside == 2 else "neither"] += 1
            check(seen == ["away", "in"], "pair %d: one node plays, the other turns away" % pair,
                  "" if seen == ["away", "in"] else repr(seen))
            # The node that plays quits and takes its marker away; the one turned away has
            # written nothing and needs no waiting for (it pauses on its screen).
            for process, caller in started:
                if caller.screen_has(PROMPT):
                    caller.send(b"Q")
                    check(wait_process(process, 10) == 0, "pair %d: the visit ends with 0" % pair)
        finally:
            for process, caller in started:
                kill_process(process)
                caller.close()
    check(not os.path.lexists(game.path("INALLEY.0")), "the marker is gone at the end")
    left = [n for n in os.listdir(game.dir) if n.upper().startswith("INALLEY")]
    check(not left, "no marker or lock of it is left", repr(left))


def report():
    print("pairs: %d with one node in, %d with both, %d with neither"
          % (counts["one"], counts["both"], counts["neither"]))


def main():
    return run_cases(check, "keldo-race-", [("marker race", race)], report)


if __name__ == "__main__":
    sys.exit(main())

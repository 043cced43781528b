"""A link planted where a node makes its marker: the node makes the marker anew and writes
nothing where the link leads.

Usage: test_planted_links.py <path of keldo> <path of keldo-admin>

Someone who may write the game directory, but not the player file, links INALLEY.1 (the marker
of Rita, player 1) to ZELTOR.DAT, to a file outside the directory only the node's user may write
(root's own, when the test runs as root), or to a name that does not exist yet.  Rita then plays
a visit on a real node (an inherited socket, as a BBS starts it) and quits.  Checked: the visit
reaches the menu and ends with exit code 0, the player file is byte for byte as it was but for
Rita's own record, the file outside is untouched, nothing is made where the dangling link
leads, the link is gone afterwards, and no KELDO.ERR is left.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import (PROMPT, kill_process, read_bytes, start_socket_node,  # noqa: E402
                     wait_process)

RECORD = 453
RITA = ["1", "1", "0", "1", "3", "60"]  # node 1, player 1, normal mode, entry 1, ANSI, 60 min

check = Checks(60.0)
bounded = check.bounded


def visit_with_link(keldo, admin, tmp, name, target_of):
    """Plants INALLEY.1 -> target_of(game, outside) and plays Rita's visit."""
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    outside = os.path.join(tmp, name + "-outside")
    os.mkdir(outside, 0o700)
    victim = os.path.join(outside, "private")
    with open(victim, "wb") as f:
        f.write(b"a file only the node's user may write\n")
    os.chmod(victim, 0o600)
    target = target_of(game, outside)
    marker = game.path("INALLEY.1")
    os.symlink(target, marker)
    players = read_bytes(game.player_file)
    process, caller = start_socket_node(keldo, game, args=RITA)
    try:
        reached = caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10))
        check(reached, name + ": Rita reaches the alley's menu",
              "" if reached else repr(caller.raw[-300:].decode("cp437", "replace")))
        if reached:
            caller.send(b"Q")
        code = wait_process(process, bounded(10))
        check(code == 0, name + ": the visit ends with exit code 0", "exit %s" % code)
    finally:
        kill_process(process)
        caller.close()
    after = read_bytes(game.player_file)
    check(len(after) == len(players), name + ": ZELTOR.DAT keeps its size",
          "%d -> %d bytes" % (len(players), len(after)))
    check(after[:RECORD] == players[:RECORD] and after[2 * RECORD:] == players[2 * RECORD:],
          name + ": every other player's record is as it was")
    check(read_bytes(victim) == b"a file only the node's user may write\n",
          name + ": the file outside is untouched")
    check(not os.path.exists(os.path.join(outside, "new")),
          name + ": nothing is made where a dangling link leads")
    check(not os.path.lexists(marker), name + ": the link is gone after the visit")
    check(not os.path.exists(game.path("KELDO.ERR")), name + ": no KELDO.ERR")


def main():
    return run_cases(check, "keldo-links-", [
        ("a link to the player file",
         lambda k, a, t: visit_with_link(k, a, t, "player-file",
                                         lambda game, outside: "ZELTOR.DAT")),
        ("a link to a private file outside",
         lambda k, a, t: visit_with_link(k, a, t, "private-file",
                                         lambda game, outside: os.path.join(outside, "private"))),
        ("a link to nothing yet",
         lambda k, a, t: visit_with_link(k, a, t, "dangling",
                                         lambda game, outside: os.path.join(outside, "new"))),
    ])


if __name__ == "__main__":
    sys.exit(main())

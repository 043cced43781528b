"""Two real nodes at once on one game directory seen through two mounts, as on two machines.

Usage: visits_on_two_mounts.py <keldo> <keldo-admin> <DIR_A> <DIR_B>

DIR_A and DIR_B are one empty directory reached through two mounts of a network file system
(scripts/two-machines makes them).  A demo game is written through DIR_A; node 1 plays Sarge on
DIR_A and node 2 plays Rita on DIR_B, each on an inherited socket as a BBS starts them.  While
both wait at the menu, keldo-admin sends Rita a transfer through DIR_A; her node on DIR_B
delivers it at her next key.  Checked: both reach the menu, the transfer shows on Rita's screen
and reaches her bank, both end with 0 on 'Q', no KELDO.ERR, lock file or marker is left.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import (PROMPT, admin_run, kill_process, pump_until_exit,  # noqa: E402
                     start_socket_node)
from player_fields import number  # noqa: E402

AMOUNT = 500

check = Checks(120.0)


class Mount:
    """The game seen through one mount, as start_socket_node wants it."""

    def __init__(self, path):
        self.dir = path


def bank(admin_path, game_dir, player):
    try:
        return number(admin_path, game_dir, player, "BankMoney")
    except RuntimeError:  # shown as a failed check
        return None


def main():
    if len(sys.argv) != 5:
        print("usage: %s <keldo> <keldo-admin> <DIR_A> <DIR_B>" % os.path.basename(sys.argv[0]))
        return 2
    keldo, admin_path, dir_a, dir_b = (os.path.abspath(p) for p in sys.argv[1:5])
    DemoGame(check, admin_path, None, "through the first mount", at=dir_a)
    for node in (1, 2):
        with open(os.path.join(dir_a, "ZR.%d" % node), "w") as f:
            f.write("BBSNAME Keldo Two Machines\r\nSTATUS ON\r\nSOCKET\r\n")
    rita_before = bank(admin_path, dir_b, 1)

    nodes = []
    try:
        for mount, args in ((dir_a, ["1", "0", "0", "1", "3", "60"]),
                            (dir_b, ["2", "1", "0", "1", "3", "60"])):
            nodes.append(start_socket_node(keldo, Mount(mount), args=args))
        (sarge, sarge_line), (rita, rita_line) = nodes
        for name, line in (("Sarge on the first mount", sarge_line),
                           ("Rita on the second mount", rita_line)):
            check(line.wait_for(lambda c: c.screen_has(PROMPT), 30), name + " reaches the menu")

        code, _, _ = admin_run(admin_path, "send", dir_a, "1", "TRANSFER", "--from", "0",
                               "`!Sarge `3sent you `0$%d" % AMOUNT, str(AMOUNT), timeout=60)
        check(code == 0, "a transfer to Rita sent through the first mount", "exit %d" % code)
        rita_line.send(b"V")  # the status screen; the next menu turn delivers the inbox
        rita_line.wait_for(lambda c: c.screen_has("ANY KEY"), 20)
        rita_line.send(b"x")
        check(rita_line.wait_for(lambda c: c.screen_has("sent you"), 30),
              "Rita's node on the second mount delivers it")
        rita_line.send(b"\r")
        rita_line.wait_for(lambda c: c.screen_has(PROMPT), 20)

        for name, (process, line) in (("Sarge", nodes[0]), ("Rita", nodes[1])):
            line.send(b"Q")
            end = pump_until_exit(process, line, 60)
            check(end == 0, name + "'s node ends with 0 on Q", "exit %s" % end)
    finally:
        for process, line in nodes:
            kill_process(process)
            line.close()

    rita_after = bank(admin_path, dir_a, 1)
    check(rita_before is not None and rita_after == rita_before + AMOUNT,
          "Rita's bank up by the transfer, read through the first mount",
          "%s -> %s" % (rita_before, rita_after))
    left = [name for name in os.listdir(dir_b)
            if name.endswith("X") or name.startswith("INALLEY.") or name == "KELDO.ERR"]
    check(not left, "no lock, marker or KELDO.ERR left", " ".join(left))
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())

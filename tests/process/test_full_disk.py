"""A disk that fills up while the module writes: a clear end, nothing torn.

Usage: test_full_disk.py <path of keldo> <path of keldo-admin>

A demo game on a small tmpfs (mounted for the test when the machine permits it, else the test is
skipped with a message).  Rita's message file holds one message that ends 6 bytes short of a
page, and the rest of the disk is filled.  Sarge buys a sabotage against Rita: the notice does
not fit.  The module must stop with run-time error 101 and leave Rita's file exactly as it was
(not a torn notice the next message would be glued onto), charge Sarge nothing, keep the player
file whole, and leave no lock behind.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT  # noqa: E402
from player_fields import fields, record_size  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(60.0)


def rita_message():
    head = b"\xaeMESSAGE\xaf\r\n3/6/26\r\n`#Rita\r\n1\r\n"
    end = b"\xaeEOM\xaf\r\n"
    body = b""
    while len(head) + len(body) + len(end) < 4090 - 82:
        body += b"x" * 78 + b"\r\n"
    body += b"y" * (4090 - len(head) - len(body) - len(end) - 2) + b"\r\n"
    return head + body + end


def on_small_disk(keldo, admin, tmp):
    disk = os.path.join(tmp, "disk")
    os.mkdir(disk)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", disk],
                             capture_output=True).returncode == 0
    if not mounted:
        print("skipped: a small tmpfs cannot be mounted here (needs root)")
        return
    try:
        run(keldo, admin, disk)
    finally:
        subprocess.run(["umount", "-l", disk], capture_output=True)


def run(keldo, admin, disk):
    game = DemoGame(check, admin, disk, "game").dir
    waiting = rita_message()
    check(len(waiting) == 4090, "Rita's waiting message ends 6 bytes short of a page",
          "%d bytes" % len(waiting))
    with open(os.path.join(game, "OLM.1"), "wb") as f:
        f.write(waiting)
    player_file = os.path.join(game, "ZELTOR.DAT")
    with open(player_file, "rb") as f:
        before = f.read()
    record = record_size(admin, game)
    sarge_before = fields(admin, game, 0)
    # Fill the disk.
    with open(os.path.join(disk, "filler"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"\0" * 4096)
        except OSError:
            pass
    free = shutil.disk_usage(disk).free
    check(free < 4096, "the disk is full", "%d bytes free" % free)

    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        if not check(session.wait_for(lambda s: s.screen_has(PROMPT), 10.0), "the menu"):
            return
        session.send("s")
        session.wait_for(lambda s: s.screen_has("ESC to QUIT"), 5.0)
        session.send("\x1b")
        session.wait_quiet(0.2, 2.0)
        session.send("rita\r")
        if not check(session.wait_for(lambda s: s.screen_has("You Mean"), 5.0), "You Mean Rita?"):
            return
        session.send("y")
        session.wait_for(lambda s: s.screen_has("Which sabotage?"), 5.0)
        session.send("1")
        status = session.wait_exit(15.0)
        check(status == (101, None), "the module stops with run-time error 101",
              "status %s" % (status,))
    finally:
        session.kill()
    with open(os.path.join(game, "OLM.1"), "rb") as f:
        after = f.read()
    check(after == waiting, "Rita's file is as it was, no torn notice",
          "%d bytes, ends %r" % (len(after), after[-20:]))
    with open(player_file, "rb") as f:
        now = f.read()
    check(len(now) == len(before), "the player file keeps its size")
    check(now[record:] == before[record:], "the other records are unchanged")
    locks = [n for n in os.listdir(game) if n.endswith("X") and n.upper() != "ZA.0"]
    check(not locks, "no lock left behind", "%s" % locks)
    # Room again for the lock keldo-admin takes to read the record.
    os.remove(os.path.join(disk, "filler"))
    sarge_now = fields(admin, game, 0)
    check(sarge_now["PocketMoney"] == sarge_before["PocketMoney"], "the sabotage charged nothing",
          "pocket %s -> %s" % (sarge_before["PocketMoney"], sarge_now["PocketMoney"]))
    check(sarge_now["SabotagedToday"] == sarge_before["SabotagedToday"],
          "no sabotage counted today")


def main():
    return run_cases(check, "keldo-full-disk-", [("a full disk", on_small_disk)])


if __name__ == "__main__":
    sys.exit(main())

"""Data files the node may read but not write: a clear end, nothing half-written.

Usage: test_read_only.py <path of keldo> <path of keldo-admin>

Each case takes away the node's write permission on one part of a demo game (as root the node
runs as the user nobody, so the permissions hold) and plays Sarge up to where the module must
write there: the whole directory, the player file (opened for writing at start-up), Rita's
message file (a sabotage notice) and the newspaper (the ATM's break-in warning).  The module must
end through the file-error path with exit code 11, logged once the exit procedure is installed,
and every file it could not write must be exactly as it was.
"""

import os
import sys
from functools import partial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(90.0)
AS_NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.geteuid() == 0 \
    else []


def snapshot(game):
    files = {}
    for name in os.listdir(game):
        with open(os.path.join(game, name), "rb") as f:
            files[name] = f.read()
    return files


def play(keldo, game, steps):
    """Runs Sarge's visit, sending each key once its text is on screen; the exit status."""
    session = PtySession(AS_NOBODY + [keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        for shown, keys in steps:
            if not session.wait_for(lambda s: s.screen_has(shown), 10.0):
                print("     waited in vain for %r" % shown)
                break
            session.wait_quiet(0.2, 1.0)
            session.send(keys)
        return session.wait_exit(15.0), "\n".join(session.rows())
    finally:
        session.kill()


MENU = PROMPT
CASES = [
    # (what, files made read-only ("." the directory), keys, exit code, text on screen,
    #  files that must be unchanged, KELDO.ERR expected)
    ("the directory", ["."], [], 11, "Error: Opening", None, False),
    # The player file is opened for reading and writing from the start, so the visit ends at
    # start-up, before anything of it happened (and before the exit procedure: no log entry).
    ("the player file", ["ZELTOR.DAT"], [], 11, "Error: Opening pf", ["ZELTOR.DAT"], False),
    ("Rita's messages", ["OLM.1"],
     [(MENU, "s"), ("ESC to QUIT", "\x1b"), ("Which cop", "rita\r"), ("You Mean", "y"),
      ("Which sabotage?", "1")], 11, "Error: Opening df", ["OLM.1", "ZELTOR.DAT"], True),
    ("the newspaper", ["Tnews.dat"],
     [(MENU, "a"), ("Enter PIN", "4321\r"), ("Continue?", "y")], 11, "Error: Opening Data",
     ["Tnews.dat"], True),
]


def read_only_case(keldo, admin, tmp, what, read_only, keys, code, text, unchanged, logged):
    os.chmod(tmp, 0o755)
    game = DemoGame(check, admin, tmp, what).dir
    with open(os.path.join(game, "OLM.1"), "wb") as f:
        f.write(b"\xaeMESSAGE\xaf\r\n3/6/26\r\n`!Sarge\r\n0\r\nHello.\r\n\xaeEOM\xaf\r\n")
    with open(os.path.join(game, "Tnews.dat"), "wb") as f:
        f.write(b"The news so far.\r\n")
    # Everything the node may write, except what this case takes away.
    os.chmod(game, 0o777)
    for name in os.listdir(game):
        os.chmod(os.path.join(game, name), 0o666)
    for name in read_only:
        os.chmod(os.path.join(game, name), 0o555 if name == "." else 0o444)
    before = snapshot(game)
    status, screen = play(keldo, game, keys)
    check(status == (code, None), what + ": exit code %d" % code, "status %s" % (status,))
    if text:
        check(text in screen, what + ": the screen says \"%s\"" % text)
    for name in unchanged or before:
        with open(os.path.join(game, name), "rb") as f:
            check(f.read() == before[name], what + ": %s is as it was" % name)
    log = os.path.join(game, "KELDO.ERR")
    check(os.path.exists(log) == logged, what + ": KELDO.ERR %s" %
          ("written" if logged else "not written"))
    locks = [n for n in os.listdir(game) if n.endswith("X") and n != "ZA.0"]
    check(not locks, what + ": no lock left behind", "%s" % locks)


def main():
    return run_cases(check, "keldo-read-only-", [
        (case[0], partial(read_only_case, what=case[0], read_only=case[1], keys=case[2],
                          code=case[3], text=case[4], unchanged=case[5], logged=case[6]))
        for case in CASES])


if __name__ == "__main__":
    sys.exit(main())

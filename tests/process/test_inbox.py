"""The inbox in real processes: the demo's waiting messages, and appends by other processes.

Usage: test_inbox.py <path of keldo> <path of keldo-admin>

The demo game's player 0 meets his waiting messages at the first prompt and answers them.

Then a caller on standard input/output plays player 0 of a demo game.  Meanwhile four appender
processes send him 25 transfers each through the game's lock protocol (the lock file OLM.X taken
by exclusive creation, the message appended, the lock deleted), as other nodes and the main game
do.  The caller answers every message window with Enter and starts a new turn with a used-up key
whenever the menu waits, until every appender is done and the file is gone.  Every transfer must
then be delivered exactly once and whole: the bank holds the sum of them all, each notice was
shown once, and no message file, temporary file or lock is left.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, dump  # noqa: E402
from player_fields import number, set_field  # noqa: E402
from pty_screen import PtySession  # noqa: E402

SENDERS = 4
EACH = 25

check = Checks(110.0)

APPENDER = r"""
import os, sys, time
sender, count = int(sys.argv[1]), int(sys.argv[2])
for i in range(count):
    amount = sender * 1000 + i + 1
    message = ("\xaeTRANSFER\xaf\r\n3/7/26\r\nSender%d\r\n%d\r\nTransfer %d-%d\r\n%d\r\n\xaeEOM\xaf\r\n"
               % (sender, sender, sender, i, amount)).encode("latin-1")
    while True:
        try:
            os.close(os.open("OLM.X", os.O_CREAT | os.O_EXCL | os.O_WRONLY, 0o644))
            break
        except FileExistsError:
            time.sleep(0.002)
    with open("OLM.0", "ab") as f:
        f.write(message)
    os.unlink("OLM.X")
    time.sleep(0.01)
"""


def demo_inbox(keldo, admin, tmp):
    """The demo's waiting messages at the first prompt of a local session, as scripts/play
    shows them: a note answered with R, a transfer, a flirt and a partner request accepted, the
    Chief and items; then the menu."""
    game = DemoGame(check, admin, tmp, "demo", keep_messages=True).dir
    bank_before = number(admin, game, 0, "BankMoney")
    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        window = session.wait_for(lambda s: s.screen_has("Bring the money you owe me"), 10.0)
        if not check(window, "demo: Rita's note is on screen at the first prompt"):
            return
        check(session.screen_has("[R]eply"), "demo: the note can be answered")
        session.send("r")
        session.wait_for(lambda s: s.screen_has("ESC To Save"), 5.0)
        session.send("On my way.\x1b")
        check(session.wait_for(lambda s: s.screen_has("Message Sent"), 5.0), "demo: Message Sent")
        steps = [("Enter", "\r", "has transferred"), ("Enter", "\r", "A Flirt!"),
                 ("A", "a", "You feel"), ("Enter", "\r", "requested you to become"),
                 ("A", "a", "gleefully notified"), ("Enter", "\r", "Hendricks case"),
                 ("Enter", "\r", "slips you a few things"), ("Enter", "\r", "Quit To")]
        for name, key, shown in steps:
            session.send(key)
            if not check(session.wait_for(lambda s: s.screen_has(shown), 5.0),
                         "demo: %s shows \"%s\"" % (name, shown)):
                dump(session.rows())
                return
        session.send("q")
        status = session.wait_exit(10.0)
        check(status == (0, None), "demo: q ends with exit code 0", "status %s" % (status,))
        with open(os.path.join(game, "OLM.1"), "rb") as f:
            reply = f.read()
        check(reply.startswith(b"\xaeMESSAGE\xaf\r\n") and
              b"\r\n`!Sarge\r\n0\r\nOn my way.\r\n\xaeEOM\xaf\r\n\xaeFLIRT ANSWER\xaf" in reply,
              "demo: the reply, then the flirt's answer, reached Rita's file", repr(reply))
        check(number(admin, game, 0, "BankMoney") == bank_before + 500, "demo: the bank +$500")
        with open(os.path.join(game, "Tnews.dat"), "rb") as f:
            check(b"have become partners" in f.read(), "demo: the partnership is in the news")
        check(not os.path.exists(os.path.join(game, "OLM.0")), "demo: the inbox is empty")
    finally:
        session.kill()


def appended_transfers(keldo, admin, tmp):
    """Four appenders' 100 transfers while the caller plays: each delivered once and whole."""
    game = DemoGame(check, admin, tmp, "game", zr1="FOSSIL\r\n").dir
    for name in os.listdir(game):
        if name.upper().startswith("OLM."):
            os.remove(os.path.join(game, name))
    # The payoff taken, so that 'T' is a key that does nothing but start a new turn.
    set_field(admin, game, 0, "PayoffTaken", 1)
    bank_before = number(admin, game, 0, "BankMoney")

    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "1"], cwd=game)
    appenders = []
    try:
        if not check(session.wait_for(lambda s: s.screen_has(PROMPT), 10.0),
                     "the menu's prompt"):
            return
        appenders = [subprocess.Popen([sys.executable, "-c", APPENDER, str(k), str(EACH)],
                                      cwd=game) for k in range(1, SENDERS + 1)]
        olm = os.path.join(game, "OLM.0")
        deadline = time.monotonic() + 80.0
        while time.monotonic() < deadline:
            session.wait_quiet(0.05, 1.0)
            last_row = session.rows()[23]
            if "ENTER" in last_row:
                session.send("\r")
                continue
            done = all(a.poll() is not None for a in appenders)
            if done and not os.path.exists(olm):
                break
            session.send("T")  # used up today: the turn only delivers the inbox
        check(all(a.wait(5) == 0 for a in appenders), "every appender finished")
        check(not os.path.exists(olm), "every message delivered: OLM.0 is gone")
        session.send("Q")
        status = session.wait_exit(10.0)
        check(status == (0, None), "Q ends with exit code 0", "status %s" % (status,))

        shown = bytes(session.raw).decode("cp437", "replace")
        counts = [shown.count("Transfer %d-%d\x1b" % (k, i)) + shown.count("Transfer %d-%d\r" % (k, i))
                  for k in range(1, SENDERS + 1) for i in range(EACH)]
        check(all(c == 1 for c in counts), "each of the %d notices shown once" % len(counts),
              "counts seen: %s" % sorted(set(counts)))
        bank_after = number(admin, game, 0, "BankMoney")
        total = sum(k * 1000 + i + 1 for k in range(1, SENDERS + 1) for i in range(EACH))
        check(bank_after - bank_before == total, "the bank gained every transfer once",
              "gained %d of %d" % (bank_after - bank_before, total))
        left = [n for n in os.listdir(game)
                if n.upper() in ("OLM.X", "TEMPM.0", "TEMPM.X", "ZELTOR.DAX")]
        check(not left, "no lock or temporary file left", "%s" % left)
        check(not os.path.exists(os.path.join(game, "KELDO.ERR")), "no KELDO.ERR written")
    finally:
        for a in appenders:
            if a.poll() is None:
                a.kill()
        session.kill()


def main():
    return run_cases(check, "keldo-inbox-", [
        ("the demo's inbox", demo_inbox),
        ("appended transfers", appended_transfers),
    ])


if __name__ == "__main__":
    sys.exit(main())

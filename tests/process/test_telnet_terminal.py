"""A seeded demo visit played from Debian's telnet client on an xterm-style terminal.

Usage: test_telnet_terminal.py <path of keldo> <path of keldo-admin>

The door runs as README's "Telnet without any BBS" sets it up: socat listens on 127.0.0.1 and
starts one door on the connection (`nofork`), the demo's ZR.1 with FOSSIL, TELNET ON and
UTF8 ON added.  The telnet client runs on an 80 x 25 pseudo-terminal rendered with pyte as an
xterm-style terminal, where ESC[2J clears the screen and leaves the cursor where it was (a BBS
terminal, demo_visit.BbsTerminal, homes it), so a screen the door does not put back at the top
would start in the middle.

Sarge (player 0) reads his waiting messages (answering Rita's note), uses the ATM, plays the
dice game, sabotages Rita through the player picker, looks at his status screen and goes into
the fight.  Checked on the way:
- each screen (message window, alley, ATM, dice game, picker, sabotage, status, fight) has its
  known texts at their rows, and nothing of the telnet client's greeting is left;
- the keys an xterm sends for Up, Down, F1..F10, Home and Delete do nothing at the menu, at the
  status screen and in every input: the screen stays as it was, no ATM or other encounter opens
  (ESC O P .. ESC O S end in the menu keys P, Q, R and S), and the status screen after them is
  the one before them, so the record did not change; Up and Down are left out of the name
  input, where they are the picker's keys;
- Backspace, which the terminal sends as DEL, edits the reply (the recipient's message file
  has the line as edited, read with `keldo-admin inbox`), the PIN, the amounts and the name.
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
import harness  # noqa: E402
from harness import (admin_run, dump, kill_process, start_telnet_door,  # noqa: E402
                     telnet_door_exit_code, wait_for_socat)
from pty_screen import PtySession  # noqa: E402

SEED = "20260307"
STEP_WAIT = 10.0
BACKSPACE = "\x7f"  # what the terminal sends for the Backspace key
PROMPT = harness.PROMPT + " Sarge V"

# What an xterm sends for these keys (cursor keys in normal mode).
UP, DOWN = "\x1b[A", "\x1b[B"
F_KEYS = ["\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
          "\x1b[20~", "\x1b[21~"]
HOME, DELETE = "\x1b[H", "\x1b[3~"
EDITING_KEYS = F_KEYS + [HOME, DELETE]
ALL_KEYS = [UP, DOWN] + EDITING_KEYS

check = Checks(100.0)


class Visit:
    """The telnet client's screen and the steps of the visit."""

    def __init__(self, client):
        self.client = client
        self.broken = False

    def step(self, keys, shown, what):
        """Sends `keys`, then waits until `shown` is on the screen and nothing more arrives."""
        if self.broken:
            return False
        if keys:
            self.client.send(keys)
        ok = self.client.wait_for(lambda s: s.screen_has(shown), STEP_WAIT)
        if not check(ok, what + ": %r shows" % shown):
            dump(self.client.rows())
            self.broken = True
            return False
        self.client.wait_quiet(0.3, 3.0)
        return True

    def check(self, ok, what, detail=""):
        """A check of the screen reached, skipped once a step has failed."""
        if not self.broken:
            check(ok, what, detail)

    def rows_at(self, name, expected):
        """Each (row, text) of `expected`: the text on that row (1-based)."""
        if self.broken:
            return
        rows = self.client.rows()
        bad = [(row, text, rows[row - 1].rstrip()) for row, text in expected
               if text not in rows[row - 1]]
        if not check(not bad, name + ": drawn in its place",
                     "; ".join("row %d lacks %r: %r" % b for b in bad)):
            dump(rows)

    def keys_do_nothing(self, where, keys, shown):
        """Sends each sequence of `keys` and checks that the screen stays as it was."""
        if self.broken:
            return
        before = self.client.rows()
        for sequence in keys:  # one key press at a time, as typed
            self.client.send(sequence)
            time.sleep(0.03)
        self.client.wait_quiet(0.4, 2.0)
        after = self.client.rows()
        changed = [i + 1 for i in range(len(before)) if before[i] != after[i]]
        if not check(not changed and self.client.screen_has(shown),
                     where + ": Up, Down, F1..F10, Home and Delete change nothing"
                     if UP in keys else where + ": F1..F10, Home and Delete change nothing",
                     "rows changed: %s" % changed):
            dump(after)
            self.broken = True


def start_door(keldo, admin, tmp):
    """The demo game with README's lines, socat on a free port; returns (game, relay, port)."""
    game = DemoGame(check, admin, tmp, "game", add_lines=["FOSSIL", "TELNET ON", "UTF8 ON"],
                    keep_messages=True)
    if not game.made:
        return None
    with open(os.path.join(tmp, "socat.log"), "w+") as log:
        relay, port = start_telnet_door(
            game, "cd '%s' || exit 1\nKELDO_SEED=%s '%s' 1 0 0 1 3 60 1" % (game.dir, SEED, keldo),
            log)
        listening = wait_for_socat(log, 5)
    check(listening, "socat listens on 127.0.0.1:%d" % port)
    return game, relay, port


def telnet_visit(keldo, admin, tmp):
    if not shutil.which("socat") or not shutil.which("telnet"):
        check(False, "socat and telnet are installed (scripts/deps.sh)")
        return
    started = start_door(keldo, admin, tmp)
    if started is None:
        return
    game, relay, port = started
    client = PtySession(["telnet", "127.0.0.1", str(port)], cwd=tmp)
    visit = Visit(client)
    try:
        play(visit, client)
        if visit.broken:
            return
        client.send("Q")
        closed = client.wait_for(lambda s: s.screen_has("Connection closed"), STEP_WAIT)
        check(closed, "Q ends the door and telnet sees the connection closed")
        code = telnet_door_exit_code(game, 5)
        check(code == "0", "exit code 0", "exit %s" % code)
        check(not os.path.exists(game.path("KELDO.ERR")), "no KELDO.ERR")
        status, inbox, _ = admin_run(admin, "inbox", game.dir, "1")
        check(status == 0 and "Tomorrow night, by the dice table." in inbox,
              "the reply reaches Rita's message file as edited", repr(inbox[-300:]))
        check("\x7f" not in inbox and "Tomorrr" not in inbox and "~" not in inbox,
              "nothing of Backspace or the swallowed keys is in the reply")
    finally:
        client.kill()
        kill_process(relay)


def play(visit, client):
    step, rows_at, nothing = visit.step, visit.rows_at, visit.keys_do_nothing

    # The message window: Rita's note, answered.
    if not step("", "Bring the money you owe me", "the first message"):
        return
    greeting = client.screen_has("Escape character is") or client.screen_has("Connected to")
    visit.check(not greeting, "the door's first screen covers telnet's greeting")
    rows_at("message window", MESSAGE_ROWS)
    step("R", "/A To Abort", "reply: the editor opens")
    nothing("the reply editor", ALL_KEYS, "/A To Abort")
    step("Tomorrow" + BACKSPACE * 2 + "ow night, by the dice table.\r", "by the dice table.",
         "reply: a line typed with two Backspaces")
    step("\x1b", "Message Sent", "reply: ESC sends it")
    for keys, shown in (("\r", "has transferred"), ("\r", "A Flirt!"), ("a", "You feel"),
                        ("\r", "requested you to become"), ("a", "gleefully notified"),
                        ("\r", "Hendricks case"), ("\r", "slips you a few things")):
        step(keys, shown, "the messages")
    step("\r", PROMPT, "the alley")
    rows_at("alley", ALLEY_ROWS)

    # The status screen before and after the keys at the menu: the record is what it was.
    step("V", "ANY KEY", "the status screen")
    rows_at("status", STATUS_ROWS)
    status_before = client.rows()
    nothing("the status screen", ALL_KEYS, "ANY KEY")
    step("x", PROMPT, "the status screen: back")
    # None of the keys opens anything at the menu: ESC O P..S end in P, Q, R and S, ESC [ A
    # in A, ESC [ H in H.
    nothing("the menu", ALL_KEYS, PROMPT)
    visit.check(not client.screen_has("Enter PIN"), "the menu: no ATM opened")
    step("V", "ANY KEY", "the status screen again")
    visit.check(client.rows() == status_before,
                "the status screen is as before the keys: the record did not change")
    step("x", PROMPT, "the status screen: back")

    # The ATM: the PIN and an amount, each with the keys and a Backspace.
    step("A", "Enter PIN #", "the ATM")
    nothing("the PIN input", ALL_KEYS, "Enter PIN #")
    step("129" + BACKSPACE + "34\r", "Withdraw", "PIN 129, Backspace, 34: accepted as 1234")
    rows_at("ATM", ATM_ROWS)
    step("D", "How Much To Deposit?", "ATM: deposit")
    nothing("the deposit amount", ALL_KEYS, "How Much To Deposit?")
    step("109" + BACKSPACE + "0\r", PROMPT + " [$1,150]", "ATM: 109, Backspace, 0 deposits 100")

    # The dice game: the bet, with the keys and a Backspace.
    step("I", "Make your bet", "the dice game")
    rows_at("dice game", DICE_ROWS)
    nothing("the bet", ALL_KEYS, "Make your bet")
    step("15" + BACKSPACE + "0\r", "Which number die", "dice: 15, Backspace, 0")
    visit.check(client.rows()[9].rstrip().endswith("[Game 1 of 3 ] :  10"),
                "dice: the bet is 10", repr(client.rows()[9].rstrip()))
    step("3\r", "keep the same number?", "dice: number 3")
    step("Y", "<10-4>", "dice: the number kept")
    step(" ", "[Game 2 of 3 ]", "dice: game 2")
    step("0\r", PROMPT, "dice: a bet of 0 leaves")

    # Sabotage: the player picker, then a name typed with the keys and a Backspace.
    step("S", "Use [ and ] keys", "sabotage: the player picker")
    rows_at("picker", PICKER_ROWS)
    step("\x1b", "Which cop?", "picker: ESC leaves it")
    nothing("the name input", EDITING_KEYS, "Which cop?")
    step("Rix" + BACKSPACE + "t\r", "You Mean Rita?", "sabotage: Rix, Backspace, t finds Rita")
    step("Y", "Which sabotage?", "sabotage: Rita")
    rows_at("sabotage", SABOTAGE_ROWS)
    step("1", "Your evil deed has been done", "sabotage: level 1")
    step(" ", PROMPT, "sabotage: back")

    # The fight: the keys at its prompt (ESC O P would be a punch), then the track shoes.
    step("B", "Your shot Sarge V [P] :", "the fight")
    rows_at("fight", FIGHT_ROWS)
    nothing("the fight's prompt", ALL_KEYS, "Your shot Sarge V [P] :")
    step("1", "fast track shoes!", "fight: the track shoes")
    step(" ", PROMPT, "fight: back in the alley")


# The known texts of each screen at their rows (1-based), as a caller's 80 x 25 terminal shows
# them: the picture's rows, the window's frame, the prompts.
MESSAGE_ROWS = [
    (2, "T H E   A L L E Y"),
    (11, "[A] ATM"),
    (15, "Your Command Sarge V [$1,250] :"),
    (18, "[R]eply"),
    (18, "Rita 3/6/26"),
    (20, "Bring the money you owe me."),
    (24, "<ENTER> For Next Message"),
]
ALLEY_ROWS = [
    (2, "T H E   A L L E Y"),
    (4, "ENTER PIN"),
    (11, "[A] ATM                           [T] Take A Payoff"),
    (13, "[I] Illegal Gambling              [Q] Quit To Main Street"),
    (15, "Your Command Sarge V [$1,250] :"),
]
STATUS_ROWS = [
    (3, "Sarge"),
    (5, "Rank:                Sergeant"),
    (14, "Pocket Money:           1,250"),
    (15, "Banked Money:           5,900"),
    (17, "Best Times"),
    (24, "<ANY KEY>"),
]
ATM_ROWS = [
    (2, "T H E   A L L E Y"),
    (14, "24 HOUR TELLER"),
    (15, "Enter PIN # :  ****"),
    (17, "[D] Deposit          1,250"),
    (18, "[W] Withdraw         5,900"),
    (21, "Your Command Sarge [Q] :"),
]
DICE_ROWS = [
    (1, "Snake Eyes says,"),
    (6, "1st Roll = 100 times your bet"),
    (10, "Make your bet [$1,150] [Game 1 of 3 ] :"),
]
PICKER_ROWS = [
    (2, "You find some punks who will say they were beat up by another cop!"),
    (4, "Which cop? :"),
    (6, "COPS ON THE FORCE"),
    (7, "Rita"),
    (8, "Vera Long"),
    (18, "Use [ and ] keys"),
    (20, "╚══"),
]
SABOTAGE_ROWS = [
    (4, "Which cop? : Rit"),
    (6, "(1) $300 Sabotage"),
    (9, "(Q) Quit"),
    (11, "Which sabotage? [$1,140] :"),
]
FIGHT_ROWS = [
    (1, "You step deep into the Alley and 2 thugs jump you!"),
    (4, "Sarge (100)"),
    (8, "(0) Twinkie          (1) Track Shoes"),
    (13, "Your shot Sarge V [P] :"),
]


def main():
    return run_cases(check, "keldo-telnet-terminal-", [("telnet visit", telnet_visit)])


if __name__ == "__main__":
    sys.exit(main())

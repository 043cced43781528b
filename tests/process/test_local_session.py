"""A local alley session driven through a pseudo-terminal, as the sysop would use it.

Usage: test_local_session.py <path of keldo> <path of keldo-admin>

Writes a demo game into a temporary directory, starts keldo there on an 80x25
pty, renders what it prints with pyte and checks the alley screen, the keys
that must do nothing, a clean quit that leaves the player file intact, and the
two start-ups that must not run the alley (another module's entry, and an entry
outside the module list).
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, dump, read_bytes  # noqa: E402
from player_fields import number, record_size, set_field  # noqa: E402
from pty_screen import PtySession  # noqa: E402

OVERALL_DEADLINE = 90.0

MENU = [
    "            [A] ATM                           [T] Take A Payoff",
    "            [S] Sabotage A Cop                [P] Pop A Pill",
    "            [I] Illegal Gambling              [Q] Quit To Main Street",
]
MENU_FIRST_ROW = 10  # 0-based: rows 11..13 on the sysop's screen, the prompt on row 15



check = Checks(OVERALL_DEADLINE)


time_left = check.time_left


def make_game(admin, parent, name):
    game = DemoGame(check, admin, parent, name)
    check(os.path.isfile(game.player_file), name + ": demo wrote ZELTOR.DAT")
    return game.dir


def find_row(rows, text):
    for i, row in enumerate(rows):
        if row.rstrip() == text:
            return i
    return -1


def cell_style(session, row, col):
    c = session.screen.buffer[row][col]
    return (c.data, c.fg, c.bg, c.bold)


def alley_session(keldo, admin, tmp):
    game = make_game(admin, tmp, "alley")
    player_file = os.path.join(game, "ZELTOR.DAT")
    before = read_bytes(player_file)
    # ChoiceMark is the one field of the record a plain visit may reset to 0.
    mark_before = number(admin, game, 0, "ChoiceMark")
    session = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
    try:
        shown = session.wait_for(lambda s: s.screen_has(PROMPT), min(10.0, time_left()))
        if not check(shown, "alley: prompt \"%s\" shown within 10 s" % PROMPT):
            dump(session.rows())
            return
        session.wait_quiet(0.3, 3.0)  # let the rest of the prompt line arrive
        rows = session.rows()

        # The menu, found by its text and at its rows.
        at = [find_row(rows, line) for line in MENU]
        check(all(r >= 0 for r in at), "alley: the three menu lines are on screen", "rows %s" % at)
        check(at == [MENU_FIRST_ROW, MENU_FIRST_ROW + 1, MENU_FIRST_ROW + 2],
              "alley: menu on screen rows 11..13", "0-based rows %s" % at)

        # The prompt: one blank row after the menu.
        prompt_rows = [i for i, r in enumerate(rows) if PROMPT in r]
        prompt = rows[prompt_rows[0]] if prompt_rows else ""
        check(len(prompt_rows) == 1, "alley: exactly one prompt row", "rows %s" % prompt_rows)
        check("Your Command Sarge" in prompt and "[$1,250]" in prompt,
              "alley: prompt names Sarge and shows [$1,250]", repr(prompt.rstrip()))
        check(prompt.rstrip().endswith(":"), "alley: prompt ends with ':'")
        check(prompt_rows == [MENU_FIRST_ROW + 4] and rows[MENU_FIRST_ROW + 3].strip() == "",
              "alley: blank row between menu and prompt", "prompt at 0-based %s" % prompt_rows)
        check(rows[MENU_FIRST_ROW - 1].strip() == "", "alley: blank row between picture and menu")

        # The picture fills rows 1..8.
        empty = [i for i in range(8) if rows[i].strip() == ""]
        check(not empty, "alley: picture drawn on rows 1..8", "blank rows %s" % empty)
        # Row 25 is the sysop's status line, outside the text window.
        below = [i for i in range(MENU_FIRST_ROW + 5, session.lines - 1) if rows[i].strip()]
        check(not below, "alley: nothing below the prompt", "rows %s" % below)

        # Colours of "[A] ATM": the hot key stands out from its label.
        col = MENU[0].index("[A]")
        bracket = cell_style(session, MENU_FIRST_ROW, col)
        key = cell_style(session, MENU_FIRST_ROW, col + 1)
        label = cell_style(session, MENU_FIRST_ROW, col + 4)
        print("     seen (char, fg, bg, bold): bracket %s key %s label %s" % (bracket, key, label))
        check(key[0] == "A" and "cyan" in key[1], "alley: key letter A is drawn in a cyan",
              "fg %s bold %s" % (key[1], key[3]))
        check((key[1], key[3]) != (label[1], label[3]), "alley: key A and label ATM differ in colour")
        check((bracket[1], bracket[3]) != (key[1], key[3]), "alley: brackets and key A differ in colour")

        # Keys the alley does not take change nothing.
        shown_before = session.rows()
        session.send("x")
        session.send("\r")
        session.send("z")
        session.pump(0.5)
        alive = session.child.isalive()
        check(alive, "alley: still running 0.5 s after x, Enter, z")
        after = session.rows()
        # The status line's clock ticks; the text window must stay as it was.
        changed = [i for i in range(session.lines - 1) if after[i] != shown_before[i]]
        check(not changed, "alley: x, Enter and z leave the screen as it was", "changed rows %s" % changed)
        check(any("Your Command Sarge" in r for r in after), "alley: prompt still waiting")
        if not alive:
            dump(session.rows())
            return

        # Quit.
        session.send("q")
        status = session.wait_exit(min(5.0, time_left()))
        check(status is not None, "alley: q ends the program within 5 s")
        if status is None:
            return
        check(status == (0, None), "alley: exit status 0 after q", "exit %s signal %s" % status)
        raw = bytes(session.raw)
        leave = raw.rfind(b"\x1b[?1049l")
        check(leave >= 0, "alley: alternate screen left at the end")
        tail = raw[leave:].decode("utf-8", "replace") if leave >= 0 else ""
        check(all(line in tail for line in MENU) and "Your Command Sarge" in tail,
              "alley: last screen's text printed after leaving the alternate screen")

        # The player file: same size, the record as it was bar the choice mark.
        after_file = read_bytes(player_file)
        check(len(after_file) == len(before), "alley: ZELTOR.DAT size unchanged",
              "%d -> %d bytes" % (len(before), len(after_file)))
        mark = number(admin, game, 0, "ChoiceMark")
        check(mark in (0, mark_before), "alley: ChoiceMark is 0 or as before",
              "%d -> %d" % (mark_before, mark))
        set_field(admin, game, 0, "ChoiceMark", mark_before)
        restored = read_bytes(player_file)
        diffs = [i for i in range(min(len(before), len(restored))) if before[i] != restored[i]]
        check(not diffs, "alley: ZELTOR.DAT unchanged apart from ChoiceMark",
              "differing offsets %s" % diffs[:10])
        check(len(before) >= record_size(admin, game), "alley: ZELTOR.DAT holds player 0's record")
        check(not os.path.exists(os.path.join(game, "KELDO.ERR")), "alley: no KELDO.ERR written")
    finally:
        session.kill()


def other_module(keldo, admin, tmp):
    game = make_game(admin, tmp, "other")
    player_file = os.path.join(game, "ZELTOR.DAT")
    before = read_bytes(player_file)
    session = PtySession([keldo, "1", "0", "0", "2", "3", "60", "0"], cwd=game)
    try:
        status = session.wait_exit(min(5.0, time_left()))
        check(status is not None, "module 2: ends at once")
        if status is None:
            return
        check(status == (0, None), "module 2: exit status 0", "exit %s signal %s" % status)
        raw = bytes(session.raw)
        check(b"\x1b" not in raw, "module 2: terminal never taken over (no escape sequences)")
        check(len(raw) == 0, "module 2: prints nothing", "%d bytes %r" % (len(raw), raw[:60]))
        check(read_bytes(player_file) == before, "module 2: ZELTOR.DAT untouched")
    finally:
        session.kill()


def outside_list(keldo, admin, tmp):
    game = make_game(admin, tmp, "outside")
    session = PtySession([keldo, "1", "0", "0", "15", "3", "60", "0"], cwd=game)
    try:
        status = session.wait_exit(min(5.0, time_left()))
        check(status is not None, "module 15: ends at once")
        if status is None:
            return
        check(status == (201, None), "module 15: exit status 201", "exit %s signal %s" % status)
        text = bytes(session.raw).decode("utf-8", "replace")
        tail = text[text.rfind("\x1b[?1049l"):] if "\x1b[?1049l" in text else text
        tail = re.sub(r"\x1b(\[[0-9;?>=]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>])", "", tail)
        print("     printed at the end: %r" % tail.strip()[-80:])
    finally:
        session.kill()


def main():
    return run_cases(check, "keldo-pty-", [
        (case.__name__, case) for case in (alley_session, other_module, outside_list)
    ])


if __name__ == "__main__":
    sys.exit(main())

"""A seeded visit of the demo game's first player, as a caller on a socket sees it.

Shared by scripts/screenshots, which renders the screens it keeps into the pictures in docs/,
and by test_screenshots.py, which checks that the visit still reaches every one of them.

Sarge (player 0) walks into the alley and meets the six messages the demo game leaves him; then
he uses the ATM, opens the player picker of the sabotage, looks at his status screen and goes
'B'ack into the alley, where the thugs wait.  The caller's bytes are those of any BBS caller
(code page 437, ANSI); each screen is kept as the 80 x 25 cells a terminal shows.
"""

import os
import sys

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_game import DemoGame  # noqa: E402
import harness  # noqa: E402
from pty_screen import TerminalScreen  # noqa: E402

# Any fixed seed makes the visit the same every time; this one is just the one the pictures use.
SEED = "20260307"
SARGE_PIN = "1234"
PROMPT = harness.PROMPT + " Sarge"

# (what is sent, what the screen must then show, the name the screen is kept under or None).
STEPS = [
    ("", "Bring the money you owe me", "message"),
    ("\r", "has transferred", None),
    ("\r", "A Flirt!", None),
    ("a", "You feel", None),
    ("\r", "requested you to become", None),
    ("a", "gleefully notified", None),
    ("\r", "Hendricks case", None),
    ("\r", "slips you a few things", None),
    ("\r", PROMPT, "alley"),
    ("A", "Enter PIN #", None),
    (SARGE_PIN + "\r", "Withdraw", "atm"),
    ("Q", PROMPT, None),
    ("S", "Use [ and ] keys", "picker"),
    ("\x1b", "Which cop?", None),
    ("\r", PROMPT, None),
    ("V", "ANY KEY", "status"),
    ("x", PROMPT, None),
    ("B", "Your shot Sarge V [P] :", "fight"),
    ("1", "fast track shoes!", None),
    (" ", PROMPT, None),
]

SCREENS = ["alley", "atm", "picker", "message", "fight", "status"]


class BbsTerminal(TerminalScreen):
    """A terminal made for BBSes: ESC[2J also puts the cursor home, as ANSI.SYS did and as
    SyncTERM and the picture renderer do (a VT100 leaves the cursor where it was)."""

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()


class Screen:
    """One kept screen: its rows of pyte cells and its text."""

    def __init__(self, name, screen):
        self.name = name
        self.cells = [[screen.buffer[y][x] for x in range(screen.columns)]
                      for y in range(screen.lines)]
        self.rows = list(screen.display)


def capture(keldo, admin, parent, name="game", add_lines=(), timeout=10.0):
    """Plays the visit in a demo game made in `parent`/`name`, node 1 on a socket, its waiting
    messages kept and `add_lines` added to its ZR.1.  Returns (screens, problems, exit code,
    game): the screens kept by name, a line for every step whose screen did not appear, the
    module's exit code after 'Q' (None when it did not end) and the game's directory."""
    keldo, admin = os.path.abspath(keldo), os.path.abspath(admin)
    game = DemoGame(None, admin, parent, name, keep_messages=True, add_lines=add_lines,
                    zr1="BBSNAME Keldo Demo Board\r\nSTATUS ON\r\nSOCKET\r\n")
    process, caller = harness.start_socket_node(keldo, game, env=dict(os.environ, KELDO_SEED=SEED))
    caller.screen = BbsTerminal(80, 25)
    caller.stream = pyte.Stream(caller.screen)
    screens = {}
    problems = []
    code = None
    try:
        for keys, shown, name in STEPS:
            if keys:
                caller.send(keys.encode("cp437"))
            if not caller.wait_for(lambda c: c.screen_has(shown), timeout):
                problems.append("after %r: %r never showed" % (keys, shown))
                break
            caller.wait_quiet(0.4, 3.0)
            if name:
                screens[name] = Screen(name, caller.screen)
        if not problems:
            caller.send(b"Q")
            code = harness.wait_process(process, timeout)
            if code is None:
                problems.append("Q: the module did not end")
    finally:
        caller.close()
        harness.kill_process(process)
    return screens, problems, code, game.dir


# Screens as ANSI files for the renderer --------------------------------------------------------

COLOURS = {"black": 0, "red": 1, "green": 2, "brown": 3, "yellow": 3, "blue": 4, "magenta": 5,
           "cyan": 6, "white": 7}


def colour(name, default):
    if name.startswith("bright"):
        return COLOURS.get(name[len("bright"):], default), True
    return COLOURS.get(name, default), False


def ansi_file(screen):
    """The kept screen as code page 437 ANSI, every row placed by its own cursor position, so
    the renderer draws exactly the cells the caller's terminal shows."""
    out = bytearray()
    for y, row in enumerate(screen.cells):
        out += b"\x1b[%d;1H" % (y + 1)
        for cell in row:
            fg, bright_fg = colour(cell.fg, 7)
            bg, _ = colour(cell.bg, 0)
            if cell.reverse:
                fg, bg = bg, fg
            codes = ["0"]
            if cell.bold or bright_fg:
                codes.append("1")
            codes += ["3%d" % fg, "4%d" % bg]
            out += b"\x1b[" + ";".join(codes).encode() + b"m"
            out += (cell.data or " ").encode("cp437", errors="replace")[:1]
    out += b"\x1b[0m"
    return bytes(out)



def main(argv):
    """demo_visit.py KELDO KELDO-ADMIN OUTDIR: plays the visit in a directory of its own under
    OUTDIR and writes each screen as OUTDIR/<name>.ans."""
    if len(argv) != 4:
        print("usage: demo_visit.py KELDO KELDO-ADMIN OUTDIR", file=sys.stderr)
        return 2
    out = argv[3]
    os.makedirs(out, exist_ok=True)
    screens, problems, code, _ = capture(argv[1], argv[2], out)
    for problem in problems:
        print("demo_visit: " + problem, file=sys.stderr)
    if problems or code != 0:
        print("demo_visit: the visit did not run through (exit code %s)" % code, file=sys.stderr)
        return 1
    for name in SCREENS:
        with open(os.path.join(out, name + ".ans"), "wb") as f:
            f.write(ansi_file(screens[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

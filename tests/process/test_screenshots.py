"""The visit behind the pictures in docs/ still reaches every screen they show.

Usage: test_screenshots.py <path of keldo> <path of keldo-admin>

scripts/screenshots renders the screens of demo_visit's seeded visit; a prompt or a text that
visit waits for and that no longer appears fails here, not silently in the pictures.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
import demo_visit  # noqa: E402

check = Checks(100.0)

# A text of each picture's own, at the row where a caller sees it (1-based).
EXPECTED = {
    "alley": (15, "Your Command Sarge V [$1,250] :"),
    "atm": (17, "[D] Deposit          1,250"),
    "picker": (7, "Rita"),
    "message": (18, "Rita 3/6/26"),
    "fight": (13, "Your shot Sarge V [P] :"),
    "status": (24, "<ANY KEY>"),
}


def screens_reached(keldo, admin, tmp):
    screens, problems, code, game = demo_visit.capture(keldo, admin, tmp)
    check(not problems, "the visit reaches every step", "; ".join(problems))
    check(code == 0, "Q: exit code 0", str(code))
    for name in demo_visit.SCREENS:
        if not check(name in screens, name + ": kept"):
            continue
        row, text = EXPECTED[name]
        shown = screens[name].rows[row - 1]
        check(text in shown, "%s: row %d shows %r" % (name, row, text), repr(shown.rstrip()))
    check(not os.path.exists(os.path.join(game, "KELDO.ERR")), "no KELDO.ERR")


def main():
    return run_cases(check, "keldo-screens-", [("the demo visit", screens_reached)])


if __name__ == "__main__":
    sys.exit(main())

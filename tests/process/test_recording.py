"""Session recordings from the real module: the seeded demo visit recorded with RECORD.

Usage: test_recording.py <path of keldo> <path of keldo-admin>

The recording is read as asciicast v2 (every line JSON, the header's fields, times that never
decrease) and replayed on a plain terminal (one that does not home the cursor on a clear
screen, as asciinema's does not): every screen the caller's BBS terminal showed at a step of
the visit shows there too.  `keldo-admin replay` writes the recording's text, and the caller's
screens are those of the same visit without RECORD.  When asciinema is installed, `asciinema
cat` takes the file.
"""

import json
import os
import shutil
import stat
import subprocess
import sys

import pexpect
import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
import demo_visit  # noqa: E402
from pty_screen import TerminalScreen  # noqa: E402

check = Checks(100.0)

CAST_NAME_END = "_node1_player0.cast"


def cells(screen):
    return [[screen.buffer[y][x] for x in range(screen.columns)] for y in range(screen.lines)]


def case_recorded_visit(keldo, admin, tmp):
    plain, problems, code, plain_game = demo_visit.capture(keldo, admin, tmp, "plain")
    check(not problems and code == 0, "without RECORD: the visit runs through", "; ".join(problems))
    check(not any(n.endswith(".cast") or n == "casts" for n in os.listdir(plain_game)),
          "without RECORD: no recording and no folder")

    screens, problems, code, game = demo_visit.capture(keldo, admin, tmp, "recorded",
                                                       add_lines=["RECORD casts", "RECORDKEEP 10"])
    check(not problems and code == 0, "with RECORD: the visit runs through", "; ".join(problems))
    for name in demo_visit.SCREENS:
        same = name in screens and name in plain and screens[name].cells == plain[name].cells
        check(same, "with RECORD: the caller's %s screen is the one without" % name)

    folder = os.path.join(game, "casts")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if not check(len(names) == 1 and names[0].endswith(CAST_NAME_END),
                 "one recording named by date, node and player", repr(names)):
        return
    path = os.path.join(folder, names[0])
    check(stat.S_IMODE(os.stat(folder).st_mode) == 0o700, "the folder is made 0700",
          oct(os.stat(folder).st_mode))
    check(stat.S_IMODE(os.stat(path).st_mode) == 0o600, "the recording is 0600",
          oct(os.stat(path).st_mode))

    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    parsed = []
    for number, line in enumerate(lines, 1):
        try:
            parsed.append(json.loads(line))
        except ValueError as e:
            check(False, "line %d is JSON" % number, "%s: %r" % (e, line[:80]))
            return
    header, events = parsed[0], parsed[1:]
    check(isinstance(header, dict) and header.get("version") == 2 and header.get("width") == 80
          and header.get("height") == 25 and isinstance(header.get("timestamp"), int),
          "the header: version 2, 80 x 25, a timestamp", repr(header))
    check("node 1, player 0 (Sarge)" in header.get("title", ""), "the title names node and player",
          repr(header.get("title")))
    check(header.get("env", {}).get("TERM") == "ansi", "the env names TERM", repr(header))
    shapes = all(isinstance(e, list) and len(e) == 3 and isinstance(e[0], (int, float))
                 and e[1] == "o" and isinstance(e[2], str) for e in events)
    check(shapes and len(events) > len(demo_visit.STEPS) // 2,
          "%d output events [time, \"o\", text]" % len(events))
    times = [e[0] for e in events]
    check(all(a <= b for a, b in zip(times, times[1:])), "the times never decrease")
    check(times[-1] > 1.0, "the times are the visit's (it took over a second)", str(times[-1]))
    check(SARGE_PIN_TYPED not in "".join(e[2] for e in events),
          "the keys are not recorded: no PIN in the recording")

    # Replayed on a terminal that leaves the cursor where it was on a clear screen.
    replay = TerminalScreen(80, 25)
    stream = pyte.Stream(replay)
    wanted = {name: screens[name].cells for name in demo_visit.SCREENS if name in screens}
    seen = set()
    for event in events:
        stream.feed(event[2])
        now = cells(replay)
        for name, picture in wanted.items():
            if name not in seen and now == picture:
                seen.add(name)
    for name in demo_visit.SCREENS:
        check(name in seen, "replayed: the caller's %s screen shows" % name)

    result = subprocess.run([admin, "replay", "--idle", "0", path], capture_output=True,
                            timeout=30)
    check(result.returncode == 0 and result.stdout.decode("utf-8") == "".join(e[2] for e in events),
          "keldo-admin replay writes the recording's text", result.stderr.decode()[-200:])

    asciinema = shutil.which("asciinema")
    if asciinema:
        # asciinema reads its terminal from /dev/tty: it runs in a pseudo-terminal of its own.
        child = pexpect.spawn(asciinema, ["cat", path], timeout=30, dimensions=(25, 80))
        child.expect(pexpect.EOF)
        child.close()
        shown = child.before.decode("utf-8", "replace")
        check(child.exitstatus == 0 and "Your Command" in shown,
              "asciinema cat takes the recording", shown[-200:])
    else:
        print("asciinema is not installed: its check is left out")


# Sarge's PIN as typed at the ATM, with its Enter: the screen shows stars.
SARGE_PIN_TYPED = demo_visit.SARGE_PIN + "\r"


if __name__ == "__main__":
    sys.exit(run_cases(check, "keldo-recording-", [("recorded visit", case_recorded_visit)]))

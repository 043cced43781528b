"""keldo-admin replay on recordings nobody's node made: a hostile one played in a terminal,
and files that are no recording.

Usage: test_replay.py <path of keldo> <path of keldo-admin>

Anyone who can write the recordings' folder can put a file there, and the sysop replays it in
his own terminal.  The hostile recording asks that terminal for everything a terminal does
besides drawing: the clipboard (OSC 52), the window title, reports that answer into the
sysop's keyboard input (status, attributes, the title), device control strings, C1 controls.
Played on a pseudo-terminal rendered with pyte, the replay shows the door's kind of output
and nothing else: every escape sequence that reaches the terminal is a cursor, erase or colour
sequence, the title stays, and the terminal is asked for no answer.  /dev/zero, a FIFO nobody
writes and a recording with a 300 MB line end at once with a line that says what they are,
the long line in little memory.
"""

import os
import re
import subprocess
import sys
import tempfile
import time

import pyte

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from pty_screen import PtySession, TerminalScreen  # noqa: E402

check = Checks(60.0)

HEADER = ('{"version": 2, "width": 80, "height": 25, "timestamp": 1774872000, '
          '"title": "Zeltor Keldo v2.53, node 1, player 5 (Harry)", "env": {"TERM": "ansi"}}\n')

# Each event as its JSON text.  What a door sends is among them, so that the replay shows
# something to look for.
HOSTILE_EVENTS = [
    r"\u001b]52;c;cm0gLXJmIH4K\u0007",                    # the clipboard
    r"\u001b]0;root@bbs: owned\u0007\u001b]2;owned\u001b\\",  # the window title
    r"\u001b[2J\u001b[H\u001b[1;33mTHE ATM\u001b[0m",     # the door's kind
    r"\u001b[21t\u001b[6n\u001b[c\u001b[>c\u001b[?6n",    # reports answered into the input
    r"\u001bP$qm\u001b\\\u001bP+q544e\u001b\\",            # device control strings
    r"\u009b6n\u009d0;c1 title\u009c\u0085",               # C1 controls
    r"\u001b[?1049h\u001b[?1000h\u001b[?2004h\u001b[5b",  # modes and a repeat
    r"\u001b[3;1H\u2592\u2593\u2588 still here\r\n",
    r"\u001b]0;cut between",                              # a title cut between two events
    r" two events\u0007\u0005done\u001b[0m",              # ENQ answers with the answerback
]

# What may reach the terminal, written out apart from the replay's own code: the cursor, erase
# and colour sequences with plain parameters, and these controls.
ALLOWED_SEQUENCE = re.compile(rb"\x1b\[[0-9;]{0,32}[ABCDEFGHdfsuJKm]")
ALLOWED_CONTROLS = set(b"\a\b\t\n\r")


class WatchedTerminal(TerminalScreen):
    """A screen that notes what the program asks of the terminal besides drawing."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.answers = []
        self.titles = []

    def write_process_input(self, data):
        self.answers.append(data)

    # pyte answers these through write_process_input, but trips over a private "ESC [ ? 6 n":
    # each request is noted as an answer asked for instead.
    def report_device_status(self, *args, **kwargs):
        self.answers.append(("status", args, kwargs))

    def report_device_attributes(self, *args, **kwargs):
        self.answers.append(("attributes", args, kwargs))

    def set_title(self, param):
        self.titles.append(param)
        super().set_title(param)

    def set_icon_name(self, param):
        self.titles.append(param)
        super().set_icon_name(param)


def faults_in(raw):
    """What in the bytes a terminal got is not the door's kind of output."""
    faults = []
    at = 0
    while at < len(raw):
        byte = raw[at]
        if byte == 0x1B:
            match = ALLOWED_SEQUENCE.match(raw, at)
            if not match:
                faults.append(raw[at:at + 12])
                at += 1
                continue
            at = match.end()
            continue
        if byte < 0x20 and byte not in ALLOWED_CONTROLS or byte == 0x7F:
            faults.append(bytes([byte]))
        at += 1
    try:
        text = raw.decode("utf-8")
        faults += ["U+%04X" % ord(c) for c in text if 0x80 <= ord(c) <= 0x9F]
    except UnicodeDecodeError as e:
        faults.append("no UTF-8: %s" % e)
    return faults


def case_hostile_recording(keldo, admin, tmp):
    path = os.path.join(tmp, "planted.cast")
    with open(path, "w") as f:
        f.write(HEADER)
        for i, text in enumerate(HOSTILE_EVENTS):
            f.write('[%.1f, "o", "%s"]\n' % (i / 10, text))
    session = PtySession([admin, "replay", "--idle", "0", path], cwd=tmp)
    # Nothing is read before the first pump, so the watched screen sees every byte.
    session.screen = WatchedTerminal(80, 25)
    session.stream = pyte.ByteStream(session.screen)
    try:
        status = session.wait_exit(min(10.0, check.time_left()))
        check(status == (0, None), "hostile: the replay ends with exit status 0", str(status))
        rows = session.rows()
        check("THE ATM" in rows[0], "hostile: the door's kind of output shows", repr(rows[0]))
        check("\u2592\u2593\u2588 still here" in rows[2], "hostile: code page 437 art shows",
              repr(rows[2]))
        check("done" in rows[3], "hostile: the text after a string cut between events shows",
              repr(rows[3]))
        faults = faults_in(bytes(session.raw))
        check(not faults, "hostile: only cursor, erase and colour sequences reach the terminal",
              repr(faults[:8]))
        check(not session.screen.answers, "hostile: the terminal is asked for no answer",
              repr(session.screen.answers))
        check(not session.screen.titles, "hostile: the window title stays",
              repr(session.screen.titles))
    finally:
        session.kill()


def run_bounded(argv, seconds):
    """Runs argv, killed after `seconds`: (exit status, stderr, seconds taken, peak resident
    memory in KB)."""
    with tempfile.TemporaryFile() as err:
        started = time.monotonic()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=err)
        while True:
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() - started > seconds:
                child.kill()
                pid, status, usage = os.wait4(child.pid, 0)
                break
            time.sleep(0.01)
        took = time.monotonic() - started
        child.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        return child.returncode, err.read().decode("utf-8", "replace"), took, usage.ru_maxrss


def case_no_recordings(keldo, admin, tmp):
    fifo = os.path.join(tmp, "fifo.cast")
    os.mkfifo(fifo)
    long_line = os.path.join(tmp, "long-line.cast")
    with open(long_line, "w") as f:
        f.write(HEADER + '[0.1, "o", "')
    os.truncate(long_line, 300 * 1000 * 1000)  # a 300 MB line (sparse: no disk taken)
    cases = [
        ("/dev/zero", "/dev/zero", "/dev/zero is a character device, not a recording"),
        ("a FIFO nobody writes", fifo, fifo + " is a FIFO, not a recording"),
        ("a 300 MB line", long_line,
         long_line + ", line 2: longer than 16 MiB, no line of a recording"),
    ]
    for label, path, said in cases:
        code, err, took, peak = run_bounded([admin, "replay", "--idle", "0", path], 10)
        check(code == 1 and took < 5, label + ": exit status 1 at once",
              "exit %s after %.2f s" % (code, took))
        check(err == "keldo-admin replay: " + said + "\n", label + ": says what it is",
              err.strip()[:200])
        print("     %s: %.3f s, peak resident memory %d KB" % (label, took, peak))
        if label == "a 300 MB line":
            check(peak < 100 * 1024, label + ": read in little memory", "%d KB" % peak)


def main():
    return run_cases(check, "keldo-replay-", [
        ("hostile recording", case_hostile_recording),
        ("no recordings", case_no_recordings),
    ])


if __name__ == "__main__":
    sys.exit(main())

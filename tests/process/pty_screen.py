"""Run a program in a pseudo-terminal and keep a rendered copy of its screen.

Shared by the process tests.  Everything the child prints is fed into a pyte
screen through a UTF-8 byte stream, so a test looks at the screen a user would
see rather than at raw escape sequences.
"""

import os
import signal
import time

import pexpect
import pyte
from pyte import graphics


class TerminalScreen(pyte.Screen):
    """A pyte screen that keeps the bright colours apart from bold.

    pyte renders SGR 90..97 / 100..107 as the normal colour plus bold and never
    clears that bold on a following SGR 30..37, so "ESC[96m A ESC[36m ATM" would
    show both words as bold cyan.  A terminal shows the first bright and the
    second dim; this screen records the bright ones as "bright<colour>" without
    touching bold, which is what xterm does.
    """

    def select_graphic_rendition(self, *attrs, **kwargs):
        if kwargs.get("private"):
            return  # ESC[>...m sets terminal options, not colours.
        if not attrs or attrs == (0,):
            self.cursor.attrs = self.default_char
            return
        replace = {}
        queue = list(attrs)
        while queue:
            attr = queue.pop(0)
            if attr == 0:
                replace.update(self.default_char._asdict())
            elif attr in graphics.FG_ANSI:
                replace["fg"] = graphics.FG_ANSI[attr]
            elif attr in graphics.BG_ANSI:
                replace["bg"] = graphics.BG_ANSI[attr]
            elif attr in graphics.TEXT:
                name = graphics.TEXT[attr]
                replace[name[1:]] = name.startswith("+")
            elif attr in graphics.FG_AIXTERM:
                replace["fg"] = "bright" + graphics.FG_AIXTERM[attr]
            elif attr in graphics.BG_AIXTERM:
                replace["bg"] = "bright" + graphics.BG_AIXTERM[attr]
            elif attr in (graphics.FG_256, graphics.BG_256):
                key = "fg" if attr == graphics.FG_256 else "bg"
                try:
                    mode = queue.pop(0)
                    if mode == 5:
                        replace[key] = graphics.FG_BG_256[queue.pop(0)]
                    elif mode == 2:
                        r, g, b = queue.pop(0), queue.pop(0), queue.pop(0)
                        replace[key] = "{0:02x}{1:02x}{2:02x}".format(r, g, b)
                except IndexError:
                    pass
        self.cursor.attrs = self.cursor.attrs._replace(**replace)


class ScreenReader:
    """What every reader of a rendered screen offers; subclasses provide pump(),
    `screen`, `raw` and `eof`."""

    def wait_for(self, predicate, timeout):
        """Read until predicate(self) holds; True if it did before the timeout."""
        end = time.monotonic() + timeout
        while True:
            if predicate(self):
                return True
            if self.eof or time.monotonic() >= end:
                return predicate(self)
            self.pump(min(0.1, max(0.0, end - time.monotonic())))

    def wait_quiet(self, quiet=0.3, timeout=2.0):
        """Read until nothing new has arrived for `quiet` seconds."""
        end = time.monotonic() + timeout
        while not self.eof and time.monotonic() < end:
            before = len(self.raw)
            self.pump(min(quiet, max(0.0, end - time.monotonic())))
            if len(self.raw) == before:
                return True
        return self.eof

    def screen_has(self, text):
        return any(text in row for row in self.screen.display)

    def rows(self):
        return list(self.screen.display)


class PtySession(ScreenReader):
    """One child process on an 80x25 (by default) pseudo-terminal."""

    def __init__(self, argv, cwd, columns=80, lines=25, env=None):
        full_env = dict(os.environ)
        full_env.update({"TERM": "xterm-256color", "LANG": "C.UTF-8"})
        full_env.pop("LC_ALL", None)
        if env:
            full_env.update(env)
        self.columns = columns
        self.lines = lines
        self.screen = TerminalScreen(columns, lines)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = bytearray()
        self.eof = False
        self.child = pexpect.spawn(argv[0], list(argv[1:]), cwd=cwd, env=full_env,
                                   dimensions=(lines, columns), echo=False)

    # Reading -----------------------------------------------------------------

    def pump(self, seconds):
        """Read whatever arrives during the next `seconds`; False once at EOF."""
        end = time.monotonic() + seconds
        while not self.eof:
            left = end - time.monotonic()
            if left <= 0:
                break
            try:
                data = self.child.read_nonblocking(65536, timeout=min(left, 0.1))
            except pexpect.TIMEOUT:
                continue
            except pexpect.EOF:
                self.eof = True
                break
            if data:
                self.raw += data
                self.stream.feed(data)
        return not self.eof

    # Writing -----------------------------------------------------------------

    def send(self, data):
        self.child.send(data)

    # Ending ------------------------------------------------------------------

    def wait_exit(self, timeout):
        """Read to EOF and reap the child; returns (exitstatus, signalstatus) or None."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if not self.eof:
                self.pump(min(0.1, max(0.0, end - time.monotonic())))
            if not self.child.isalive():
                # Pick up anything still sitting in the pty after the exit.
                if not self.eof:
                    self.pump(0.2)
                return self.child.exitstatus, self.child.signalstatus
        return None

    def kill(self):
        """Make sure the child is gone (used on every failure path)."""
        try:
            if self.child.isalive():
                self.child.kill(signal.SIGKILL)
                deadline = time.monotonic() + 2
                while self.child.isalive() and time.monotonic() < deadline:
                    time.sleep(0.05)
        except Exception:
            pass
        try:
            self.child.close(force=True)
        except Exception:
            pass

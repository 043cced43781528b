"""The far end of a caller's line: a descriptor the test holds (a pty master, a socket).

Shared by the link tests.  What arrives is decoded (code page 437, or UTF-8 for a
caller whose terminal takes UTF-8) and fed into a pyte screen, so a test looks
at what the caller would see; the raw bytes are kept too.
"""

import codecs
import os
import select
import time

import pyte

from pty_screen import ScreenReader, TerminalScreen


class Caller(ScreenReader):
    """Reads and writes one descriptor with bounded waits; never blocks for long."""

    def __init__(self, fd, encoding="cp437", columns=80, lines=25):
        self.fd = fd
        self.screen = TerminalScreen(columns, lines)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder(encoding)("replace")
        self.raw = bytearray()
        self.eof = False
        self.first_byte_at = None

    def pump(self, seconds):
        """Read whatever arrives during the next `seconds`; False once at EOF."""
        end = time.monotonic() + seconds
        while not self.eof and self.fd is not None:
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.1))
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:  # EIO: the other side of a pty is gone
                data = b""
            if not data:
                self.eof = True
                break
            if self.first_byte_at is None:
                self.first_byte_at = time.monotonic()
            self.raw += data
            self.stream.feed(self.decoder.decode(data))
        return not self.eof

    def send(self, data):
        os.write(self.fd, data)

    def close(self):
        if self.fd is not None:
            try:
                os.close(self.fd)
            except OSError:
                pass
            self.fd = None

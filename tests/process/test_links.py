"""The caller's links, driven from the caller's end.

Usage: test_links.py <path of keldo> <path of keldo-admin>

Each case writes a demo game, gives it a door configuration for one kind of
line and starts keldo for COM port 1 (or the socket's number), as the README's
"Installing on a BBS" sets each one up: a pty pair standing in for a modem on a
serial port with COMDEVICE and LOCKBAUD, standard input/output on a cooked pty
with FOSSIL and XFOSSIL, an already-decoded inherited socket with SOCKET (and
UTF8 ON), a real telnet client through socat with FOSSIL and TELNET ON, in code
page 437 and with UTF8 ON, also with the door on a pty of socat's, and hang-ups
while the menu waits (idle, with no CPU spent and no watch held on the game
directory).  Every case
reaches the alley's "Your Command" prompt on the caller's rendered screen and
ends with exit code 0 and the player record written back (same size, no
KELDO.ERR).
Prints what each line took to reach the menu.  KELDO_IDLE_SECONDS sets how
long the idle CPU of a waiting socket session is measured (default 5).
"""

import os
import shutil
import signal
import sys
import termios
import time
from functools import partial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import (PROMPT, cpu_seconds, dump, kill_process, start_socket_node,  # noqa: E402
                     start_telnet_door, telnet_door_exit_code, wait_for_socat, wait_process)
from link_caller import Caller  # noqa: E402
from pty_screen import PtySession  # noqa: E402

OVERALL_DEADLINE = 100.0
MENU_WAIT = 10.0
IDLE_SECONDS = float(os.environ.get("KELDO_IDLE_SECONDS", "5"))
IDLE_CPU_LIMIT = 0.05  # seconds of CPU a waiting session may use while idle

measured = []


check = Checks(OVERALL_DEADLINE)
bounded = check.bounded


def wait_prompt(end, timeout):
    """Waits for the prompt in small steps, so that the time it took is measured finely."""
    deadline = time.monotonic() + timeout
    while not end.screen_has(PROMPT):
        if end.eof or time.monotonic() >= deadline:
            return False
        end.pump(0.005)
    return True


def reach_menu(name, caller, since):
    shown = wait_prompt(caller, bounded(MENU_WAIT))
    if not check(shown, name + ": caller sees \"Your Command\""):
        dump(caller.rows())
        return False
    took = time.monotonic() - since
    caller.wait_quiet(0.3, 3.0)
    measured.append((name, len(caller.raw), took))
    print("     %s: %d bytes, prompt after %.3f s" % (name, len(caller.raw), took))
    return True


# --- a: a pty pair named by COMDEVICE; e: its master closed while the menu waits ------------

def pty_device(keldo, admin, tmp, hang_up):
    name = "pty-hangup" if hang_up else "pty"
    master, slave = os.openpty()
    # The sysop watches in the terminal the door was started from: LOCALSCREEN ON says so.
    config = "COMDEVICE %s\r\nLOCKBAUD 38400\r\nLOCALSCREEN ON\r\n" % os.ttyname(slave)
    game = DemoGame(check, admin, tmp, name, config=config)
    caller = Caller(master)
    since = time.monotonic()
    local = PtySession([keldo, "1", "0", "0", "1", "3", "60", "1"], cwd=game.dir)
    try:
        if not reach_menu(name, caller, since):
            return
        check(caller.screen_has("Quit To Main Street"), name + ": the menu is on the caller's screen")
        speeds = termios.tcgetattr(slave)[4:6]
        check(speeds == [termios.B38400, termios.B38400], name + ": LOCKBAUD set the line's speed",
              "%s" % speeds)
        if hang_up:
            caller.close()
            os.close(slave)
            slave = None
        else:
            caller.send(b"q")
        status = local.wait_exit(bounded(10))
        check(status == (0, None), name + ": exit status 0", "status %s" % (status,))
        if hang_up:
            text = bytes(local.raw).decode("utf-8", "replace")
            check("Carrier Dropped, returning to BBS." in text,
                  name + ": the sysop's screen shows \"Carrier Dropped\"")
        game.check_written_back()
    finally:
        local.kill()
        caller.close()
        if slave is not None:
            os.close(slave)


# --- b: the caller on standard input/output, a pty in cooked mode ------------------------

def cooked(attrs):
    iflag, oflag, _, lflag = attrs[0], attrs[1], attrs[2], attrs[3]
    return bool(lflag & termios.ICANON) and bool(lflag & termios.ISIG) and \
        bool(oflag & termios.OPOST) and bool(iflag & termios.ICRNL)


def stdio_fossil(keldo, admin, tmp, keyword):
    name = "stdio-" + keyword.lower()
    game = DemoGame(check, admin, tmp, name, config=keyword + "\r\n")
    since = time.monotonic()
    # A shell holds the door back until the test has read the pty's settings, so "before" is
    # never read after the door has already made the line raw.
    session = PtySession(["/bin/sh", "-c", 'read go; exec "$0" "$@"',
                          keldo, "1", "0", "0", "1", "3", "60", "1"], cwd=game.dir)
    try:
        before = termios.tcgetattr(session.child.child_fd)
        session.send("\n")
        shown = wait_prompt(session, bounded(MENU_WAIT))
        if not check(shown, name + ": caller sees \"Your Command\""):
            dump(session.rows())
            return
        took = time.monotonic() - since
        session.wait_quiet(0.3, 3.0)
        measured.append((name, len(session.raw), took))
        print("     %s: %d bytes, prompt after %.3f s" % (name, len(session.raw), took))
        during = termios.tcgetattr(session.child.child_fd)
        check(not during[3] & termios.ICANON and not during[3] & termios.ECHO,
              name + ": the line is raw during the session")
        check(b"\x1b[?1049h" not in session.raw,
              name + ": no local console drawn on the caller's line")
        session.send("q")  # one key, no Enter: raw mode delivers it
        status = session.wait_exit(bounded(10))
        check(status == (0, None), name + ": exit status 0 after q", "status %s" % (status,))
        after = termios.tcgetattr(session.child.child_fd)
        check(cooked(before), name + ": the pty started cooked")
        check(after == before, name + ": the pty's settings are restored after exit",
              "lflag %o -> %o" % (before[3], after[3]))
        game.check_written_back()
    finally:
        session.kill()


def stdio_own_terminal(keldo, admin, tmp):
    """FOSSIL on a pty of its own while the process's terminal is another, with LOCALSCREEN ON:
    the sysop's screen is drawn there (/dev/tty), the caller's line gets only the door's output."""
    name = "stdio-devtty"
    master, slave = os.openpty()
    game = DemoGame(check, admin, tmp, name, config="FOSSIL\r\nLOCALSCREEN ON\r\n")
    caller = Caller(master)
    since = time.monotonic()
    line = os.ttyname(slave)
    local = PtySession(["/bin/sh", "-c", 'exec "$0" 1 0 0 1 3 60 1 <"$1" >"$1"', keldo, line],
                       cwd=game.dir)
    try:
        if not reach_menu(name, caller, since):
            return
        shown = local.wait_for(lambda s: s.screen_has(PROMPT), bounded(5))
        check(shown, name + ": the sysop's terminal shows the session too")
        check(b"\x1b[?1049h" not in caller.raw, name + ": no local console on the caller's line")
        check(b"\x1b[?1049h" in local.raw, name + ": the local console took over /dev/tty")
        caller.send(b"q")
        status = local.wait_exit(bounded(10))
        check(status == (0, None), name + ": exit status 0", "status %s" % (status,))
        game.check_written_back()
    finally:
        local.kill()
        caller.close()
        os.close(slave)


# --- c: an inherited socket, UTF8 ON; e: the socket closed, SIGTERM, or line noise and a -----
# --- hang-up in the middle of it, while the menu waits ---------------------------------------

def noise():
    """Telnet garbage and bytes with the high bit set, no letter or digit among them."""
    out = bytearray(b"\xff")                          # a lone IAC ...
    out += b"\xf1\xff\xfd\x18\xff\xfb\x1f"             # ... finished, then options to refuse
    out += b"\xff\xfa\x18" + bytes(range(0x80, 0xff)) * 200  # a subnegotiation never ended
    x = 7
    for _ in range(300000):                            # then plain noise
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        b = 0x80 + (x >> 16) % 0x7F
        out.append(0xFF if (x >> 8) % 11 == 0 else b)
    return bytes(out)


def socket_link(keldo, admin, tmp, mode):
    name = "socket-" + mode
    config = {"utf8": "SOCKET\r\nUTF8 ON\r\n", "noise": "SOCKET\r\nTELNET ON\r\n"}
    game = DemoGame(check, admin, tmp, name, config=config.get(mode, "SOCKET\r\n"))
    since = time.monotonic()
    process, caller = start_socket_node(keldo, game,
                                        encoding="utf-8" if mode == "utf8" else "cp437")
    try:
        if not reach_menu(name, caller, since):
            return
        if mode == "hangup":
            before = cpu_seconds(process.pid)
            caller.pump(IDLE_SECONDS)
            used = cpu_seconds(process.pid) - before
            print("     idle: %.3f s CPU in %.0f s waiting at the menu" % (used, IDLE_SECONDS))
            check(used <= IDLE_CPU_LIMIT * max(1.0, IDLE_SECONDS / 5), name + ": idle costs ~0 CPU",
                  "%.3f s in %.0f s" % (used, IDLE_SECONDS))
            # A watch on the game directory held while waiting would queue every other node's
            # lock files in the kernel for nothing.
            fds = "/proc/%d/fd" % process.pid
            held = [fd for fd in os.listdir(fds)
                    if os.readlink(os.path.join(fds, fd)) == "anon_inode:inotify"]
            check(not held, name + ": no watch on the game directory while waiting", repr(held))
            caller.close()
        elif mode == "sigterm":
            process.send_signal(signal.SIGTERM)
        elif mode == "noise":
            data = noise()
            sent = 0
            os.set_blocking(caller.fd, False)
            end = time.monotonic() + bounded(10)
            # Half of it, read what comes back meanwhile, then hang up in the middle.
            while sent < len(data) // 2 and time.monotonic() < end:
                try:
                    sent += os.write(caller.fd, data[sent:sent + 65536])
                except BlockingIOError:
                    pass
                caller.pump(0.01)
            check(sent >= len(data) // 2, name + ": the door takes the noise in",
                  "%d of %d bytes" % (sent, len(data)))
            check(process.poll() is None, name + ": still running after the noise")
            caller.close()
        else:
            raw = bytes(caller.raw)
            try:
                raw.decode("utf-8")
                valid = True
            except UnicodeDecodeError:
                valid = False
            check(valid, name + ": everything the caller got is valid UTF-8")
            text = raw.decode("utf-8", "replace")
            boxes = sorted({c for c in text if 0x2500 <= ord(c) <= 0x259F})
            check(len(boxes) >= 3, name + ": the picture's box and block characters arrive as UTF-8",
                  "".join(boxes))
            check(caller.screen_has("[$1,250]"), name + ": the prompt shows the money")
            caller.send(b"q")
        code = wait_process(process, bounded(10))
        check(code == 0, name + ": exit status 0", "exit %s" % code)
        if mode in ("utf8", "sigterm"):
            caller.pump(0.5)
            check(caller.eof, name + ": the caller's end sees the socket closed")
        game.check_written_back()
    finally:
        kill_process(process)
        caller.close()


# --- d: a real telnet client, through socat, on FOSSIL with TELNET ON ------------------------

def telnet_client(keldo, admin, tmp, utf8, on_pty=False):
    """Without UTF8 ON the caller gets the pictures in code page 437, for a terminal that
    shows it; a Linux terminal is UTF-8 and needs UTF8 ON to show them.  `on_pty` starts the
    door on a pseudo-terminal of socat's (its own session, the pty its controlling terminal), as
    a sysop starts a door by hand: the line is a terminal then, and purging it at the start must
    not lose the door's telnet offers, or telnet stays in line mode with local echo."""
    name = ("telnet-utf8" if utf8 else "telnet") + ("-pty" if on_pty else "")
    if not shutil.which("socat") or not shutil.which("telnet"):
        check(False, name + ": socat and telnet are installed (scripts/deps.sh)")
        return
    game = DemoGame(check, admin, tmp, name,
                    config="FOSSIL\r\nTELNET ON\r\n" + ("UTF8 ON\r\n" if utf8 else ""))
    log = open(os.path.join(tmp, "socat.log"), "w+")
    relay, port = start_telnet_door(game, "'%s' 1 0 0 1 3 60 1" % keldo, log, fork=True,
                                    on_pty=on_pty)
    client = None
    try:
        listening = wait_for_socat(log, bounded(5))
        if not check(listening, name + ": socat listens on 127.0.0.1:%d" % port):
            return
        since = time.monotonic()
        client = PtySession(["telnet", "127.0.0.1", str(port)], cwd=tmp)
        shown = wait_prompt(client, bounded(MENU_WAIT))
        if not check(shown, name + ": telnet shows \"Your Command\""):
            dump(client.rows())
            return
        took = time.monotonic() - since
        client.wait_quiet(0.3, 3.0)
        measured.append((name, len(client.raw), took))
        print("     %s: %d bytes to the client's terminal, prompt after %.3f s"
              % (name, len(client.raw), took))
        check(client.screen_has("Quit To Main Street"), name + ": the menu is on telnet's screen")
        blocks = "\n".join(client.rows()).count("\u2584")  # the picture's lower half blocks
        if utf8:
            check(blocks >= 20, name + ": the picture's blocks show on a UTF-8 terminal",
                  "%d blocks" % blocks)
        else:
            check(blocks == 0 and b"\xdc" in client.raw,
                  name + ": the picture arrives as code page 437 bytes", "%d blocks" % blocks)
        # Character mode (the door echoes and suppresses go-ahead): a key the menu does not take
        # is neither shown by telnet nor waits for Enter, and 'V' opens the status screen at once.
        prompt_row = next(r for r in client.rows() if PROMPT in r).rstrip()
        client.send("z")
        client.wait_quiet(0.5, 2.0)
        row = next((r for r in client.rows() if PROMPT in r), "").rstrip()
        check(row == prompt_row, name + ": a key the menu does not take is not echoed by telnet",
              repr(row))
        client.send("V")
        shown = client.wait_for(lambda s: s.screen_has("ANY KEY"), bounded(5))
        check(shown, name + ": 'V' without Enter opens the status screen")
        client.send("x")
        client.wait_for(lambda s: s.screen_has(PROMPT), bounded(5))
        client.send("q")
        closed = client.wait_for(lambda s: s.screen_has("Connection closed"), bounded(10))
        check(closed, name + ": q ends the door and telnet sees the connection closed")
        code = telnet_door_exit_code(game, bounded(5))
        check(code == "0", name + ": exit status 0", "exit %s" % code)
        game.check_written_back()
    finally:
        if client is not None:
            client.kill()
        kill_process(relay)
        log.close()


def report_measured():
    for label, size, took in measured:
        print("     menu reached: %-16s %6d bytes %7.3f s" % (label, size, took))


def main():
    return run_cases(check, "keldo-links-", [
        ("pty", partial(pty_device, hang_up=False)),
        ("stdio", partial(stdio_fossil, keyword="FOSSIL")),
        ("stdio XFOSSIL", partial(stdio_fossil, keyword="XFOSSIL")),
        ("socket", partial(socket_link, mode="utf8")),
        ("telnet", partial(telnet_client, utf8=False)),
        ("telnet UTF8 ON", partial(telnet_client, utf8=True)),
        ("telnet on a pty", partial(telnet_client, utf8=True, on_pty=True)),
        ("pty hang-up", partial(pty_device, hang_up=True)),
        ("socket hang-up", partial(socket_link, mode="hangup")),
        ("socket SIGTERM", partial(socket_link, mode="sigterm")),
        ("socket noise", partial(socket_link, mode="noise")),
        ("stdio with /dev/tty", stdio_own_terminal),
    ], report=report_measured)


if __name__ == "__main__":
    sys.exit(main())

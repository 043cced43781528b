"""README's worked set-ups, each with the demo's ZR.1 and exactly the lines README adds, and
the two ways a caller's session could become the sysop's, which none of them allows.

Usage: test_bbs_setups.py <path of keldo> <path of keldo-admin>

The traps:
- A stdio door on a pty (the demo's ZR.1 plus `FOSSIL`, or `XFOSSIL`, COM port 1): the pty is
  the caller's line.  The session is remote: the caller gets the door's bytes and no local
  screen is drawn there, and the caller's F7 (ESC[18~) gives no minutes (the time left on the
  status line `keldo-admin attach` shows stays at 59; the viewer's own F7 then makes it 64).
- `SOCKET` with the door's standard input/output left on the BBS's pty, the caller on a
  socket: the pty gets nothing drawn (the caller does not see everything twice) and what is
  typed there (F7, q, Enter) is no key of the sysop's or the caller's, in the seven-parameter
  start and from a door32.sys naming the socket; with `LOCALSCREEN ON` that pty is the local
  screen again, with the status line and the sysop's F7.

Where each row of README's table of set-ups is run:
| set-up | here or elsewhere |
|---|---|
| a local test (the demo's ZR.1, COM port 0) | test_sysop_keys.py, test_local_session.py |
| telnet without a BBS (socat, `FOSSIL`, `TELNET ON`) | test_telnet_terminal.py (`UTF8 ON`) |
| stdio on a pty (`FOSSIL`, `XFOSSIL`) | here: "stdio FOSSIL", "stdio XFOSSIL" (trap 1) |
| a decoded socket (`SOCKET`) | here: "socket, BBS pty" (trap 2) |
| the raw telnet socket (`SOCKET`, `TELNET ON`) | here: "socket telnet" |
| a modem: a pty pair (`COMDEVICE`, `LOCKBAUD 38400`) | here: "serial"; test_links.py |
| door32.sys, a BBS that runs doors on a pty (`FOSSIL`) | here: "door32.sys pty" |
| door32.sys with a socket | test_dropfile.py; here: "door32.sys socket, BBS pty" |
| Envy: door32.sys comm type 0 on its pty (`FOSSIL`) | here: "envy: comm type 0 on a pty" |
| Synchronet's stdio door (`UTF8 OFF`, `CLEARHOME ON`) | here: "synchronet: comm type 0 on a pty" |
| Synchronet's DOOR.SYS (`FOSSIL`, `UTF8 OFF`, `CLEARHOME ON`) | here: "synchronet: DOOR.SYS on a pty" |
| Synchronet's socket door (`UTF8 OFF`, `CLEARHOME ON`, `--telnet=off`) | here: "synchronet: door32.sys on a socket" |

A drop file that names no line (comm type 0) is the third trap: the pty is the caller's, so his
F10, F7, F2 and Down are no sysop's keys there, and his visit is recorded.
"""

import fcntl
import os
import socket
import struct
import subprocess
import sys
import termios
import time
from functools import partial

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
import harness  # noqa: E402
from harness import (DETACH, F2, F7, F10, NODE_ARGS, PROMPT, STATUS_ROW, attach,  # noqa: E402
                     dump, kill_process, minutes_left, pump_until_exit, start_socket_node,
                     wait_process)
from link_caller import Caller  # noqa: E402
from pty_screen import PtySession  # noqa: E402

IAC_WILL_ECHO, IAC_WILL_SGA = b"\xff\xfb\x01", b"\xff\xfb\x03"

check = Checks(100.0)
bounded = check.bounded


def readme_game(admin, parent, name, lines):
    """The demo game with README's lines added to its ZR.1."""
    return DemoGame(check, admin, parent, name, add_lines=lines)


def reach_menu(name, end):
    return harness.reach_menu(check, name, end, bounded(10))


def attached(admin, game):
    """`keldo-admin attach` once it shows the node's status line."""
    viewer = attach(admin, game)
    shown = viewer.wait_for(lambda s: minutes_left(s) is not None, bounded(10))
    if not check(shown, game.name + ": keldo-admin attach shows the status line"):
        dump(viewer.rows())
    return viewer


def callers_f7_gives_nothing(name, caller, viewer, pump):
    """The caller's F7 leaves the time at 59 minutes; the viewer's F7 then makes it 64."""
    before = minutes_left(viewer)
    caller.send(F7)
    pump(1.5)
    viewer.pump(0.2)
    after = minutes_left(viewer)
    check(before == 59 and after == 59, name + ": the caller's F7 gives no minutes",
          "%s -> %s" % (before, after))
    viewer.send(F7)
    more = viewer.wait_for(lambda s: minutes_left(s) == 64, bounded(5))
    check(more, name + ": the viewer's F7 gives five", "-> %s" % minutes_left(viewer))


def quiet_viewer(viewer):
    viewer.send(DETACH)
    viewer.wait_exit(bounded(5))


# --- trap 1: a stdio door on the caller's pty ------------------------------------------------

def stdio_pty(keldo, admin, tmp, keyword):
    name = "stdio " + keyword
    game = readme_game(admin, tmp, name, [keyword])
    caller = PtySession([keldo] + NODE_ARGS + ["1"], cwd=game.dir)
    viewer = None
    try:
        if not reach_menu(name, caller):
            return
        check(b"\x1b[?1049h" not in caller.raw and "Node 1" not in caller.rows()[STATUS_ROW],
              name + ": no local screen on the caller's pty (no console, no status line)")
        viewer = attached(admin, game)
        before = caller.rows()
        callers_f7_gives_nothing(name, caller, viewer, caller.pump)
        check(caller.rows() == before, name + ": the caller's screen did not change")
        quiet_viewer(viewer)
        caller.send("q")
        status = caller.wait_exit(bounded(10))
        game.check_ended(status[0] if status and status[1] is None else status)
    finally:
        if viewer is not None:
            viewer.kill()
        caller.kill()


# --- trap 2: SOCKET with standard input/output on the BBS's pty -------------------------------

def on_pty(argv, cwd, pass_fds=()):
    """`argv` with its standard input, output and error and its controlling terminal on a new
    80 x 25 pty, as a BBS that runs doors on a pty starts them; returns (process, master)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    env.pop("LC_ALL", None)

    def controlling_terminal():
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave, stderr=slave,
                               pass_fds=list(pass_fds), start_new_session=True,
                               preexec_fn=controlling_terminal)
    os.close(slave)
    return process, master


def socket_with_bbs_pty(keldo, admin, tmp, local_screen, drop_file=False):
    """The seven-parameter start with `SOCKET`, or (drop_file) `keldo --dropfile` on a
    door32.sys naming the socket (comm type 2, so telnet) and a ZR.1 without FOSSIL."""
    name = ("door32.sys socket" if drop_file else "socket") + ", BBS pty" + \
        (", LOCALSCREEN ON" if local_screen else "")
    lines = ([] if drop_file else ["SOCKET"]) + (["LOCALSCREEN ON"] if local_screen else [])
    game = readme_game(admin, tmp, name, lines)
    ours, theirs = socket.socketpair()
    caller = Caller(ours.detach())
    fd = theirs.fileno()
    if drop_file:
        drop = game.path("door32.sys")
        with open(drop, "w", newline="") as f:
            f.write("\r\n".join(["2", str(fd), "38400", "Some BBS 1.0", "12", "Sam Sergeant",
                                  "sarge", "20", "60", "1", "1"]) + "\r\n")
        argv = [keldo, "--dropfile", drop]
    else:
        argv = [keldo] + NODE_ARGS + [str(fd)]
    process, master = on_pty(argv, game.dir, pass_fds=[fd])
    theirs.close()
    bbs = Caller(master, encoding="utf-8")
    viewer = None

    def pump_both(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            caller.pump(0.05)
            bbs.pump(0.05)

    try:
        if not reach_menu(name, caller):
            return
        check((IAC_WILL_ECHO in caller.raw) == drop_file,
              name + (": telnet on the socket (comm type 2)" if drop_file
                      else ": no telnet on a decoded socket"))
        if local_screen:
            shown = bbs.wait_for(lambda s: s.screen_has(PROMPT) and
                                 "Node 1" in s.rows()[STATUS_ROW], bounded(5))
            if not check(shown, name + ": the pty is the local screen, with the status line"):
                dump(bbs.rows())
                return
            bbs.send(F7)
            more = bbs.wait_for(lambda s: minutes_left(s) == 64, bounded(5))
            check(more, name + ": F7 typed there is the sysop's: 64 minutes",
                  repr(bbs.rows()[STATUS_ROW]))
        else:
            pump_both(1.0)
            check(bytes(bbs.raw) == b"", name + ": nothing is drawn on the BBS's pty",
                  repr(bytes(bbs.raw[:80])))
            viewer = attached(admin, game)
            before = caller.rows()
            bbs.send(F7 + F2 + b"q\r")  # F2 ends in Q, the menu's quit key, if taken apart
            pump_both(1.5)
            viewer.pump(0.2)
            check(minutes_left(viewer) == 59, name + ": F7 typed on the pty gives no minutes",
                  "%s" % minutes_left(viewer))
            check(process.poll() is None and caller.rows() == before,
                  name + ": q typed on the pty is no key: the door runs on, the caller's screen "
                  "as it was")
            quiet_viewer(viewer)
        caller.send(b"q")
        end = time.monotonic() + bounded(10)
        while process.poll() is None and time.monotonic() < end:
            pump_both(0.1)
        game.check_ended(process.poll())
    finally:
        if viewer is not None:
            viewer.kill()
        kill_process(process)
        caller.close()
        bbs.close()


# --- the raw telnet socket: SOCKET, TELNET ON -------------------------------------------------

def socket_telnet(keldo, admin, tmp):
    name = "socket telnet"
    game = readme_game(admin, tmp, name, ["SOCKET", "TELNET ON"])
    process, caller = start_socket_node(keldo, game)
    try:
        if not reach_menu(name, caller):
            return
        check(IAC_WILL_ECHO in caller.raw and IAC_WILL_SGA in caller.raw,
              name + ": the door offers echo and go-ahead suppression")
        # What a telnet client answers and offers (DO ECHO, DO SGA, WILL TTYPE, WILL NAWS, a
        # window size): none of it is a key, and the door answers only in telnet commands (a
        # refusal of the two it does not want), nothing drawn.
        since = len(caller.raw)
        caller.send(b"\xff\xfd\x01\xff\xfd\x03\xff\xfb\x18\xff\xfb\x1f"
                    b"\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0")
        caller.wait_quiet(0.5, 3.0)
        answer = bytes(caller.raw[since:])
        check(answer == b"\xff\xfe\x18\xff\xfe\x1f" and process.poll() is None,
              name + ": the client's negotiation arrives as no key (DONT TTYPE, DONT NAWS back)",
              repr(answer))
        caller.send(b"q")
        game.check_ended(wait_process(process, bounded(10)))
    finally:
        kill_process(process)
        caller.close()


# --- a modem: a pty pair named by COMDEVICE ---------------------------------------------------

def serial(keldo, admin, tmp):
    name = "serial"
    master, slave = os.openpty()
    game = readme_game(admin, tmp, name, ["COMDEVICE " + os.ttyname(slave), "LOCKBAUD 38400"])
    caller = Caller(master)
    process = subprocess.Popen([keldo] + NODE_ARGS + ["1"], cwd=game.dir,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        if not reach_menu(name, caller):
            return
        speeds = termios.tcgetattr(slave)[4:6]
        check(speeds == [termios.B38400, termios.B38400], name + ": LOCKBAUD set the speed",
              "%s" % speeds)
        caller.send(b"q")
        game.check_ended(wait_process(process, bounded(10)))
    finally:
        kill_process(process)
        caller.close()
        os.close(slave)


# --- door32.sys from a BBS that runs the door on a pty ---------------------------------------

def door32_pty(keldo, admin, tmp):
    """The BBS writes comm type 2 and its own socket's number (not open in the door), runs the
    door on a pty and speaks telnet itself: FOSSIL puts the caller on the pty."""
    name = "door32.sys pty"
    game = readme_game(admin, tmp, name, ["FOSSIL"])
    node_dir = os.path.join(tmp, "node1")
    os.mkdir(node_dir)
    lines = ["2", "7", "38400", "Some BBS 1.0", "12", "Sam Sergeant", "sarge", "20", "45", "1",
             "1"]
    with open(os.path.join(node_dir, "DOOR32.SYS"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    caller = PtySession([keldo, "--dropfile", node_dir], cwd=game.dir)
    viewer = None
    try:
        if not reach_menu(name, caller):
            return
        check(caller.screen_has("Your Command Sarge"), name + ": the handle plays Sarge")
        check(IAC_WILL_ECHO not in caller.raw, name + ": no telnet on the pty")
        check(b"\x1b[?1049h" not in caller.raw, name + ": no local screen on the caller's pty")
        viewer = attached(admin, game)
        check(minutes_left(viewer) == 44, name + ": the drop file's 45 minutes",
              repr(viewer.rows()[STATUS_ROW]))
        before = caller.rows()
        caller.send(F7)
        caller.pump(1.5)
        viewer.pump(0.2)
        check(minutes_left(viewer) == 44 and caller.rows() == before,
              name + ": the caller's F7 gives no minutes", "%s" % minutes_left(viewer))
        quiet_viewer(viewer)
        caller.send("q")
        status = caller.wait_exit(bounded(10))
        game.check_ended(status[0] if status and status[1] is None else status)
    finally:
        if viewer is not None:
            viewer.kill()
        caller.kill()


# --- a drop file that names no line, the caller on a pty the BBS created ---------------------

DOWN = b"\x1b[B"


def no_line_on_pty(keldo, admin, tmp, bbs):
    """How Envy and Synchronet's stdio doors start a door: a pty of the BBS's own (the door in
    its own session, the pty its stdin, stdout and controlling terminal) and a door32.sys of
    comm type 0, which cannot tell that pty from the sysop's terminal.  The caller is on the pty:
    the sysop's F10, F7, F2 and the local Down typed there are no keys of his, nothing of the
    local console reaches him, and the visit is recorded.

    envy: `FOSSIL`; door32.sys (handle 0) and a door.sys with COM1: written for the same call,
    the door given the door32.sys file itself.
    synchronet: no FOSSIL, `UTF8 OFF` and `CLEARHOME ON` (the BBS translates code page 437 for
    UTF-8 callers itself); door32.sys with handle -1 in the node's directory, which the door is
    given, beside a DOOR.SYS an earlier door left there an hour ago for another caller."""
    name = bbs + ": door32.sys comm type 0 on the BBS's pty"
    lines = {"envy": ["FOSSIL"], "synchronet": ["UTF8 OFF", "CLEARHOME ON"]}[bbs]
    game = readme_game(admin, tmp, name, lines + ["RECORD recordings"])
    node_dir = os.path.join(tmp, bbs + "-node1")
    os.mkdir(node_dir)
    handle_line = {"envy": "0", "synchronet": "-1"}[bbs]
    door32 = ["0", handle_line, "38400", bbs + " BBS", "2", "Sam Sergeant", "Sarge", "50", "45",
              "1", "1"]
    with open(os.path.join(node_dir, "door32.sys"), "w", newline="") as f:
        f.write("\r\n".join(door32) + "\r\n")
    stale = ["Y"] * 52
    stale[0], stale[3], stale[9], stale[18], stale[19], stale[35] = \
        "COM1:", "1", "Rita Real", "30", "GR", "Rita"
    with open(os.path.join(node_dir, "DOOR.SYS"), "w", newline="") as f:
        f.write("\r\n".join(stale) + "\r\n")
    if bbs == "synchronet":
        hour_ago = time.time() - 3600
        os.utime(os.path.join(node_dir, "DOOR.SYS"), (hour_ago, hour_ago))
        drop = node_dir
    else:
        drop = os.path.join(node_dir, "door32.sys")
    process, master = on_pty([keldo, "--dropfile", drop], game.dir)
    caller = Caller(master, encoding="cp437")
    viewer = None
    try:
        if not reach_menu(name, caller):
            return
        check(caller.screen_has("Your Command Sarge"), name + ": the handle plays Sarge")
        check(b"\x1b[?1049h" not in caller.raw and "Node 1" not in caller.rows()[STATUS_ROW],
              name + ": no local console on the caller's pty (no screen switch, no status line)")
        if bbs == "synchronet":
            check(b"\x1b[2J\x1b[H" in caller.raw and b"\xe2\x96" not in caller.raw,
                  name + ": CLEARHOME homes the cursor, the pictures stay code page 437")
        viewer = attached(admin, game)
        check(minutes_left(viewer) == 44, name + ": the drop file's 45 minutes",
              repr(viewer.rows()[STATUS_ROW]))
        before = caller.rows()
        for key in (F10, F7, F2, DOWN):
            caller.send(key)
            caller.pump(0.4)
        caller.wait_quiet(0.5, 3.0)
        viewer.pump(0.3)
        check(process.poll() is None, name + ": the caller's F10 ejects nobody: the door runs on")
        check(minutes_left(viewer) == 44, name + ": the caller's F7 gives no minutes",
              repr(viewer.rows()[STATUS_ROW]))
        check(caller.rows() == before,
              name + ": no chat opened (F2), no pill bought (Down): the caller's screen as it was")
        quiet_viewer(viewer)
        caller.send(b"q")
        game.check_ended(pump_until_exit(process, caller, bounded(10)))
        folder = game.path("recordings")
        casts = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        check(len(casts) == 1 and casts[0].endswith("_node1_player0.cast"),
              name + ": the visit is recorded", "%s" % casts)
        if casts:
            with open(os.path.join(folder, casts[0]), encoding="utf-8") as f:
                check("Your Command" in f.read(), name + ": the recording holds the menu")
    finally:
        if viewer is not None:
            viewer.kill()
        kill_process(process)
        caller.close()


def synchronet_form(keldo, admin, tmp, form):
    """Synchronet's two other forms, with README's lines: DOOR.SYS (52 lines, COM1:) on its pty
    with `FOSSIL`; door32.sys of comm type 2 on the loopback socket it relays itself (stdin and
    stdout /dev/null), `--telnet=off`.  Either way code page 437 and the cursor homed."""
    name = "synchronet " + form
    lines = (["FOSSIL"] if form == "door.sys" else []) + ["UTF8 OFF", "CLEARHOME ON"]
    game = readme_game(admin, tmp, name, lines)
    node_dir = os.path.join(tmp, "synchronet-node-" + form.replace(".", "-"))
    os.mkdir(node_dir)
    process = bbs_end = None
    try:
        if form == "door.sys":
            drop = ["Y"] * 52
            drop[0], drop[3], drop[9], drop[13], drop[18], drop[19], drop[35] = \
                "COM1:", "1", "Sam Sergeant", "SARGEPW", "45", "GR", "Sarge"
            path = os.path.join(node_dir, "DOOR.SYS")
            with open(path, "w", newline="") as f:
                f.write("\r\n".join(drop) + "\r\n")
            os.chmod(path, 0o600)
            process, master = on_pty([keldo, "--dropfile", node_dir + "//DOOR.SYS"], game.dir)
            caller = Caller(master, encoding="cp437")
        else:
            ours, theirs = socket.socketpair()
            caller = Caller(ours.detach())
            fd = theirs.fileno()
            with open(os.path.join(node_dir, "door32.sys"), "w", newline="") as f:
                f.write("\r\n".join(["2", str(fd), "38400", "Synchronet BBS for Linux", "2",
                                      "Sam Sergeant", "Sarge", "50", "45", "1", "1"]) + "\r\n")
            process = subprocess.Popen(
                [keldo, "--dropfile", node_dir + "/door32.sys", "--telnet=off"], cwd=game.dir,
                pass_fds=[fd], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, start_new_session=True)
            theirs.close()
        bbs_end = caller
        if not reach_menu(name, caller):
            return
        check(caller.screen_has("Your Command Sarge"), name + ": the handle plays Sarge")
        check(IAC_WILL_ECHO not in caller.raw, name + ": no telnet: the BBS does it")
        check(b"\x1b[2J\x1b[H" in caller.raw and b"\xe2\x96" not in caller.raw,
              name + ": CLEARHOME homes the cursor, the pictures stay code page 437")
        caller.send(b"q")
        game.check_ended(pump_until_exit(process, caller, bounded(10)))
    finally:
        if process is not None:
            kill_process(process)
        if bbs_end is not None:
            bbs_end.close()


def main():
    return run_cases(check, "keldo-setups-", [
        ("stdio FOSSIL", partial(stdio_pty, keyword="FOSSIL")),
        ("stdio XFOSSIL", partial(stdio_pty, keyword="XFOSSIL")),
        ("socket, BBS pty", partial(socket_with_bbs_pty, local_screen=False)),
        ("socket, BBS pty, LOCALSCREEN ON", partial(socket_with_bbs_pty, local_screen=True)),
        ("door32.sys socket, BBS pty",
         partial(socket_with_bbs_pty, local_screen=False, drop_file=True)),
        ("socket telnet", socket_telnet),
        ("serial", serial),
        ("door32.sys pty", door32_pty),
        ("envy: comm type 0 on a pty", partial(no_line_on_pty, bbs="envy")),
        ("synchronet: comm type 0 on a pty", partial(no_line_on_pty, bbs="synchronet")),
        ("synchronet: DOOR.SYS on a pty", partial(synchronet_form, form="door.sys")),
        ("synchronet: door32.sys on a socket", partial(synchronet_form, form="socket")),
    ])


if __name__ == "__main__":
    sys.exit(main())

"""keldo started from a BBS's drop file, as a Linux BBS starts a door for a telnet caller.

Usage: test_dropfile.py <path of keldo> <path of keldo-admin>

- door32.sys, comm type 2, with the socket on descriptor 300 (above what the seventh parameter
  can carry): the caller whose handle is "sarge" plays Sarge ("`!Sarge" in the player file) on
  a socket carrying telnet, the node and minutes as the file says.
- DOOR.SYS (52 lines, LF line ends, lower-case name) on a pty with FOSSIL: the stdio form, the
  player found by his alias on line 36.
- A caller with no record: one screen telling him to enter the game first, exit 0, no file
  changed.
- The same player on a second node while the first is in the alley: refused with a message,
  exit 0, nothing written; after a SIGKILL of the first node, the player comes back in.
"""

import hashlib
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
import harness  # noqa: E402
from harness import PROMPT, dump, kill_process, wait_process  # noqa: E402
from link_caller import Caller  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(100.0)
HIGH_FD = 300
SOCKET_CONFIG = "SOCKET\r\nCOMPORT 0\r\n"  # the drop file's line must win over both


def door32(handle, node=1, minutes=45, handle_fd=HIGH_FD, real_name="A Caller"):
    lines = ["2", str(handle_fd), "38400", "Test BBS 1.0", "7", real_name, handle, "50",
             str(minutes), "1", str(node)]
    return "\r\n".join(lines) + "\r\n"


def door_sys(alias):
    lines = ["Y"] * 52
    lines[0] = "COM1:"
    lines[1] = "38400"
    lines[3] = "1"
    lines[9] = "Somebody Else"
    lines[17] = "1800"
    lines[18] = "30"
    lines[19] = "GR"
    lines[35] = alias
    return "\n".join(lines) + "\n"


def digest(directory):
    """The name and sha256 of every file in the game directory."""
    result = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                result[name] = hashlib.sha256(f.read()).hexdigest()
    return result


def start_door32(keldo, game, drop_name, text):
    """keldo --dropfile on a door32.sys, the caller's socket on descriptor HIGH_FD."""
    drop = game.path(drop_name)
    with open(drop, "w", newline="") as f:
        f.write(text)
    ours, theirs = socket.socketpair()
    caller = Caller(ours.detach())
    os.dup2(theirs.fileno(), HIGH_FD)
    theirs.close()
    try:
        process = subprocess.Popen([keldo, "--dropfile", drop], cwd=game.dir, pass_fds=[HIGH_FD],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
    finally:
        os.close(HIGH_FD)
    return process, caller


def reach_menu(name, caller):
    return harness.reach_menu(check, name, caller, 10.0)


def quit_node(name, process, caller):
    caller.send(b"q")
    caller.pump(1.0)
    status = wait_process(process, 10)
    check(status == 0, name + ": exit code 0 after q", "status %s" % (status,))


def door32_socket(keldo, admin, tmp):
    name = "door32"
    game = DemoGame(check, admin, tmp, name, config=SOCKET_CONFIG)
    process, caller = start_door32(keldo, game, "door32.sys", door32("sarge"))
    try:
        if not reach_menu(name, caller):
            return
        check(caller.screen_has("Sarge"), name + ": the caller plays Sarge")
        # Telnet on the socket: the door offers echo and go-ahead suppression (IAC WILL).
        check(b"\xff\xfb\x01" in caller.raw and b"\xff\xfb\x03" in caller.raw,
              name + ": the door speaks telnet on the socket (comm type 2)")
        check(os.path.exists(game.path("INALLEY.0")), name + ": the marker stands during the visit")
        quit_node(name, process, caller)
        game.check_written_back()
        check(not os.path.exists(game.path("INALLEY.0")), name + ": the marker is gone at the end")
    finally:
        kill_process(process)
        caller.close()


def door_sys_stdio(keldo, admin, tmp):
    name = "door.sys"
    game = DemoGame(check, admin, tmp, name, config="FOSSIL\r\n")
    drop_dir = os.path.join(tmp, "node-doorsys")
    os.mkdir(drop_dir)
    with open(os.path.join(drop_dir, "door.sys"), "w", newline="") as f:
        f.write(door_sys("RITA"))
    session = PtySession([keldo, "--dropfile", drop_dir], cwd=game.dir)
    try:
        shown = session.wait_for(lambda s: s.screen_has(PROMPT), 10.0)
        if not check(shown, name + ": caller on the pty sees \"" + PROMPT + "\""):
            dump(session.rows())
            return
        session.wait_quiet(0.3, 3.0)
        check(session.screen_has("Rita"), name + ": the caller plays Rita (alias on line 36)")
        check(b"\x1b[?1049h" not in session.raw,
              name + ": no local console drawn on the caller's line")
        session.send("q")
        status = session.wait_exit(10.0)
        check(status == (0, None), name + ": exit status 0 after q", "status %s" % (status,))
        game.check_written_back()
    finally:
        session.kill()


def no_record(keldo, admin, tmp):
    name = "no record"
    game = DemoGame(check, admin, tmp, "no-record", config=SOCKET_CONFIG)
    text = door32("`4Newcomer", real_name="New Caller")
    with open(game.path("door32.sys"), "w", newline="") as f:
        f.write(text)
    before = digest(game.dir)
    process, caller = start_door32(keldo, game, "door32.sys", text)
    try:
        status = wait_process(process, 10)
        caller.pump(0.5)
        check(status == 0, name + ": exit code 0", "status %s" % (status,))
        check(caller.screen_has("There is no cop called Newcomer in Zeltor yet."),
              name + ": the caller is told he has no record")
        check(caller.screen_has("Enter the game from the BBS first"),
              name + ": and to enter the game first")
        check(caller.raw.count(b"\x1b[2J") == 1 and not caller.screen_has(PROMPT),
              name + ": on one screen, no alley")
        after = digest(game.dir)
        after.pop("KELDO.LOG", None)  # the sysop's log line, where no syslog daemon takes it
        check(after == before, name + ": no file changed",
              "%s" % sorted(set(after.items()) ^ set(before.items())))
    finally:
        kill_process(process)
        caller.close()


def second_node(keldo, admin, tmp):
    name = "two nodes"
    game = DemoGame(check, admin, tmp, "two-nodes", config=SOCKET_CONFIG)
    with open(game.path("ZR.1"), "rb") as f:
        config = f.read()
    with open(game.path("ZR.2"), "wb") as f:
        f.write(config)
    first, first_caller = start_door32(keldo, game, "door32.1", door32("Sarge", node=1))
    second = second_caller = third = third_caller = None
    try:
        if not reach_menu(name + ", node 1", first_caller):
            return
        before = digest(game.dir)
        second, second_caller = start_door32(keldo, game, "door32.2", door32("SARGE", node=2))
        status = wait_process(second, 10)
        second_caller.pump(0.5)
        check(status == 0, name + ": node 2 ends with 0", "status %s" % (status,))
        check(second_caller.screen_has("You are in the alley on another node already."),
              name + ": node 2's caller is told he is in the alley already")
        check(not second_caller.screen_has(PROMPT), name + ": node 2 shows no alley")
        after = digest(game.dir)
        after.pop("door32.2", None)
        after.pop("KELDO.LOG", None)
        before.pop("KELDO.LOG", None)
        check(after == before, name + ": node 2 wrote nothing",
              "%s" % sorted(set(after.items()) ^ set(before.items())))

        # Node 1 is killed outright: its marker stays behind, naming a process that is gone.
        kill_process(first)
        check(os.path.exists(game.path("INALLEY.0")), name + ": node 1's marker is left behind")
        started = time.monotonic()
        third, third_caller = start_door32(keldo, game, "door32.2", door32("sarge", node=2))
        if not reach_menu(name + ": after the kill, node 2", third_caller):
            return
        print("     the player back in after %.2f s" % (time.monotonic() - started))
        quit_node(name + ", node 2 again", third, third_caller)
        check(not os.path.exists(game.path("INALLEY.0")), name + ": no marker left at the end")
        leftovers = [n for n in os.listdir(game.dir) if n.upper().startswith("INALLEY")]
        check(not leftovers, name + ": no marker or marker lock left", "%s" % leftovers)
    finally:
        for process in (first, second, third):
            kill_process(process)
        for caller in (first_caller, second_caller, third_caller):
            if caller is not None:
                caller.close()


def main():
    return run_cases(check, "keldo-dropfile-", [
        ("door32.sys on a socket", door32_socket),
        ("DOOR.SYS on stdio", door_sys_stdio),
        ("no record", no_record),
        ("the player on a second node", second_node),
    ])


if __name__ == "__main__":
    sys.exit(main())

"""What the process tests share to start and watch a node: its parameters, the keys a sysop and
a caller press, the node on an inherited socket, `keldo-admin attach` and the reading of its
status line, and the process helpers.  The checks are checks.py's, the screens pty_screen.py's
and link_caller.py's, the game directory demo_game.py's."""

import os
import re
import signal
import socket
import subprocess
import time

from link_caller import Caller
from pty_screen import PtySession

NODE_ARGS = ["1", "0", "0", "1", "3", "60"]  # node 1, player 0, normal mode, entry 1, ANSI, 60 min
PROMPT = "Your Command"  # the alley's prompt, "Your Command <alias> [$<pocket>] :"
STATUS_ROW = 24  # 0-based: row 25 of the node's screen, its status line
HELP_ROW = 25  # the viewer's own help line, below the node's screen on a 26-row terminal

# What an xterm sends for the sysop's keys, and the viewer's own keys.
F1, F2, F7, F10 = b"\x1bOP", b"\x1bOQ", b"\x1b[18~", b"\x1b[21~"
DETACH = b"\x1d"  # Ctrl-]
VIEWER_HELP = b"\x1c"  # Ctrl-\


def dump(rows):
    """Prints a screen's rows numbered from 1, as the screen's rows are named, to show what a
    failed check saw."""
    for number, row in enumerate(rows, 1):
        print("   %2d|%s|" % (number, row.rstrip()))


def reach_menu(check, name, end, timeout, where="the caller"):
    """Waits for the alley's prompt on `end` (a caller's line or a pty session), then for the
    rest of the screen; the check's result, the screen shown when it failed."""
    shown = end.wait_for(lambda s: s.screen_has(PROMPT), timeout)
    if not check(shown, "%s: %s sees %r" % (name, where, PROMPT)):
        dump(end.rows())
    end.wait_quiet(0.3, 3.0)
    return shown


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def clock_of(reader):
    """The (minutes, seconds) left on the status line of a node's screen, or None."""
    match = re.search(r"(\d+):(\d\d)\s*$", reader.rows()[STATUS_ROW])
    return (int(match.group(1)), int(match.group(2))) if match else None


def minutes_left(reader):
    """The minutes left on the status line of a node's screen, or None."""
    clock = clock_of(reader)
    return clock[0] if clock else None


def attach(admin, game, node="1", lines=26):
    """`keldo-admin attach` on a pty of `lines` rows (the node's 25 and the help line)."""
    return PtySession([admin, "attach", node, game.dir], cwd=game.dir, lines=lines)


def start_socket_node(keldo, game, encoding="cp437", args=NODE_ARGS, prefix=(), env=None):
    """keldo on an inherited socket (the game's ZR.<node> must say SOCKET), without a terminal
    of its own, started with the first six parameters `args` (and the command `prefix` before
    it, setpriv to run it as another user, say); returns (process, caller)."""
    ours, theirs = socket.socketpair()
    caller = Caller(ours.detach(), encoding=encoding)
    fd = theirs.fileno()
    process = subprocess.Popen(list(prefix) + [keldo] + list(args) + [str(fd)], cwd=game.dir,
                               env=env, pass_fds=[fd], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    theirs.close()
    return process, caller


def pump_until_exit(process, caller, timeout):
    """Reads the caller's line until the node exits (it waits until its output is read); the
    exit code, or None when it still runs."""
    end = time.monotonic() + timeout
    while process.poll() is None and time.monotonic() < end:
        caller.pump(0.1)
    return process.poll()


def wait_process(process, timeout):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        return None


def kill_process(process):
    if process is not None and process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except OSError:
            process.kill()
        process.wait(timeout=5)


def wait_for_file(path, timeout):
    end = time.monotonic() + timeout
    while not os.path.exists(path) and time.monotonic() < end:
        time.sleep(0.05)
    return os.path.exists(path)


def wait_for_socat(log, timeout):
    """True once socat, its stderr going to the open file `log`, says it listens."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        log.seek(0)
        if "listening on" in log.read():
            return True
        time.sleep(0.05)
    return False


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line; 3 is the first after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def admin_run(admin, *args, timeout=30):
    """keldo-admin with `args`; (exit code, stdout, stderr) as text."""
    result = subprocess.run([admin] + list(args), capture_output=True, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace"), \
        result.stderr.decode("utf-8", "replace")


def start_telnet_door(game, door_command, log, fork=False, on_pty=False):
    """socat listening on a free port of 127.0.0.1 and starting `door_command` (a line of sh,
    the door's own exit code written to exit-code in the game directory) on each connection, as
    README's "Telnet without any BBS" sets it up; its messages go to the open file `log`.
    `on_pty` runs the door on a pseudo-terminal of socat's (its own session, the pty its
    controlling terminal), as a sysop starts a door by hand.  Returns (relay, port)."""
    script = game.path("door.sh")
    with open(script, "w") as f:
        f.write("#!/bin/sh\n%s\necho $? > exit-code\n" % door_command)
    os.chmod(script, 0o755)
    port = free_port()
    relay = subprocess.Popen(
        ["socat", "-d", "-d",
         "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr%s" % (port, ",fork" if fork else ""),
         "EXEC:%s,%s" % (script, "pty,setsid,ctty" if on_pty else "nofork")],
        cwd=game.dir, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
        start_new_session=True)
    return relay, port


def telnet_door_exit_code(game, timeout):
    """The exit code the door of start_telnet_door wrote, as text, or "none"."""
    code_file = game.path("exit-code")
    end = time.monotonic() + timeout
    while not os.path.exists(code_file) and time.monotonic() < end:
        time.sleep(0.05)
    if not os.path.exists(code_file):
        return "none"
    with open(code_file) as f:
        return f.read().strip()

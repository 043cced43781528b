"""keldo-admin attach: the sysop's view of a node that has no screen of its own.

Usage: test_attach.py <path of keldo> <path of keldo-admin>

A node is started on an inherited socket (and one on standard input/output) without a
terminal, as a BBS starts it; `keldo-admin attach` runs on an 80x26 pty and shows that node's
screen with its status line and the help line below it.  Checked: the socket file is the
owner's only; the attached screen follows the caller's; F7 from the viewer reaches the node;
Ctrl-] detaches and leaves the node running; a second viewer is refused while the first stays;
a viewer killed outright is dropped and the node goes on; a stale socket file left by a crashed
node is replaced; F10 from the viewer ends the caller's session with exit code 0 and the socket
file goes with the node.  The idle CPU of the node is measured with and without a viewer.
"""

import os
import signal
import socket
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import (DETACH, F7, F10, HELP_ROW, NODE_ARGS, PROMPT, STATUS_ROW, attach,  # noqa: E402
                     cpu_seconds, dump, kill_process, minutes_left, pump_until_exit,
                     start_socket_node, wait_for_file)
from link_caller import Caller  # noqa: E402

SOCKET_NAME = "keldo-1.sock"
IDLE_SECONDS = float(os.environ.get("KELDO_IDLE_SECONDS", "3"))
IDLE_CPU_LIMIT = 0.10  # seconds of CPU a waiting node may use in that time

check = Checks(110.0)
bounded = check.bounded


def viewer_shows_node(viewer, name):
    shown = viewer.wait_for(lambda s: s.screen_has(PROMPT) and
                            "Node 1" in s.rows()[STATUS_ROW], bounded(10))
    if not check(shown, name + ": the viewer shows the menu and the status line"):
        dump(viewer.rows())
    return shown


def idle_cpu(pid, pump):
    before = cpu_seconds(pid)
    pump(IDLE_SECONDS)
    return cpu_seconds(pid) - before


def socket_node(keldo, admin, tmp):
    name = "socket"
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    process, caller = start_socket_node(keldo, game)
    viewers = []
    try:
        if not check(caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)),
                     name + ": the caller reaches the menu"):
            return
        sock = game.path(SOCKET_NAME)
        if not check(wait_for_file(sock, bounded(5)), name + ": the node offers " + SOCKET_NAME):
            return
        mode = os.lstat(sock).st_mode
        check(stat.S_ISSOCK(mode) and stat.S_IMODE(mode) == 0o600,
              name + ": the socket is the owner's only", oct(stat.S_IMODE(mode)))

        alone = idle_cpu(process.pid, caller.pump)
        print("     idle node without a viewer: %.3f s CPU in %.0f s" % (alone, IDLE_SECONDS))
        check(alone <= IDLE_CPU_LIMIT, name + ": idle without a viewer costs ~0 CPU",
              "%.3f s" % alone)

        viewer = attach(admin, game)
        viewers.append(viewer)
        if not viewer_shows_node(viewer, name):
            return
        check("Ctrl-] detach" in viewer.rows()[HELP_ROW], name + ": the help line names Ctrl-]",
              repr(viewer.rows()[HELP_ROW]))
        check("Quit To Main Street" in "\n".join(viewer.rows()),
              name + ": the viewer shows the node's screen, not its own")

        watched = idle_cpu(process.pid, lambda s: (viewer.pump(s), caller.pump(0)))
        print("     idle node with a viewer: %.3f s CPU in %.0f s" % (watched, IDLE_SECONDS))
        check(watched <= IDLE_CPU_LIMIT, name + ": idle with a viewer costs ~0 CPU",
              "%.3f s" % watched)
        viewer_cpu = cpu_seconds(viewer.child.pid)
        print("     the viewer itself: %.3f s CPU so far" % viewer_cpu)

        before = minutes_left(viewer) or 0
        viewer.send(F7)
        more = viewer.wait_for(lambda s: (minutes_left(s) or 0) >= before + 4, bounded(5))
        check(more, name + ": F7 from the viewer gives the node five minutes",
              "%s -> %s" % (before, minutes_left(viewer)))

        # A second viewer is refused; the first keeps the console.
        second = attach(admin, game)
        viewers.append(second)
        status = second.wait_exit(bounded(10))
        text = bytes(second.raw).decode("utf-8", "replace")
        check(status == (1, None) and "already has a viewer" in text,
              name + ": a second attach is refused", "%s: %r" % (status, text))
        viewer.send(F7)
        kept = viewer.wait_for(lambda s: (minutes_left(s) or 0) >= before + 9, bounded(5))
        check(kept, name + ": the first viewer keeps the console",
              "%s -> %s" % (before, minutes_left(viewer)))

        viewer.send(DETACH)
        status = viewer.wait_exit(bounded(5))
        check(status == (0, None), name + ": Ctrl-] detaches with exit status 0", "%s" % (status,))
        check(b"Detached from node 1" in viewer.raw, name + ": the viewer says it detached")
        caller.pump(0.5)
        check(process.poll() is None and not caller.eof, name + ": the node runs on after detach")

        # A viewer that vanishes without a word is dropped; the caller plays on.
        viewer = attach(admin, game)
        viewers.append(viewer)
        if not viewer_shows_node(viewer, name + " (again)"):
            return
        viewer.child.kill(signal.SIGKILL)
        caller.pump(1.0)
        check(process.poll() is None and not caller.eof,
              name + ": a viewer killed outright does not end the node")
        # The next attach is accepted: the node has dropped the dead viewer.

        viewer = attach(admin, game)
        viewers.append(viewer)
        if not viewer_shows_node(viewer, name + " (after the kill)"):
            return
        viewer.send(F10)
        code = pump_until_exit(process, caller, bounded(10))
        check(code == 0, name + ": F10 from the viewer ends the node with exit code 0",
              "exit %s" % code)
        caller.pump(0.5)
        text = caller.raw.decode("cp437", "replace")
        check("The SYSOP has terminated the game" in text, name + ": the caller is told")
        status = viewer.wait_exit(bounded(5))
        check(status == (0, None), name + ": the viewer ends with the node", "%s" % (status,))
        check(b"Node 1 has ended" in viewer.raw, name + ": the viewer says the node ended")
        check(not os.path.exists(sock), name + ": the socket file goes with the node")
        game.check_written_back()
    finally:
        for viewer in viewers:
            viewer.kill()
        kill_process(process)
        caller.close()


def stale_socket_stdio_node(keldo, admin, tmp):
    """A socket file left by a crashed node; the node is a stdio door on a pty of its own."""
    name = "stale"
    game = DemoGame(check, admin, tmp, name, config="FOSSIL\r\n")
    left = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    left.bind(game.path(SOCKET_NAME))
    left.close()  # the file stays, nobody listens: what a node killed with SIGKILL leaves
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(game.path(SOCKET_NAME))
        answered = True
    except ConnectionRefusedError:
        answered = False
    probe.close()
    check(not answered, name + ": the stale socket file refuses connections")
    master, slave = os.openpty()
    caller = Caller(master)
    process = subprocess.Popen([keldo] + NODE_ARGS + ["1"], cwd=game.dir, stdin=slave,
                               stdout=slave, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(slave)
    viewer = None
    try:
        if not check(caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)),
                     name + ": the stdio caller reaches the menu"):
            return
        viewer = attach(admin, game)
        # Shown only when the node has replaced the file with a socket of its own.
        if not viewer_shows_node(viewer, name + ": the stale socket is replaced and"):
            return
        viewer.send(F10)
        code = pump_until_exit(process, caller, bounded(10))
        check(code == 0, name + ": F10 ends the stdio node with exit code 0", "exit %s" % code)
        game.check_written_back()
    finally:
        if viewer is not None:
            viewer.kill()
        kill_process(process)
        caller.close()


def no_node(admin, tmp):
    name = "no node"
    game = DemoGame(check, admin, tmp, "none", config="SOCKET\r\n")
    result = subprocess.run([admin, "attach", "1", game.dir], capture_output=True, timeout=10,
                            stdin=subprocess.DEVNULL)
    check(result.returncode == 1, name + ": attach without a terminal fails",
          "exit %d" % result.returncode)
    viewer = attach(admin, game, node="7")
    try:
        status = viewer.wait_exit(bounded(5))
        text = bytes(viewer.raw).decode("utf-8", "replace")
        check(status == (1, None) and "no running node" in text,
              name + ": attach to a node that is not running says so", "%s %r" % (status, text))
    finally:
        viewer.kill()


def main():
    return run_cases(check, "keldo-attach-", [
        ("socket node", socket_node),
        ("stale socket", stale_socket_stdio_node),
        ("no node", lambda keldo, admin, tmp: no_node(admin, tmp)),
    ])


if __name__ == "__main__":
    sys.exit(main())

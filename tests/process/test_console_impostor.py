"""A console socket put in a node's place by another member of the game directory's group.

Usage: test_console_impostor.py <path of keldo> <path of keldo-admin>

The game directory is set up as the README says for nodes of several users (group nogroup,
mode 2775), and a process of user nobody (a member of that group) listens on keldo-1.sock
before node 1 starts, taking every connection and counting what it is sent.  Checked:
`keldo-admin attach 1` refuses it, naming the socket and the impostor's uid, and sends it
nothing; node 1, started then, takes the name back (its own owner-only socket), says so on its
local screen, and `attach` shows node 1's menu, never the impostor's.  Needs root (to run a
process of another user); skipped otherwise.
"""

import grp
import os
import re
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import DETACH, PROMPT, STATUS_ROW, attach, dump  # noqa: E402
from pty_screen import PtySession  # noqa: E402

NOBODY = 65534

# The impostor: listens, takes every connection, and on the end of its standard input says how
# many bytes it was sent.
IMPOSTOR = r"""
import os, select, socket, sys, time
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(sys.argv[1])
listener.listen(8)
print("ready", flush=True)
peers, received, stop_at = [], 0, None
while stop_at is None or time.monotonic() < stop_at:
    watched = [listener] + peers + ([] if stop_at else [sys.stdin])
    readable, _, _ = select.select(watched, [], [], 0.1)
    for r in readable:
        if r is listener:
            peers.append(listener.accept()[0])
        elif r is sys.stdin:
            if not os.read(0, 100):
                stop_at = time.monotonic() + 0.3
        else:
            data = r.recv(4096)
            received += len(data)
            if not data:
                peers.remove(r)
print("received", received, flush=True)
"""

check = Checks(100.0)
bounded = check.bounded


def plain(raw):
    """The text of a terminal stream, its escape sequences taken out."""
    text = raw.decode("utf-8", "replace")
    return re.sub(r"\x1b(\[[0-9;?>]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78M])", "", text)


def said_text(session):
    """What a session was shown, as one line of words."""
    return " ".join(plain(bytes(session.raw)).split())


class Impostor:
    def __init__(self, path):
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", IMPOSTOR, path],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        user=NOBODY, group=NOBODY, extra_groups=[], umask=0)
        self.ready = self.process.stdout.readline().strip() == b"ready"
        self.pid = self.process.pid

    def stop(self):
        """Ends it; the number of bytes it was sent."""
        self.process.stdin.close()
        line = self.process.stdout.readline().split()
        self.process.wait(timeout=5)
        return int(line[1]) if len(line) == 2 else None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=5)


def run(keldo, admin, tmp):
    if os.geteuid() != 0:
        print("skipped: a process of another user needs root")
        return
    demo = DemoGame(check, admin, tmp, "game", keep_messages=True)
    game = demo.dir
    # The README's set-up for nodes of several users: the group's directory, set-group-ID.
    os.chmod(tmp, 0o755)
    os.chown(game, -1, grp.getgrgid(NOBODY).gr_gid)
    os.chmod(game, 0o2775)
    sock = os.path.join(game, "keldo-1.sock")

    impostor = Impostor(sock)
    node = None
    try:
        if not check(impostor.ready, "the impostor listens on keldo-1.sock as nobody"):
            return
        # No node yet: attach meets only the impostor.
        viewer = attach(admin, demo)
        status = viewer.wait_exit(bounded(10))
        viewer.kill()
        said = " ".join(plain(bytes(viewer.raw)).split())
        check(status is not None and status[0] == 1, "attach to the impostor ends with exit 1",
              repr(status))
        want = ("keldo-admin: node 1: %s is offered by a process of uid %d (pid %d), not by your "
                "user (uid 0); not attaching" % (sock, NOBODY, impostor.pid))
        check(want in said, "attach names the socket, the impostor's uid and pid", repr(said))

        # Node 1 starts on its local terminal and finds its socket's name taken as it makes its
        # socket, at its first key wait: after the menu is drawn.
        node = PtySession([keldo, "1", "0", "0", "1", "3", "60", "0"], cwd=game)
        shown = node.wait_for(lambda s: s.screen_has(PROMPT), bounded(10))
        if not check(shown, "node 1 shows its menu"):
            dump(node.rows())
            return
        node.wait_for(lambda s: "offers the console there" in said_text(s), bounded(5))
        said = said_text(node)
        # The node names its socket as it binds it, in its data directory, the current one.
        check("./keldo-1.sock: was held by a process of uid %d (pid %d), not this node's user; "
              "removed it and offers the console there" % (NOBODY, impostor.pid) in said,
              "node 1 says on its local screen what it found and did", repr(said[:300]))
        info = os.lstat(sock)
        check(stat.S_ISSOCK(info.st_mode) and info.st_uid == 0 and
              stat.S_IMODE(info.st_mode) == 0o600,
              "keldo-1.sock is node 1's own now, owner-only",
              "uid %d mode %o" % (info.st_uid, stat.S_IMODE(info.st_mode)))

        viewer = attach(admin, demo)
        try:
            seen = viewer.wait_for(lambda s: s.screen_has(PROMPT) and
                                   "Node 1" in s.rows()[STATUS_ROW], bounded(10))
            if not check(seen, "attach shows node 1's menu and status line"):
                dump(viewer.rows())
            viewer.send(DETACH)
            status = viewer.wait_exit(bounded(5))
            check(status is not None and status[0] == 0, "Ctrl-] detaches", repr(status))
        finally:
            viewer.kill()
        check(impostor.stop() == 0, "the impostor was sent nothing")
    finally:
        impostor.kill()
        if node is not None:
            node.kill()


def main():
    return run_cases(check, "keldo-impostor-", [("impostor", run)])


if __name__ == "__main__":
    sys.exit(main())

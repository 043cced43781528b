"""Game directories and nodes for the process tests: a demo game with a door configuration,
a node started on an inherited socket, and the process helpers the tests share."""

import os
import signal
import socket
import subprocess

from link_caller import Caller

NODE_ARGS = ["1", "0", "0", "1", "3", "60"]  # node 1, player 0, normal mode, entry 1, ANSI, 60 min


class Game:
    """A demo game directory with its own door configuration ZR.1."""

    def __init__(self, check, admin, parent, name, config):
        self.check = check
        self.name = name
        self.dir = os.path.join(parent, name)
        os.mkdir(self.dir)
        result = subprocess.run([admin, "demo", self.dir], capture_output=True, timeout=30)
        check(result.returncode == 0, name + ": keldo-admin demo", "exit %d" % result.returncode)
        os.remove(os.path.join(self.dir, "OLM.0"))  # the demo's waiting messages are not this test's
        with open(os.path.join(self.dir, "ZR.1"), "w") as f:
            f.write("BBSNAME Keldo Link Test\r\nSTATUS ON\r\n" + config)
        self.player_file = os.path.join(self.dir, "ZELTOR.DAT")
        self.size_before = os.path.getsize(self.player_file)

    def path(self, name):
        return os.path.join(self.dir, name)

    def check_written_back(self):
        check = self.check
        size = os.path.getsize(self.player_file)
        check(size == self.size_before, self.name + ": ZELTOR.DAT same size",
              "%d -> %d bytes" % (self.size_before, size))
        error_log = self.path("KELDO.ERR")
        detail = ""
        if os.path.exists(error_log):
            with open(error_log, "rb") as f:
                detail = repr(f.read()[-200:])
        check(not os.path.exists(error_log), self.name + ": no KELDO.ERR", detail)


def start_socket_node(keldo, game, encoding="cp437", args=NODE_ARGS, prefix=()):
    """keldo on an inherited socket (the game's ZR.<node> must say SOCKET), without a terminal
    of its own, started with the first six parameters `args` (and the command `prefix` before
    it, setpriv to run it as another user, say); returns (process, caller)."""
    ours, theirs = socket.socketpair()
    caller = Caller(ours.detach(), encoding=encoding)
    fd = theirs.fileno()
    process = subprocess.Popen(list(prefix) + [keldo] + list(args) + [str(fd)], cwd=game.dir,
                               pass_fds=[fd], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    theirs.close()
    return process, caller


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


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the line; 3 is the first after the name.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]

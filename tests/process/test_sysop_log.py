"""The sysop's log of real nodes: a LOGFILE that would hold a node or write through a link, a
line a shell sources, and the lines of a machine without a syslog daemon.

Usage: test_sysop_log.py <path of keldo> <path of keldo-admin>

Each node is started on an inherited socket without a terminal, as a BBS starts it.  Checked: a
LOGFILE that is a FIFO nobody reads lets the node end when its caller quits and return to the
BBS, and a later caller on that node is not turned away as "running already"; a LOGFILE planted
as a link in the game directory, to a file or dangling, writes nothing through it; a player's
alias that the shell would run stays inert when the log line is sourced by /bin/sh; without a
syslog daemon (no /dev/log) the lines go to KELDO.LOG, whose first line says so once, and
`keldo-admin check` says where the lines go.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, kill_process, start_socket_node, wait_process  # noqa: E402

ALIAS = "$(touch ran)"

check = Checks(100.0)
bounded = check.bounded


def no_system_log():
    return not os.path.exists("/dev/log")


def read(path):
    if not os.path.exists(path):
        return "(%s is missing)" % os.path.basename(path)
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "replace")


def start_visit(keldo, game):
    """A node on node 1 whose caller quits at the menu; returns (process, caller, reached)."""
    process, caller = start_socket_node(keldo, game)
    reached = caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10))
    if reached:
        caller.send(b"q")
    return process, caller, reached


def visit(keldo, game):
    """One whole visit: (the node's exit status, None when it did not end in time, and whether
    the caller reached the menu)."""
    process, caller, reached = start_visit(keldo, game)
    try:
        return wait_process(process, bounded(10)), reached
    finally:
        kill_process(process)
        caller.close()


def logfile_fifo(keldo, admin, tmp):
    name = "LOGFILE a FIFO"
    game = DemoGame(check, admin, tmp, "fifo", config="SOCKET\r\nLOGFILE visits.fifo\r\n")
    os.mkfifo(game.path("visits.fifo"))
    first, first_caller, reached = start_visit(keldo, game)
    second = second_caller = None
    try:
        check(reached, name + ": the caller reaches the menu")
        status = wait_process(first, bounded(10))
        check(status == 0, name + ": the node ends after q and returns to the BBS",
              "status %s" % (status,))
        check(not os.path.exists(game.path("keldo-1.sock")), name + ": its console socket is gone")
        # The first node is left as it is: were it stuck, its console would turn this one away.
        second, second_caller, reached = start_visit(keldo, game)
        plays = reached and not second_caller.screen_has("running already")
        check(plays, name + ": the next caller on node 1 plays",
              "" if plays else "\n".join(second_caller.rows()))
        status = wait_process(second, bounded(10))
        check(status == 0, name + ": and that node ends too", "status %s" % (status,))
    finally:
        for process, caller in ((first, first_caller), (second, second_caller)):
            kill_process(process)
            if caller is not None:
                caller.close()
    if no_system_log():
        text = read(game.path("KELDO.LOG"))
        check(text.count('logfile="visits.fifo: a FIFO, not a regular file"') == 2,
              name + ": both lines in KELDO.LOG, with the reason", repr(text))
    game.check_written_back()


def logfile_links(keldo, admin, tmp):
    for label, target in (("a link to a file", "ZELTOR.DAT"), ("a dangling link", "created")):
        name = "LOGFILE " + label
        game = DemoGame(check, admin, tmp, "link-" + target,
                        config="SOCKET\r\nLOGFILE visits.log\r\n")
        os.symlink(game.path(target), game.path("visits.log"))
        before = read(game.path("ZELTOR.DAT"))
        status, reached = visit(keldo, game)
        check(reached and status == 0, name + ": the visit ends with 0", "status %s" % (status,))
        check(read(game.path("ZELTOR.DAT")) == before and not os.path.exists(game.path("created")),
              name + ": nothing is written through it")
        check(os.path.islink(game.path("visits.log")), name + ": the link is left as it was")
        if no_system_log():
            text = read(game.path("KELDO.LOG"))
            check('logfile="visits.log: a symbolic link, which is not followed"' in text,
                  name + ": the line and the reason in KELDO.LOG", repr(text))


def sourced_line(keldo, admin, tmp):
    name = "a sourced log line"
    game = DemoGame(check, admin, tmp, "sourced", config="SOCKET\r\nLOGFILE visits.log\r\n")
    done = subprocess.run([admin, "set", game.dir, "0", "Alias", ALIAS], capture_output=True,
                          timeout=20)
    check(done.returncode == 0, name + ": keldo-admin set the alias", done.stderr.decode())
    status, reached = visit(keldo, game)
    check(reached and status == 0, name + ": the visit ends with 0", "status %s" % (status,))
    script = '. ./visits.log && printf "%s|%s|%s" "$player" "$alias" "$end"'
    shell = subprocess.run(["/bin/sh", "-c", script], cwd=game.dir, capture_output=True,
                           timeout=10)
    shown = shell.stdout.decode("utf-8", "replace")
    check(shell.returncode == 0 and shown == "0|" + ALIAS + "|quit",
          name + ": /bin/sh reads the values back", repr(shown) + repr(shell.stderr))
    check(not os.path.exists(game.path("ran")), name + ": nothing in the alias ran")


def without_system_log(keldo, admin, tmp):
    name = "no syslog daemon"
    if not no_system_log():
        check(True, name + ": skipped, this machine has /dev/log")
        return
    game = DemoGame(check, admin, tmp, "no-syslog", config="SOCKET\r\n")
    for _ in range(2):
        visit(keldo, game)
    text = read(game.path("KELDO.LOG"))
    lines = text.splitlines()
    check(len(lines) == 3 and lines[0].startswith("# keldo: the system log (/dev/log) did not ")
          and text.count("# keldo") == 1, name + ": KELDO.LOG says why, once", repr(text))
    check(all(line.startswith("node=1 player=0 ") and line.endswith(' end="quit" exit=0')
              for line in lines[1:]), name + ": a line per visit", repr(text))
    done = subprocess.run([admin, "check", game.dir, "1"], capture_output=True, timeout=20)
    out = done.stdout.decode("utf-8", "replace")
    check("node 1 logs to KELDO.LOG in the game directory, as there is no system log" in out,
          name + ": check says where node 1's lines go", repr(out))


if __name__ == "__main__":
    sys.exit(run_cases(check, "keldo-sysop-log-", [
        ("LOGFILE a FIFO", logfile_fifo),
        ("LOGFILE links", logfile_links),
        ("a sourced log line", sourced_line),
        ("no syslog daemon", without_system_log),
    ]))

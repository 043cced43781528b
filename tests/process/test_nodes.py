"""keldo-admin nodes and eject, a second node with a running node's number, and attach on a
standard 80x25 terminal.

Usage: test_nodes.py <path of keldo> <path of keldo-admin>

A node is started on an inherited socket without a terminal, as a BBS starts it.  Checked:
`nodes` lists it with the player, where the caller is (the menu, then the ATM) and whether a
viewer is attached, lists two nodes of one game each with its player, and removes a stale
socket file; a status query does not take the viewer's
place; `eject` ends the visit waiting at the ATM's PIN prompt (a prompt where the sysop's
F-keys do nothing) with exit code 0, the caller told and the record written back over a change
made meanwhile; a second node 1 refuses to start, tells its caller and leaves the first node,
the marker and KELDO.ERR alone; attach on 80x25 shows the node's status line on row 25 and its
own help on Ctrl-\\; attach on 80x24 warns; F10 from attach ejects at the PIN prompt.  As root,
`nodes` and `eject` reach a node of the user who owns the game directory (nobody).
"""

import os
import re
import socket
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import (DETACH, F10, NODE_ARGS, PROMPT, STATUS_ROW, VIEWER_HELP,  # noqa: E402
                     admin_run, attach, kill_process, pump_until_exit, start_socket_node)

PIN_PROMPT = "Enter PIN #"

check = Checks(110.0)
bounded = check.bounded


def node_line(out, node):
    for line in out.splitlines():
        fields = line.split()
        if fields and fields[0] == str(node):
            return line
    return None


def pocket(admin, game):
    code, out, _ = admin_run(admin, "show", game.dir, "0")
    match = re.search(r"PocketMoney\s.*?(-?\d+)\s*$", out, re.M)
    return int(match.group(1)) if match else None


def at_pin_prompt(caller):
    caller.send(b"A")
    return caller.wait_for(lambda c: c.screen_has(PIN_PROMPT), bounded(10))


def listed_once_at_menu(caller, admin, game, label):
    """Waits for the caller to reach the menu, then asks `nodes`; (code, out, node 1's line),
    or None when the menu never came."""
    if not check(caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)), label):
        return None
    code, out, err = admin_run(admin, "nodes", game.dir)
    return code, out + err, node_line(out, 1)


def nodes_and_eject(keldo, admin, tmp):
    name = "eject"
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    # A stale socket of node 9, as a node killed outright leaves it.
    left = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    left.bind(game.path("keldo-9.sock"))
    left.close()
    process, caller = start_socket_node(keldo, game)
    viewer = None
    try:
        listed = listed_once_at_menu(caller, admin, game, name + ": the caller reaches the menu")
        if listed is None:
            return
        code, out, line = listed
        check(code == 0 and line is not None and " menu " in line and line.split()[1] == "0",
              name + ": nodes lists node 1 with player 0 at the menu", repr(out))
        check(line is not None and line.rstrip().endswith("-"),
              name + ": no viewer attached", repr(line))
        check("keldo-9.sock: nobody answers" in out and not os.path.exists(game.path("keldo-9.sock")),
              name + ": the stale socket is noted and removed", repr(out))

        # A status query while a viewer is attached: the viewer keeps its place.
        viewer = attach(admin, game)
        shown = viewer.wait_for(lambda s: s.screen_has(PROMPT), bounded(10))
        check(shown, name + ": attach shows the node")
        code, out, _ = admin_run(admin, "nodes", game.dir)
        line = node_line(out, 1)
        check(line is not None and line.rstrip().endswith("attached"),
              name + ": nodes sees the viewer", repr(out))
        viewer.send(DETACH)
        check(viewer.wait_exit(bounded(5)) == (0, None), name + ": the viewer detaches")
        viewer = None

        if not check(at_pin_prompt(caller), name + ": the caller is at the ATM's PIN prompt"):
            return
        code, out, _ = admin_run(admin, "nodes", game.dir)
        line = node_line(out, 1)
        check(line is not None and " ATM " in line, name + ": nodes says ATM", repr(out))

        # Changed on disk while the player is online: the node writes its own record back.
        before = pocket(admin, game)
        # --force: set refuses a player in the alley, since the visit writes its own copy back.
        code, _, err = admin_run(admin, "set", game.dir, "0", "PocketMoney", "4321", "--force")
        check(code == 0 and pocket(admin, game) == 4321, name + ": set PocketMoney meanwhile", err)

        code, out, err = admin_run(admin, "eject", "1", game.dir)
        check(code == 0, name + ": eject answers 0", repr(out + err))
        exit_code = pump_until_exit(process, caller, bounded(10))
        check(exit_code == 0, name + ": the node ends with exit code 0", "exit %s" % exit_code)
        caller.pump(0.3)
        text = caller.raw.decode("cp437", "replace")
        check("The SYSOP has terminated the game" in text, name + ": the caller is told")
        check(pocket(admin, game) == before, name + ": the record is written back",
              "%s, was %s" % (pocket(admin, game), before))
        game.check_written_back()
        code, out, err = admin_run(admin, "eject", "1", game.dir)
        check(code == 1 and "no running node" in err, name + ": eject with no node says so",
              repr(out + err))
    finally:
        if viewer is not None:
            viewer.kill()
        kill_process(process)
        caller.close()


def same_node_twice(keldo, admin, tmp):
    name = "twice"
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    first, first_caller = start_socket_node(keldo, game)
    second, second_caller = None, None
    try:
        if not check(first_caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)),
                     name + ": the first node reaches the menu"):
            return
        marker = game.path("INALLEY.0")
        marker_before = os.stat(marker).st_mtime_ns if os.path.exists(marker) else None
        second, second_caller = start_socket_node(keldo, game)
        code = pump_until_exit(second, second_caller, bounded(15))
        check(code == 0, name + ": the second node 1 ends with exit code 0", "exit %s" % code)
        text = second_caller.raw.decode("cp437", "replace")
        check("Node 1 is running already" in text, name + ": its caller is told", repr(text[-300:]))
        check("You are in the alley on another node" not in text,
              name + ": refused for the node, before the player's marker is looked at")
        marker_after = os.stat(marker).st_mtime_ns if os.path.exists(marker) else None
        check(marker_after == marker_before, name + ": the first node's marker is untouched")
        check(not os.path.exists(game.path("KELDO.ERR")), name + ": nothing in KELDO.ERR")
        code, out, _ = admin_run(admin, "nodes", game.dir)
        check(node_line(out, 1) is not None, name + ": the first node keeps its console",
              repr(out))
        check(first.poll() is None, name + ": the first node plays on")
    finally:
        kill_process(first)
        kill_process(second)
        first_caller.close()
        if second_caller is not None:
            second_caller.close()


def attach_80x25(keldo, admin, tmp):
    name = "80x25"
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    process, caller = start_socket_node(keldo, game)
    viewer = None
    try:
        if not check(caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)),
                     name + ": the caller reaches the menu"):
            return
        # One viewer at a time: the small terminal first, then the standard one.
        small = attach(admin, game, lines=24)
        warned = small.wait_for(lambda s: "smaller than the node's 80x25" in s.rows()[23],
                                bounded(5))
        check(warned, name + ": a 24-row terminal is warned on its last row",
              repr(small.rows()[23]))
        small.send(DETACH)
        status = small.wait_exit(bounded(5))
        check(status == (0, None) and b"smaller than 80x25" in small.raw,
              name + ": and again when it ends", "%s" % (status,))
        small.kill()

        viewer = attach(admin, game, lines=25)
        shown = viewer.wait_for(lambda s: "Node 1" in s.rows()[STATUS_ROW], bounded(10))
        check(shown, name + ": row 25 is the node's status line", repr(viewer.rows()[STATUS_ROW]))
        viewer.send(VIEWER_HELP)
        helped = viewer.wait_for(lambda s: "Ctrl-] detach" in s.rows()[STATUS_ROW], bounded(5))
        check(helped, name + ": Ctrl-\\ shows the viewer's help on row 25",
              repr(viewer.rows()[STATUS_ROW]))
        viewer.send(VIEWER_HELP)
        back = viewer.wait_for(lambda s: "Node 1" in s.rows()[STATUS_ROW], bounded(5))
        check(back, name + ": Ctrl-\\ again gives the status line back", repr(viewer.rows()[STATUS_ROW]))

        if not check(at_pin_prompt(caller), name + ": the caller is at the ATM's PIN prompt"):
            return
        viewer.send(F10)
        code = pump_until_exit(process, caller, bounded(10))
        check(code == 0, name + ": F10 from attach ejects at the PIN prompt", "exit %s" % code)
        game.check_written_back()
    finally:
        if viewer is not None:
            viewer.kill()
        kill_process(process)
        caller.close()


def two_nodes(keldo, admin, tmp):
    """Two callers on two nodes of one game, each a player of their own: nodes lists both."""
    name = "two"
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    with open(game.path("ZR.2"), "w") as f:
        f.write("SOCKET\r\n")
    started = []
    try:
        for node, player in (("1", "0"), ("2", "1")):
            process, caller = start_socket_node(keldo, game, args=[node, player] + NODE_ARGS[2:])
            started.append((process, caller))
            check(caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(10)),
                  name + ": the caller on node %s reaches the menu" % node)
        code, out, err = admin_run(admin, "nodes", game.dir)
        first, second = node_line(out, 1), node_line(out, 2)
        check(code == 0 and first is not None and first.split()[1:3] == ["0", "Sarge"],
              name + ": nodes lists node 1 with Sarge", repr(out + err))
        check(second is not None and second.split()[1] == "1" and " menu " in second,
              name + ": nodes lists node 2 with player 1 at the menu", repr(out + err))
    finally:
        for process, caller in started:
            kill_process(process)
            caller.close()


def nodes_as_root(keldo, admin, tmp):
    """Root's nodes and eject on a game directory owned by the nodes' user (nobody here) see
    that user's node, as check does."""
    name = "root"
    if os.geteuid() != 0:
        print("skipped: a node of another user needs root")
        return
    os.chmod(tmp, 0o755)
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    for entry in [game.dir] + [game.path(n) for n in os.listdir(game.dir)]:
        os.lchown(entry, 65534, 65534)
    as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--init-groups"]
    process, caller = start_socket_node(keldo, game, prefix=as_nobody)
    try:
        listed = listed_once_at_menu(caller, admin, game,
                                     name + ": the caller of nobody's node reaches the menu")
        if listed is None:
            return
        code, out, line = listed
        check(code == 0 and line is not None and line.split()[1] == "0",
              name + ": root's nodes lists nobody's node 1 with player 0", repr(out))
        code, out, err = admin_run(admin, "eject", "1", game.dir)
        check(code == 0, name + ": root's eject reaches it", repr(out + err))
        exit_code = pump_until_exit(process, caller, bounded(10))
        check(exit_code == 0, name + ": the node ends with exit code 0", "exit %s" % exit_code)
    finally:
        kill_process(process)
        caller.close()


def main():
    return run_cases(check, "keldo-nodes-", [
        ("nodes and eject", nodes_and_eject),
        ("nodes as root", nodes_as_root),
        ("two nodes", two_nodes),
        ("same node twice", same_node_twice),
        ("attach 80x25", attach_80x25),
    ])


if __name__ == "__main__":
    sys.exit(main())

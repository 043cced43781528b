"""The saved copy of the game directory's reading, as real nodes keep it between visits.

Usage: test_saved_reading.py <path of keldo> <path of keldo-admin>

Each node is started on an inherited socket, as a BBS starts it, its cache in a runtime
directory of the test's own (XDG_RUNTIME_DIR), and watched with strace.  Checked: in a game
directory with 5,000 more files, the node after one that saved a copy lists the directory not
once before the caller's first byte, lists it once between that byte and the caller's first key
(the check of the copy), and plays the same visit: the same menu, the same lock files and
markers created and removed in the same order; the cache holds one private file and the game
directory gets no name of it; a directory changed by another program since the copy is listed
before the first byte again; a cache others may write to is not used, and the visit is the same.
"""

import os
import re
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import PROMPT, STATUS_ROW, kill_process, start_socket_node, wait_process  # noqa: E402

check = Checks(110.0)
bounded = check.bounded

LISTING = re.compile(r'openat\(AT_FDCWD, "\.", [^)]*O_DIRECTORY')


def big_game(admin, tmp, name):
    """The demo game with 5,000 more files, as a busy board's directory holds."""
    game = DemoGame(check, admin, tmp, name, config="SOCKET\r\n")
    for n in range(1001, 2251):
        for pattern in ("OLM.%d", "SATM.%d", "SABOTAGE.%d", "PARTREQ.%d"):
            open(game.path(pattern % n), "w").close()
    return game


def private_runtime(tmp, name):
    runtime = os.path.join(tmp, name)
    os.mkdir(runtime, 0o700)
    return runtime


def traced_visit(keldo, game, runtime, label):
    """One visit whose caller quits at the menu, under strace; the trace's lines split at the
    caller's first byte and at the caller's key as [before, between, after], the screen text."""
    trace = os.path.join(os.path.dirname(game.dir), label + ".trace")
    # LeakSanitizer cannot run under ptrace: a sanitizer build's node would fail at its exit.
    asan = ":".join(o for o in [os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0"] if o)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, ASAN_OPTIONS=asan)
    process, caller = start_socket_node(keldo, game, prefix=("strace", "-f", "-qq", "-o", trace),
                                        env=env)
    try:
        reached = caller.wait_for(lambda c: c.screen_has(PROMPT), bounded(20))
        check(reached, label + ": the caller reaches the menu")
        caller.wait_quiet(0.3, 3.0)
        screen = "\n".join(caller.rows()[:STATUS_ROW])  # the status line's clock runs
        caller.send(b"q")
        status = wait_process(process, bounded(20))
        check(status == 0, label + ": the node ends with 0", "status %s" % (status,))
    finally:
        kill_process(process)
        caller.close()
    with open(trace) as f:
        lines = f.read().splitlines()
    first = next((i for i, line in enumerate(lines) if "sendto(" in line), len(lines))
    key = next((i for i, line in enumerate(lines) if i > first and
                re.search(r'recvfrom\(\d+, "q"', line)), len(lines))
    return [lines[:first], lines[first:key], lines[key:]], screen


def listings(lines):
    return sum(1 for line in lines if LISTING.search(line))


def changes(parts):
    """What the visit created, removed and renamed in the game directory, in order (the lock
    files, the markers, the console's socket), its results left out."""
    made = re.compile(r'(openat\(AT_FDCWD, "\./[^"]*", [^)]*O_CREAT[^)]*\)|unlink\("\./[^"]*"\)|'
                      r'rename\("\./[^"]*", "\./[^"]*"\))')
    return [m.group(1) for part in parts for line in part for m in [made.search(line)] if m]


def quiet_board(keldo, admin, tmp):
    name = "a saved copy"
    game = big_game(admin, tmp, "quiet")
    runtime = private_runtime(tmp, "runtime-quiet")
    first_parts, first_screen = traced_visit(keldo, game, runtime, name + ", first visit")
    before = first_parts[0]
    check(listings(before) == 1, name + ": the first node lists the directory before its first "
          "byte (no copy yet)", "%d listings" % listings(before))
    cache = os.path.join(runtime, "keldo")
    copies = os.listdir(cache) if os.path.isdir(cache) else []
    check(len(copies) == 1, name + ": the cache holds one copy", repr(copies))
    if copies:
        mode = stat.S_IMODE(os.lstat(os.path.join(cache, copies[0])).st_mode)
        check(mode == 0o600 and stat.S_IMODE(os.lstat(cache).st_mode) == 0o700,
              name + ": private to the user (0600 in 0700)", "%o" % mode)
        check(not os.path.exists(game.path(copies[0])), name + ": not in the game directory")
    names = set(os.listdir(game.dir))
    parts, screen = traced_visit(keldo, game, runtime, name + ", next visit")
    before, between = parts[0], parts[1]
    check(listings(before) == 0 and not any("getdents64" in line for line in before),
          name + ": the next node lists nothing before its first byte",
          "%d listings" % listings(before))
    check(listings(between) == 1, name + ": and lists once before the caller's key (the check)",
          "%d listings" % listings(between))
    check(screen == first_screen, name + ": the caller sees the same menu")
    check(changes(parts) == changes(first_parts) and len(changes(parts)) > 10,
          name + ": the same creates, removals and renames in the game directory, in the same "
          "order", "%d against %d" % (len(changes(parts)), len(changes(first_parts))))
    check(set(os.listdir(game.dir)) == names, name + ": the game directory's names are as before",
          repr(set(os.listdir(game.dir)) ^ names))
    game.check_written_back()

    label = "a directory changed since the copy"
    open(game.path("OLM.9999"), "w").close()  # another program's new file moves the stamp
    (before, _, _), _ = traced_visit(keldo, game, runtime, label)
    check(listings(before) == 1, label + ": is listed before the first byte",
          "%d listings" % listings(before))


def open_cache(keldo, admin, tmp):
    name = "a cache others may write to"
    game = big_game(admin, tmp, "open")
    runtime = private_runtime(tmp, "runtime-open")
    cache = os.path.join(runtime, "keldo")
    os.mkdir(cache)
    os.chmod(cache, 0o777)
    for label in ("first visit", "next visit"):
        (before, _, _), _ = traced_visit(keldo, game, runtime, name + ", " + label)
        check(listings(before) == 1, name + ", " + label + ": lists before the first byte",
              "%d listings" % listings(before))
    check(os.listdir(cache) == [], name + ": gets no copy", repr(os.listdir(cache)))
    game.check_written_back()


if __name__ == "__main__":
    sys.exit(run_cases(check, "keldo-saved-reading-", [
        ("a saved copy", quiet_board),
        ("a cache others may write to", open_cache),
    ]))

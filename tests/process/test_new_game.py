"""A game without the main program, from nothing to callers playing, as a sysop sets it up.

Usage: test_new_game.py <path of keldo> <path of keldo-admin>

- keldo-admin new-game writes an empty game; a BBS caller unknown to it starts the door on a pty
  from his door32.sys (comm type 0, as a pty BBS writes it), signs up (sex, PIN), plays, quits;
  a second caller too; the first comes back and plays his cop without signing up again;
  `players` lists both, `check` is clean.
- Two callers signing up on nodes 1 and 2 at the same moment get two records.
- Many `keldo-admin add` processes at once lose no record.
- NEWDAY ON: the first visit of a day later than the one NEWDAY.DAT holds clears the flags a
  `set` left; the date becomes today's.
"""

import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from harness import PROMPT, admin_run, dump  # noqa: E402
from pty_screen import PtySession  # noqa: E402

check = Checks(110.0)
RECORD = 453


def new_game(admin, tmp, name, nodes=1):
    game = os.path.join(tmp, name)
    code, _, err = admin_run(admin, "new-game", game, "--nodes", str(nodes))
    check(code == 0, name + ": keldo-admin new-game", err.strip())
    return game


def door32(tmp, name, node, handle, real_name):
    """A node directory with the door32.sys a pty BBS writes (comm type 0, handle -1)."""
    node_dir = os.path.join(tmp, name + "-node%d" % node)
    os.makedirs(node_dir, exist_ok=True)
    lines = ["0", "-1", "38400", "Test BBS 1.0", "3", real_name, handle, "50", "45", "1",
             str(node)]
    with open(os.path.join(node_dir, "door32.sys"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return node_dir


def start(keldo, game, node_dir):
    return PtySession([keldo, "--dropfile", node_dir], cwd=game)


def sign_up(name, session, sex, pin):
    """Answers the sign-up screen; True once the alley's prompt is shown."""
    if not check(session.wait_for(lambda s: s.screen_has("[M/F]"), 10.0),
                 name + ": the sign-up screen asks the sex"):
        dump(session.rows())
        return False
    session.send(sex)
    if not check(session.wait_for(lambda s: s.screen_has("(1000-9999)"), 5.0),
                 name + ": then the PIN"):
        return False
    session.send(pin + "\r")
    shown = session.wait_for(lambda s: s.screen_has(PROMPT), 10.0)
    if not check(shown, name + ": then the alley"):
        dump(session.rows())
    return shown


def quit_visit(name, session):
    session.wait_quiet(0.3, 3.0)
    session.send("q")
    status = session.wait_exit(10.0)
    check(status == (0, None), name + ": exit status 0 after q", "status %s" % (status,))


def whole_game(keldo, admin, tmp):
    name = "from nothing"
    game = new_game(admin, tmp, name)
    first = start(keldo, game, door32(tmp, name, 1, "NightOwl", "Nora Owl"))
    try:
        check(first.wait_for(lambda s: s.screen_has("Welcome to Zeltor, recruit!"), 10.0),
              name + ": an unknown caller is welcomed as a recruit")
        check(first.screen_has("Alias     : NightOwl") and
              first.screen_has("Real name : Nora Owl"),
              name + ": the screen says who he will be")
        if sign_up(name, first, "f", "2468"):
            check(first.screen_has("NightOwl V [$100]"),
                  name + ": he plays the new cop with his starting pocket")
            quit_visit(name, first)
    finally:
        first.kill()
    second = start(keldo, game, door32(tmp, name, 1, "Rookie", "Rob Rook"))
    try:
        if sign_up(name + " (second caller)", second, "m", "1357"):
            quit_visit(name + " (second caller)", second)
    finally:
        second.kill()
    again = start(keldo, game, door32(tmp, name, 1, "nightowl", "Nora Owl"))
    try:
        shown = again.wait_for(lambda s: s.screen_has(PROMPT), 10.0)
        check(shown and "recruit" not in again.raw.decode("utf-8", "replace"),
              name + ": the first caller back plays his cop without a sign-up")
        if shown:
            quit_visit(name + " (back)", again)
    finally:
        again.kill()

    code, players, _ = admin_run(admin, "players", game)
    lines = players.splitlines()
    check(code == 0 and len(lines) == 2 and "NightOwl" in lines[0] and
          "Rookie" in lines[1] and all("Patrolman" in line for line in lines),
          name + ": players lists both", players.strip())
    _, shown, _ = admin_run(admin, "show", game, "0")
    check("2468" in shown and "Nora Owl" in shown,
          name + ": the first cop has his PIN and real name")
    code, checked, _ = admin_run(admin, "check", game)
    check(code == 0 and checked.startswith("All good"), name + ": check is clean",
          checked.strip())
    left = [f for f in os.listdir(game) if f.upper().endswith("X") or f.startswith("INALLEY")]
    check(not left and not os.path.exists(os.path.join(game, "KELDO.ERR")),
          name + ": no lock, marker or error log left", " ".join(left))


def sign_ups_at_once(keldo, admin, tmp):
    name = "two at once"
    game = new_game(admin, tmp, name, nodes=2)
    sessions = [start(keldo, game, door32(tmp, name, 1, "Alpha", "Al Pha")),
                start(keldo, game, door32(tmp, name, 2, "Bravo", "Bra Vo"))]
    try:
        for session in sessions:
            check(session.wait_for(lambda s: s.screen_has("(1000-9999)") or
                                   s.screen_has("[M/F]"), 10.0),
                  name + ": both callers reach the sign-up")
            session.send("m")
        for session in sessions:
            session.wait_for(lambda s: s.screen_has("(1000-9999)"), 5.0)
        # Both PINs sent before either node has written its record.
        for session in sessions:
            session.send("4444\r")
        for i, session in enumerate(sessions):
            if check(session.wait_for(lambda s: s.screen_has(PROMPT), 10.0),
                     name + ": node %d reaches the alley" % (i + 1)):
                quit_visit(name + ": node %d" % (i + 1), session)
    finally:
        for session in sessions:
            session.kill()
    size = os.path.getsize(os.path.join(game, "ZELTOR.DAT"))
    players = admin_run(admin, "players", game)[1]
    check(size == 2 * RECORD and "Alpha" in players and "Bravo" in players,
          name + ": two records, one each", "%d bytes; %s" % (size, players.strip()))


def adds_at_once(keldo, admin, tmp):
    name = "adds at once"
    game = new_game(admin, tmp, name)
    count = 24
    processes = [subprocess.Popen([admin, "add", game, "Cop%02d" % i], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True) for i in range(count)]
    results = [(p.wait(timeout=60), p.stdout.read(), p.stderr.read()) for p in processes]
    for p in processes:
        p.stdout.close()
        p.stderr.close()
    failed = [r for r in results if r[0] != 0]
    check(not failed, name + ": %d adds at once all succeed" % count,
          "; ".join(r[2].strip() for r in failed))
    numbers = sorted(int(r[1].split()[1]) for r in results if r[0] == 0)
    check(numbers == list(range(count)), name + ": each got a number of its own", str(numbers))
    players = admin_run(admin, "players", game)[1].splitlines()
    aliases = sorted(line.split()[1] for line in players)
    check(aliases == ["Cop%02d" % i for i in range(count)] and
          os.path.getsize(os.path.join(game, "ZELTOR.DAT")) == count * RECORD,
          name + ": the player file holds every one of them", " ".join(aliases))


def new_day(keldo, admin, tmp):
    name = "new day"
    game = new_game(admin, tmp, name)
    for alias in ("Early", "Late"):
        admin_run(admin, "add", game, alias)
    for field in ("PayoffTaken", "PillTaken", "DiceGames"):
        admin_run(admin, "set", game, "1", field, "1")
    yesterday = datetime.date.today() - datetime.timedelta(days=1)
    with open(os.path.join(game, "NEWDAY.DAT"), "w") as f:
        f.write(yesterday.isoformat() + "\r\n")
    before = admin_run(admin, "players", game)[1].splitlines()
    check(len(before) == 2 and "Payoff Pill Dice:1" in before[1],
          name + ": Late's flags are set", before[1] if len(before) > 1 else "")
    session = start(keldo, game, door32(tmp, name, 1, "Early", "E. Early"))
    try:
        if check(session.wait_for(lambda s: s.screen_has(PROMPT), 10.0),
                 name + ": Early's visit reaches the alley"):
            after = admin_run(admin, "players", game)[1].splitlines()
            check(len(after) == 2 and after[1].rstrip().endswith("-"),
                  name + ": the day turned before his visit: Late's flags are clear",
                  after[1] if len(after) > 1 else "")
            quit_visit(name, session)
    finally:
        session.kill()
    with open(os.path.join(game, "NEWDAY.DAT")) as f:
        kept = f.read()
    check(kept == datetime.date.today().isoformat() + "\n",
          name + ": NEWDAY.DAT holds today", repr(kept))


def main():
    return run_cases(check, "keldo-newgame-", [
        ("from nothing", whole_game),
        ("two at once", sign_ups_at_once),
        ("adds at once", adds_at_once),
        ("new day", new_day),
    ])


if __name__ == "__main__":
    sys.exit(main())

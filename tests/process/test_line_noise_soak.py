"""Line noise from the caller at every prompt, visit after visit: no crash, no hang, no data lost.

Usage: test_line_noise_soak.py <path of keldo> <path of keldo-admin>
The soak lasts KELDO_SOAK_SECONDS (default 15; run it for minutes by hand).

Each visit is a node on an inherited socket with TELNET ON, playing the demo's Sarge with his
waiting messages, fed random bytes at a random pace: letters that are menu keys and answers,
digits, Enter, ESC, Backspace, telnet commands (IAC, options, subnegotiations) and bytes with
the high bit set, so the noise reaches the menu, every encounter, the line inputs, the message
window and the reply editor.  After a few seconds the caller hangs up.  Each visit must end
within seconds with exit code 0 and leave the data valid: the player file whole and every other
player's record unchanged (what Sarge does to them goes through their message files), every
message file made of whole messages, no lock left, no KELDO.ERR.
"""

import os
import random
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402
from demo_game import DemoGame  # noqa: E402
from harness import NODE_ARGS, kill_process, wait_process  # noqa: E402
from player_fields import record_size  # noqa: E402

SECONDS = float(os.environ.get("KELDO_SOAK_SECONDS", "15"))
check = Checks(SECONDS + 90.0)

KEYS = b"$ABIPSTVYNRArWD0123456789\r\r\r\x1b\x08 []HP-;/a"  # 'Q' only now and then (below)
SCREENS = {"ATM": b"Enter PIN", "dice": b"Snake Eyes", "sabotage": b"Which cop",
           "fight": b"thugs jump you", "status": b"Items in Pocket", "message window": b"ENTER",
           "reply editor": b"ESC To Save"}
TELNET = [b"\xff\xf1", b"\xff\xfd\x18", b"\xff\xfb\x1f", b"\xff\xfa\x18\x00xterm\xff\xf0",
          b"\xff\xff", b"\r\x00", b"\r\n", b"\xff\xfa\x1f" + b"\x80" * 300]


def noise(rng):
    pick = rng.random()
    if pick < 0.005:
        return b"Q"
    if pick < 0.6:
        return bytes(rng.choice(KEYS) for _ in range(rng.randint(1, 8)))
    if pick < 0.75:
        return rng.choice(TELNET)
    return bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))


def whole_messages(data):
    return data.count(b"\xaeEOM\xaf\r\n") == sum(
        1 for line in data.split(b"\r\n") if line.startswith(b"\xae") and line.endswith(b"\xaf")
        and line != b"\xaeEOM\xaf" and line != b"\xaeThe Chief\xaf") and \
        (not data or data.endswith(b"\xaeEOM\xaf\r\n"))


def visit(keldo, game, rng, number):
    ours, theirs = socket.socketpair()
    fd = theirs.fileno()
    process = subprocess.Popen([keldo] + NODE_ARGS + [str(fd)], cwd=game.dir,
                               pass_fds=[fd], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    theirs.close()
    ours.setblocking(False)
    sent = 0
    received = bytearray()
    end = time.monotonic() + rng.uniform(1.0, 4.0)
    try:
        while time.monotonic() < end and process.poll() is None:
            try:
                sent += ours.send(noise(rng))
            except (BlockingIOError, BrokenPipeError, ConnectionResetError):
                pass
            try:
                while True:
                    chunk = ours.recv(65536)
                    if not chunk:
                        break
                    received += chunk
            except (BlockingIOError, ConnectionResetError):
                pass
            time.sleep(rng.choice([0, 0, 0.001, 0.01, 0.05]))
        ours.close()
        code = wait_process(process, 20)
        return code, sent, received
    finally:
        kill_process(process)


def soak(keldo, admin, tmp):
    rng = random.Random(20261220)
    # The demo's waiting messages, so the noise meets the message window and the editor.
    game = DemoGame(check, admin, tmp, "soak", config="SOCKET\r\nTELNET ON\r\n",
                    keep_messages=True)
    record = record_size(admin, game.dir)
    with open(game.player_file, "rb") as f:
        others_before = f.read()[record:]
    visits = codes_bad = 0
    total_sent = total_received = 0
    reached = dict.fromkeys(SCREENS, 0)
    deadline = time.monotonic() + SECONDS
    while time.monotonic() < deadline:
        code, sent, received = visit(keldo, game, rng, visits)
        visits += 1
        total_sent += sent
        total_received += len(received)
        for screen, text in SCREENS.items():
            reached[screen] += text in received
        if code != 0:
            codes_bad += 1
            print("     visit %d ended with %s" % (visits, code))
    print("     %d visits, %d bytes of noise sent, %d bytes received; visits that reached: %s"
          % (visits, total_sent, total_received,
             ", ".join("%s %d" % item for item in reached.items())))
    check(visits > 0 and codes_bad == 0, "every visit ended with exit code 0 within 20 s",
          "%d of %d did not" % (codes_bad, visits))
    with open(game.player_file, "rb") as f:
        now = f.read()
    check(len(now) == len(others_before) + record, "the player file keeps its size")
    check(now[record:] == others_before, "no other player's record changed")
    torn = []
    for name in os.listdir(game.dir):
        if name.upper().startswith("OLM."):
            with open(game.path(name), "rb") as f:
                if not whole_messages(f.read()):
                    torn.append(name)
    check(not torn, "every message file holds whole messages", "%s" % torn)
    locks = [n for n in os.listdir(game.dir) if n.endswith("X") and n != "ZA.0"]
    check(not locks, "no lock left behind", "%s" % locks)
    check(not os.path.exists(game.path("KELDO.ERR")), "no KELDO.ERR written")


def main():
    return run_cases(check, "keldo-soak-", [("line noise soak", soak)])


if __name__ == "__main__":
    sys.exit(main())

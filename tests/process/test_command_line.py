"""keldo run by a person: --help, --version and no argument at all print to stdout, end with 0
and leave the directory they run in as it was (no VOD.DAT, no lock, no marker).

Usage: test_command_line.py <path of keldo> <path of keldo-admin>
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import Checks, run_cases  # noqa: E402

check = Checks(60.0)
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(keldo VERSION (\S+)", f.read(), re.M)
    return found.group(1) if found else None


def run_in_empty_dir(tmp, program, args, label):
    work = os.path.join(tmp, label)
    os.mkdir(work)
    done = subprocess.run([program] + args, cwd=work, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=20)
    left = sorted(os.listdir(work))
    check(left == [], label + ": the directory is still empty", repr(left))
    check(done.stderr == b"", label + ": nothing on stderr", repr(done.stderr[:200]))
    return done


def usage_cases(keldo, admin, tmp):
    for label, args in (("no-argument", []), ("help", ["--help"]), ("h", ["-h"])):
        done = run_in_empty_dir(tmp, keldo, args, label)
        out = done.stdout.decode("utf-8", "replace")
        check(done.returncode == 0, label + ": exit code 0", str(done.returncode))
        check(out.startswith("Usage: keldo NODE PLAYER TESTFLAG MODULEINDEX GRAPHICS MINUTES "
                             "COMPORT"), label + ": the usage line first", out[:80])
        check("--dropfile PATH" in out and "journalctl -t keldo" in out,
              label + ": names the drop-file start and the log", repr(out[-60:]))


def version_cases(keldo, admin, tmp):
    version = project_version()
    check(version is not None and re.fullmatch(r"\d+\.\d+\.\d+", version) is not None,
          "CMakeLists.txt gives the project a VERSION", str(version))
    for label, program in (("keldo", keldo), ("keldo-admin", admin)):
        done = run_in_empty_dir(tmp, program, ["--version"], label + "-version")
        check(done.returncode == 0, label + " --version: exit code 0", str(done.returncode))
        check(done.stdout == ("%s %s\n" % (label, version)).encode(),
              label + " --version: the project's version", repr(done.stdout))


def a_visit_still_starts(keldo, admin, tmp):
    # A word that is no option is a parameter, as always: the start goes on and, with no game
    # here, creates the module list and ends with 0, as before.
    work = os.path.join(tmp, "visit")
    os.mkdir(work)
    done = subprocess.run([keldo, "--helpme"], cwd=work, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=20)
    check(done.returncode == 0, "--helpme is a parameter: exit code 0", str(done.returncode))
    # KELDO.LOG: the sysop's log line, where no syslog daemon takes it.
    made = sorted(set(os.listdir(work)) - {"KELDO.LOG"})
    check(made == ["VOD.DAT"], "--helpme: the start runs as before", repr(os.listdir(work)))


if __name__ == "__main__":
    sys.exit(run_cases(check, "keldo-command-line-", [
        ("usage", usage_cases),
        ("version", version_cases),
        ("a visit still starts", a_visit_still_starts),
    ]))

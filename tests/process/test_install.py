#!/usr/bin/python3
"""Installing like a Linux program: `cmake --install` and the Debian package `cpack -G DEB` makes.

The package is built from the build directory the binaries are in, installed into a scratch root
with `dpkg --root` (never into this machine's own), its programs run from there, checked for
being stripped, its manual pages rendered without a warning, and removed again leaving no file.
`cmake --install --prefix` is checked for the same layout.  Skipped, with a message, where cpack
or dpkg is missing.

Usage: test_install.py <keldo> <keldo-admin>
"""

import filecmp
import glob
import os
import re
import shutil
import subprocess
import sys

from checks import Checks, run_cases

checks = Checks(deadline_seconds=50)


def check(ok, what, detail=""):
    """A check whose detail is printed only when it fails."""
    return checks(ok, what, "" if ok else detail)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Every file the package holds, under the prefix (/usr in the package).
LAYOUT = [
    "bin/keldo",
    "bin/keldo-admin",
    "share/doc/keldo/README.md",
    "share/doc/keldo/ZR.1",
    "share/man/man1/keldo-admin.1",
    "share/man/man1/keldo.1",
]


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=40, **kwargs)


def files_under(root):
    found = []
    for top, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(top, name), root) for name in names]
    return sorted(found)


def check_stripped(program, label):
    sections = run(["readelf", "-S", "-W", program]).stdout
    debug = sorted(set(re.findall(r"\.debug_\w+", sections)))
    check(not debug, label + " has no debug sections", " ".join(debug))
    check(".symtab" not in sections, label + " has no symbol table")


def check_runs(prefix, tmp, label):
    """The installed programs start and do what their command line says."""
    keldo, admin = os.path.join(prefix, "bin/keldo"), os.path.join(prefix, "bin/keldo-admin")
    helped = run([admin, "--help"])
    check(helped.returncode == 0 and helped.stdout.startswith("usage: keldo-admin COMMAND"),
          label + ": keldo-admin --help exits 0 with its overview",
          "exit %d, %r" % (helped.returncode, helped.stdout[:60]))
    game = os.path.join(tmp, label + "-game")
    made = run([admin, "demo", game])
    check(made.returncode == 0, label + ": keldo-admin demo writes a game", made.stderr)
    before = {name: open(os.path.join(game, name), "rb").read() for name in os.listdir(game)}
    # Entry 0 of the demo's module list is the main game, not KELDO.EXE: the module ends at once.
    ended = run([keldo, "1", "0", "0", "0", "3", "60", "0"], cwd=game, stdin=subprocess.DEVNULL)
    after = {name: open(os.path.join(game, name), "rb").read() for name in os.listdir(game)}
    after.pop("KELDO.LOG", None)  # the sysop's log line, where no syslog daemon takes it
    check(ended.returncode == 0 and after == before,
          label + ": keldo on another module's entry ends with 0 and changes no file",
          "exit %d" % ended.returncode)
    refused = run([keldo, "--utf8=maybe"], cwd=game, stdin=subprocess.DEVNULL)
    check(refused.returncode == 201, label + ": keldo --utf8=maybe ends with run-time error 201",
          "exit %d" % refused.returncode)
    for program in (keldo, admin):
        check_stripped(program, label + ": " + os.path.basename(program))


def check_man_pages(prefix, admin):
    for page in ("keldo.1", "keldo-admin.1"):
        path = os.path.join(prefix, "share/man/man1", page)
        lint = run(["groff", "-man", "-Tutf8", "-ww", "-z", path])
        check(lint.returncode == 0 and lint.stderr == "", page + " renders without a warning",
              lint.stderr.strip())
        shown = run(["man", "-l", path], env=dict(os.environ, MANWIDTH="100"))
        check(shown.returncode == 0 and "SYNOPSIS" in shown.stdout and
              "EXIT STATUS" in shown.stdout, "man -l " + page + " shows the page",
              shown.stderr.strip())
    keldo_page = open(os.path.join(prefix, "share/man/man1/keldo.1")).read()
    for option in ("--dropfile", "--utf8=", "--telnet=", "KELDO_SEED", "ZR.ERR", "KELDO.ERR"):
        check(option.replace("-", "\\-") in keldo_page, "keldo.1 explains " + option)
    # Every subcommand `keldo-admin --help` lists has its entry in the page.
    overview = run([admin, "--help"]).stdout.splitlines()[1:]
    commands = [line.split()[0] for line in overview if line.startswith("  ")]
    admin_page = open(os.path.join(prefix, "share/man/man1/keldo-admin.1")).read()
    missing = [c for c in commands if not re.search(r"^\.BI " + re.escape(c.replace("-", "\\-"))
                                                     + r"\b", admin_page, re.M)]
    check(len(commands) >= 9 and not missing,
          "keldo-admin.1 has an entry for every subcommand of --help",
          "missing: %s" % " ".join(missing))


def check_sample_config(prefix):
    """The sample names every keyword the configuration reader knows, each commented out."""
    table = open(os.path.join(SOURCE, "src/door/door_config.cpp")).read()
    table = table[table.index("kKeywords[]"):]
    table = table[:table.index("};")]
    keywords = re.findall(r'\{"([A-Z0-9]+)"', table)
    sample = open(os.path.join(prefix, "share/doc/keldo/ZR.1")).read().splitlines()
    commented = {line[1:].split()[0] for line in sample if line.startswith(";") and
                 len(line) > 1 and line[1].isalpha() and line[1:].split()[0].isupper()}
    missing = [k for k in keywords if k not in commented]
    check("COMPORT" in keywords and "PORT4" in keywords and not missing,
          "the sample ZR.1 shows every keyword commented out",
          "%d keywords; missing: %s" % (len(keywords), " ".join(missing)))
    live = [line for line in sample if line.strip() and line[:2].find(";") < 0]
    check(not live, "the sample ZR.1 sets nothing as it stands", "; ".join(live))


def cmake_install(keldo, admin, tmp):
    build = os.path.dirname(keldo)
    prefix = os.path.join(tmp, "prefix")
    done = run(["cmake", "--install", build, "--prefix", prefix])
    if not check(done.returncode == 0, "cmake --install --prefix", done.stderr.strip()):
        return
    check(files_under(prefix) == LAYOUT, "cmake --install puts the files in place",
          " ".join(files_under(prefix)))
    check(filecmp.cmp(os.path.join(prefix, "share/doc/keldo/README.md"),
                      os.path.join(SOURCE, "README.md"), shallow=False),
          "the installed README is the project's")
    check_runs(prefix, tmp, "cmake --install")


def debian_package(keldo, admin, tmp):
    build = os.path.dirname(keldo)
    out = os.path.join(tmp, "package")
    made = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                "-B", out])
    debs = glob.glob(os.path.join(out, "keldo_*.deb"))
    if not check(made.returncode == 0 and len(debs) == 1, "cpack -G DEB makes one package",
                 made.stdout[-300:] + made.stderr[-300:]):
        return
    deb = debs[0]
    fields = {name: run(["dpkg-deb", "-f", deb, name]).stdout.strip()
              for name in ("Package", "Version", "Maintainer", "Depends", "Description")}
    check(fields["Package"] == "keldo", "the package is called keldo", fields["Package"])
    check(re.fullmatch(r"\d+\.\d+\.\d+", fields["Version"]) is not None,
          "the package carries the project's version", fields["Version"])
    check(fields["Maintainer"] != "" and fields["Description"] != "",
          "the package names a maintainer and describes itself")
    # keldo is static; keldo-admin needs the C library and ncurses.
    depends = fields["Depends"]
    check("libc6" in depends and "libncursesw6" in depends,
          "the package depends on what keldo-admin links", depends)

    root = os.path.join(tmp, "root")
    os.makedirs(os.path.join(root, "var/lib/dpkg/info"))
    os.makedirs(os.path.join(root, "var/lib/dpkg/updates"))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    # The scratch root's package database is empty, so the dependencies are not there.
    dpkg = ["dpkg", "--root=" + root, "--log=/dev/null", "--force-not-root"]
    installed = run(dpkg + ["--force-depends", "-i", deb])
    if not check(installed.returncode == 0, "dpkg --root installs the package",
                 installed.stderr.strip()[-300:]):
        return
    usr = os.path.join(root, "usr")
    check(files_under(usr) == LAYOUT, "the package puts the files in /usr",
          " ".join(files_under(usr)))
    status = run(dpkg + ["-s", "keldo"]).stdout
    check("Status: install ok installed" in status, "dpkg counts it installed")
    check_runs(usr, tmp, "package")
    check_man_pages(usr, os.path.join(usr, "bin/keldo-admin"))
    check_sample_config(usr)

    removed = run(dpkg + ["-r", "keldo"])
    check(removed.returncode == 0, "dpkg --root removes the package", removed.stderr.strip())
    left = [f for f in files_under(root) if not f.startswith("var/lib/dpkg/")]
    check(not left and not os.path.exists(usr), "nothing of the package is left", " ".join(left))


def main():
    missing = [tool for tool in ("cmake", "cpack", "dpkg", "dpkg-deb", "readelf", "groff", "man")
               if shutil.which(tool) is None]
    build = os.path.dirname(os.path.abspath(sys.argv[1])) if len(sys.argv) == 3 else ""
    if len(sys.argv) == 3 and not os.path.exists(os.path.join(build, "CPackConfig.cmake")):
        missing.append("CPackConfig.cmake in " + build)
    if missing:
        print("skipped: missing " + ", ".join(missing))
        print("0 passed, 0 failed")
        return 0
    return run_cases(checks, "keldo-install-", [("cmake --install", cmake_install),
                                               ("the Debian package", debian_package)])


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Every program that the tests and scripts start from the system must come
from a package that scripts/lib/debian-packages.sh names (or from one that such a
package pulls in, however deep down its dependencies, as a metapackage's
programs are, or from Debian's essential and required base), so that a fresh
machine installs it. A program that only a hand-installed package provides
works on the machine where it was added and nowhere else; this check finds it
wherever it is installed.

Which programs are started is read from the code (started/): the command
words of the shell scripts, the programs of the Python, C++ and JavaScript
calls that start one, the COMMANDs of the CMake files; never a word that
only names a program, so that what else the machine has installed changes
nothing. Each is looked up on the PATH (or by its path) and dpkg says which
package holds it; a program that is not installed is passed over: a test
that needs it fails on its own. The one program that the project does not
install is the one scripts/lib/install-deps.sh becomes root with, sudo: a
user who is not root brings it (root needs none); started anywhere else, it
counts as any other.
Usage: check-packaged-commands.py [SOURCE_DIR]"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True          # nothing lands in the source tree
import started  # noqa: E402

TOP = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[2])
PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
# dpkg's words (its diversions) as the C locale has them, whatever the
# caller's language, as scripts/lib/c-locale.sh gives the shell scripts.
os.environ["LC_ALL"] = "C.UTF-8"
os.environ.pop("LANGUAGE", None)
# What install-deps.sh becomes root with.
PRIVILEGE = "sudo"
PRIVILEGE_STEP = "scripts/lib/install-deps.sh"


def dpkg_query(fields, packages):
    result = subprocess.run(["dpkg-query", "-W", "-f", fields, *packages],
                            capture_output=True, text=True)
    return result.stdout


def named_packages():
    """The packages of every group, without architecture qualifiers."""
    script = f'source "{TOP}/scripts/lib/debian-packages.sh"; ' \
             'for v in ${!PACKAGES_@}; do n="$v[@]"; printf "%s\\n" "${!n}"; done'
    out = subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=True).stdout
    return {line.split(":")[0] for line in out.split()}


def depends_of(packages):
    """What the packages depend on directly."""
    out = dpkg_query("${Depends}, ${Pre-Depends}\n", sorted(packages))
    return {alternative.split()[0].split(":")[0]
            for dependency in out.replace("\n", ",").split(",")
            for alternative in dependency.split("|") if alternative.strip()}


def pulled_in(packages):
    """The packages and all that installing them installs: their dependencies,
    those of their dependencies and so on (Debian 13's g++ has its compiler
    driver two levels down, in gcc-14-x86-64-linux-gnu)."""
    found, new = set(packages), set(packages)
    while new:
        new = depends_of(new) - found
        found |= new
    return found


def base_system(packages):
    """Those of the packages that every Debian system has."""
    out = dpkg_query("${Package} ${Essential} ${Priority}\n", sorted(packages))
    return {fields[0] for fields in map(str.split, out.splitlines())
            if len(fields) >= 2 and ("yes" in fields[1:] or "required" in fields[1:])}


def owners(programs):
    """The package that holds each program, following links where dpkg knows
    only the target (alternatives), and the merged /usr where it knows only
    /bin. One query for all of them: dpkg is slow to start."""
    candidates = {}
    for program in programs:
        real = os.path.realpath(program)
        for path in (program, real, re.sub(r"^/usr/", "/", program), re.sub(r"^/usr/", "/", real)):
            candidates.setdefault(path, []).append(program)
    out = subprocess.run(["dpkg-query", "-S", *candidates], capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        # A diverted file (dash diverts /bin/sh) has a line of its diversion
        # before the one of the package that holds it.
        if line.startswith("diversion by "):
            continue
        package, _, path = line.partition(": ")
        for program in candidates.get(path, []):
            found.setdefault(program, package.split(",")[0].split(":")[0].strip())
    return {program: found.get(program) for program in programs}


def main():
    allowed = pulled_in(named_packages())
    found, problems = started.programs(TOP)
    users = {}
    for word, files in found.items():
        files = files - ({PRIVILEGE_STEP} if word == PRIVILEGE else set())
        program = word if word.startswith("/") else shutil.which(word, path=PATH)
        if files and program and os.path.isfile(program) and os.access(program, os.X_OK):
            users.setdefault(program, set()).update(files)
    holders = owners(users)
    packages = {p for p in holders.values() if p}
    allowed |= base_system(packages - allowed)
    failures = [(program, package) for program, package in sorted(holders.items())
                if package not in allowed]
    for program, package in failures:
        where = ", ".join(sorted(users[program]))
        what = f"package {package}" if package else "no package"
        print(f"{program} ({what}) is started by {where}, but no group of "
              f"scripts/lib/debian-packages.sh installs it")
    for problem in problems:
        print(problem)
    print(f"{len(holders)} programs checked, {len(failures)} not installed by the project's packages")
    return 1 if failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())

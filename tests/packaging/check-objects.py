#!/usr/bin/python3
"""Every object that goes into the packaged program is built with the
hardening flags, each one read on its own: the program as a whole can carry
marks that the link forces on it whatever its code has earned.

A hardened build's packaging/program-objects.json (packaging/CMakeLists.txt
writes it) lists the program's own objects and those of the project's
libraries that it links, the hardening's compile flags, the build's compile
commands and its toolchain's readelf. Each object's compile command must
carry every one of the flags. Where they include -fcf-protection (amd64) the
object's GNU property note must name IBT and SHSTK, and where they include
-mbranch-protection=standard (arm64) BTI and PAC: a linker keeps a mark in
the program only if every object has it, and on amd64 the program's link
forces the marks, which therefore only every object can justify.
Usage: check-objects.py BUILD_DIR"""

import json
import os
import shlex
import subprocess
import sys

# The compile flag, the property that readelf --notes shows for it, and the
# features that the property must name.
PROPERTIES = [
    ("-fcf-protection", "x86 feature:", {"IBT", "SHSTK"}),
    ("-mbranch-protection=standard", "AArch64 feature:", {"BTI", "PAC"}),
]
# readelf's words as the C locale has them, whatever the caller's language,
# as scripts/lib/c-locale.sh gives the shell scripts.
os.environ["LC_ALL"] = "C.UTF-8"
os.environ.pop("LANGUAGE", None)


def compile_commands(path):
    """Each object's compile command as a list of words, by the object's path
    (the word after -o: CMake's entries before 3.20 have no "output")."""
    with open(path, encoding="utf-8") as file:
        entries = json.load(file)
    commands = {}
    for entry in entries:
        words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        output = entry.get("output") or words[words.index("-o") + 1]
        commands[os.path.normpath(os.path.join(entry["directory"], output))] = words
    return commands


def features(readelf, obj, property_name):
    """The features that the object's property note names for the property."""
    notes = subprocess.run([readelf, "--notes", "--wide", obj], capture_output=True,
                           text=True, check=True).stdout
    for line in notes.splitlines():
        if property_name in line:
            return {name.strip() for name in line.split(property_name, 1)[1].split(",")}
    return set()


def failures(program):
    objects = [os.path.normpath(obj) for obj in program["objects"]]
    if not objects:
        yield "the build lists no object of the program"
    flags = program["flags"]
    commands = compile_commands(program["compile_commands"])
    top = os.path.dirname(program["compile_commands"])
    for obj in objects:
        name = os.path.relpath(obj, top)
        if obj not in commands:
            yield f"{name}: no compile command for it in {program['compile_commands']}"
            continue
        missing = [flag for flag in flags if flag not in commands[obj]]
        if missing:
            yield f"{name}: compiled without {' '.join(missing)}"
        for flag, property_name, wanted in PROPERTIES:
            if flag in flags:
                found = features(program["readelf"], obj, property_name)
                if not wanted <= found:
                    yield (f"{name}: its property note names {property_name} "
                           f"{', '.join(sorted(found)) or 'nothing'}, not {', '.join(sorted(wanted))}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("Usage: ")[1])
    listing = os.path.join(sys.argv[1], "packaging", "program-objects.json")
    if not os.path.exists(listing):
        sys.exit(f"FAIL: no {listing}: the build is not a hardened one (VELMORA_HARDENING)")
    with open(listing, encoding="utf-8") as file:
        program = json.load(file)
    found = list(failures(program))
    for failure in found:
        print("FAIL:", failure)
    if found:
        sys.exit(1)
    print(f"{len(program['objects'])} objects of the program, each built with "
          f"{' '.join(program['flags'])}")


if __name__ == "__main__":
    main()

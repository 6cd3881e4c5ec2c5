#!/usr/bin/env bash
# A newcomer's machine: the README's commands in a clean Debian 12 system,
# made afresh for the run, as root (tests/newcomer/newcomer.sh):
# scripts/run.sh first in a fresh clone, until its window is shown on an X
# server (320 x 320, its title "Velmora", a screenshot kept in
# build-newcomer-debian12/velmora.png), then scripts/test.sh in the same
# system, every test, with nothing of the caller's environment (a plain
# PATH, a fresh empty home, no display, a session bus address where no bus
# is), after which that home may hold caches, nothing else. Whatever the
# lists of scripts/lib/debian-packages.sh miss, or the suite would borrow
# from the caller's session, fails here. Its language is Turkish
# (LC_ALL=tr_TR.UTF-8), whose case mapping of "i" differs from the C
# locale's: CI's stages each run in a language of their own
# (docs/ci.md).
# Usage: ci/00-newcomer-debian12.sh   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
exec tests/newcomer/newcomer.sh bookworm build-newcomer-debian12 LC_ALL=tr_TR.UTF-8

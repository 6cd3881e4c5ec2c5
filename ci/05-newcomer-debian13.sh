#!/usr/bin/env bash
# A newcomer's machine on Debian 13: the README's commands in a clean Debian
# 13 (trixie) system, made afresh for the run, as velmora-dev, a user who
# may run any command through sudo (tests/newcomer/newcomer.sh):
# scripts/run.sh first in a fresh clone, until its window is shown on an X
# server (320 x 320, its title "Velmora", a screenshot kept in
# build-debian13/velmora.png), then scripts/test.sh in the same system,
# every test, Orca's included, with nothing of the caller's environment but
# the language (a plain PATH, an empty home, no display, a session bus
# address where no bus is), after which that home may hold caches, nothing
# else. Its language is Greek (LANG=el_GR.UTF-8, LANGUAGE=el): CI's stages
# each run in a language of their own (docs/ci.md).
# Usage: ci/05-newcomer-debian13.sh   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
exec tests/newcomer/newcomer.sh --user trixie build-debian13 LANG=el_GR.UTF-8 LANGUAGE=el

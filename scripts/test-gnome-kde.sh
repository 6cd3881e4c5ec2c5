#!/usr/bin/env bash
# The program under GNOME's and KDE's window managers, mutter and KWin, on
# X11 and Wayland: installs their packages (about 44 MB), builds Velmora and
# its tests in build/ and runs the tests labelled gnome-kde, which the
# README's test command leaves out. The program is built as that command
# builds it, with the hardening of its package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build test gnome-kde
cmake -S . -B build -DVELMORA_BUILD_TESTS=ON -DVELMORA_HARDENING=ON
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2 -L gnome-kde

#!/usr/bin/env bash
# Runs a command as root in a clean Debian 13 system made for this run alone:
# scripts/lib/in-debian.sh for trixie, which says what the system holds.
# Usage: scripts/lib/in-debian13.sh [--build BUILD_DIR] COMMAND [ARG...]   (as root)
set -euo pipefail
exec "$(dirname "$0")/in-debian.sh" trixie "$@"

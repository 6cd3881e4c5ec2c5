#!/usr/bin/env bash
# The Debian package: built and checked (packaging/build-deb.sh, into build/),
# then installed on this machine, started from its menu entry and purged
# again (tests/packaging/test-installed-deb.sh, which refuses where that would
# change anything else on the machine).
# Usage: ci/60-deb-package.sh   (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
packaging/build-deb.sh
tests/packaging/test-installed-deb.sh

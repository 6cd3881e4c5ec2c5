#!/bin/sh
# Makes ready what the web tests run with: their JavaScript tools from npm,
# as package-lock.json pins them (npm ci, again whenever the lock changes),
# and the site they test, which scripts/build-web.sh builds. npm keeps its
# cache and logs with the user's other caches, not in ~/.npm.
# Usage: tests/web/setup.sh SITE_DIRECTORY
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$1/index.html" ]; then
  echo "No site in $1: scripts/build-web.sh builds it" >&2
  exit 1
fi
installed="$here/node_modules/.velmora-package-lock.json"
if ! cmp -s "$here/package-lock.json" "$installed"; then
  (cd "$here" && npm ci --no-audit --no-fund --no-update-notifier \
                        --cache "${XDG_CACHE_HOME:-$HOME/.cache}/npm")
  cp "$here/package-lock.json" "$installed"
fi

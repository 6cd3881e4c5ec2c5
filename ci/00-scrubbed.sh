#!/usr/bin/env bash
# The README's test command as a newcomer's machine runs it: an environment
# with nothing but a plain PATH, a fresh empty home, no display and a session
# bus address where no bus is. Whatever the suite would borrow from the
# caller's session fails here. Afterwards the home may hold caches, nothing
# else. Its one setting is the language, Turkish (LC_ALL=tr_TR.UTF-8), whose
# case mapping of "i" differs from the C locale's: CI's stages each run in a
# language of their own (docs/ci.md). CI's first stage: the run
# of the test command that the others come after.
# Usage: ci/00-scrubbed.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/lib/install-deps.sh locales
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" LC_ALL=tr_TR.UTF-8 \
       DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus-here" \
       scripts/test.sh
left=$(cd "$home" && find . -mindepth 1 -maxdepth 1 ! -name .cache)
if [ -n "$left" ]; then
  echo "The tests left this in their home, besides .cache:" >&2
  echo "$left" >&2
  exit 1
fi
echo "The suite passed in a scrubbed environment and left only caches in its home."

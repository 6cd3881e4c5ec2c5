#!/usr/bin/env bash
# A newcomer's machine: the README's two commands in a clean Debian system
# of RELEASE (bookworm, trixie) made afresh for the run
# (scripts/lib/in-debian.sh), as a person meets them there. In the system
# (tests/newcomer/in-system.sh) the person installs what getting the source
# takes (git, ca-certificates, sudo) and has the machine speak its language
# (NAME=VALUE settings: LC_ALL=tr_TR.UTF-8, or LANG=... LANGUAGE=...), clones
# this checkout's last commit and runs scripts/run.sh first, on an X server
# that this script starts here (Xvfb, which the system reaches by its
# abstract socket, with a cookie), until the window is shown: found on the
# X server by its title "Velmora", 320 x 320 by the X server's geometry, a
# screenshot kept in OUTDIR/velmora.png. Then the program is ended and
# scripts/test.sh runs in the same system and clone, with nothing of the
# caller's environment (a plain PATH, an empty home, no display, a session
# bus address where no bus is) but the language; the home must then hold
# nothing but caches. As root, or with --user as velmora-dev, a user who may
# run any command through sudo without a password, through which the
# README's commands install for a user other than root. OUTDIR holds the run's files
# (the clone's bundle, the X server's, the screenshot) and starts empty.
# Usage: tests/newcomer/newcomer.sh [--user] RELEASE OUTDIR NAME=VALUE...   (as root)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/session/wait-until.sh"
as=root
[ "${1:-}" != --user ] || { as=velmora-dev; shift; }
[ $# -ge 3 ] || { echo "Usage: tests/newcomer/newcomer.sh [--user] RELEASE OUTDIR NAME=VALUE..." >&2; exit 2; }
release=$1 out=$(realpath -m "$2")
shift 2
[ "$(id -u)" -eq 0 ] || { echo "newcomer.sh must run as root (it makes systems)" >&2; exit 1; }
# The X server and the tools that look at it, on this machine.
"$root/scripts/lib/install-deps.sh" debian13 deb-test
. "$root/scripts/lib/c-locale.sh"

rm -rf "$out"
mkdir -p "$out"
git -C "$root" bundle create -q "$out/velmora.bundle" HEAD
touch "$out/Xauthority"
xauth -q -f "$out/Xauthority" nmerge - \
  <<<"ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31  0010 $(mcookie)"
chmod 644 "$out/Xauthority"
Xvfb -displayfd 3 -auth "$out/Xauthority" -screen 0 1280x1024x24 -nolisten tcp \
  3>"$out/display" 2>"$out/Xvfb.log" &
xvfb=$!
system=""
# shellcheck disable=SC2317  # run by the trap
finish() {
  [ -z "$system" ] || kill "$system" 2>/dev/null || true
  [ -z "$system" ] || wait "$system" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
wait_until 100 Xvfb test -s "$out/display"
display=:$(head -n 1 "$out/display")
x() { env DISPLAY="$display" XAUTHORITY="$out/Xauthority" "$@"; }

start=$SECONDS
"$root/scripts/lib/in-debian.sh" "$release" --build "$out" \
  tests/newcomer/in-system.sh "$as" "$display" "$@" </dev/null &
system=$!

# The window, once run.sh has installed, built and started the program; an
# hour at most.
window=""
while [ -z "$window" ] && kill -0 "$system" 2>/dev/null && [ $((SECONDS - start)) -lt 3600 ]; do
  sleep 2
  window=$(x xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) || true
done
fail=0
if [ -n "$window" ]; then
  # Given a moment to take its size and draw itself.
  sleep 2
  geometry=$(x xwininfo -id "$window" | sed -n 's/^ *\(Width\|Height\): //p' | paste -sd x)
  title=$(x xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = //p')
  x import -window "$window" "$out/velmora.png"
  echo "=== the window after $((SECONDS - start)) s: $geometry, title $title; screenshot $out/velmora.png"
  [ "$geometry" = 320x320 ] || { echo "FAIL: the window is $geometry, not 320x320"; fail=1; }
  [ "$title" = '"Velmora"' ] || { echo "FAIL: the window's title is $title, not \"Velmora\""; fail=1; }
  touch "$out/shown"
else
  echo "FAIL: scripts/run.sh showed no window \"Velmora\" on $display"
  fail=1
  kill "$system" 2>/dev/null || true
fi
status=0
wait "$system" || status=$?
system=""
echo "=== the newcomer's $release system: status $status, $((SECONDS - start)) s"
[ "$status" -eq 0 ] && [ "$fail" -eq 0 ]

#!/usr/bin/env bash
# The newcomer in a clean Debian system, run as root by
# tests/newcomer/newcomer.sh through scripts/lib/in-debian.sh, which mounts
# the run's folder as build/ of the source tree here. As a person sets up
# such a machine: git, ca-certificates and sudo installed, and the
# machine's language, its locale generated as a Debian installed in that
# language has it; for a user (AS other than root) the account, an
# administrator of the machine as the first user of a Debian installation
# is (sudo for any command; here without a password, as nobody types one).
# Then as that person,
# with a login's environment in that language: a clone of the run's bundle
# in the home, scripts/run.sh on DISPLAY until newcomer.sh has seen the
# window (build/shown), then scripts/test.sh with nothing of that
# environment but the language: a plain PATH, an empty home, no display,
# and a session bus address where no bus is. That home must be left with
# nothing but caches.
# Usage: tests/newcomer/in-system.sh AS DISPLAY NAME=VALUE...
set -euo pipefail
as=$1 display=$2
shift 2
language=("$@")
out=$PWD/build

export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends git ca-certificates sudo locales >/dev/null
locale=$(printf '%s\n' "${language[@]}" | sed -n 's/^\(LC_ALL\|LANG\)=//p' | head -n 1)
echo "$locale ${locale#*.}" >/etc/locale.gen
locale-gen >/dev/null

if [ "$as" = root ]; then
  home=/root path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  person=(env -i)
else
  useradd --create-home --shell /bin/bash "$as"
  rule=/etc/sudoers.d/newcomer
  echo "$as ALL=(ALL:ALL) NOPASSWD:SETENV: ALL" >"$rule"
  chmod 440 "$rule"
  visudo -cqf "$rule"
  home=$(getent passwd "$as" | cut -d: -f6) path=/usr/local/bin:/usr/bin:/bin
  person=(setpriv --reuid="$as" --regid="$as" --init-groups env -i)
fi
login=(HOME="$home" USER="$as" LOGNAME="$as" SHELL=/bin/bash PATH="$path" "${language[@]}")
clone=$home/velmora
"${person[@]}" "${login[@]}" git -c advice.detachedHead=false clone -q "$out/velmora.bundle" "$clone"

echo "=== scripts/run.sh as $as in ${language[*]}"
start=$SECONDS
"${person[@]}" "${login[@]}" DISPLAY="$display" XAUTHORITY="$out/Xauthority" \
  "$clone/scripts/run.sh" </dev/null &
program=$!
until [ -e "$out/shown" ]; do
  if ! kill -0 "$program" 2>/dev/null; then
    status=0
    wait "$program" || status=$?
    echo "FAIL: scripts/run.sh ended with status $status before its window was seen"
    exit 1
  fi
  sleep 1
done
kill "$program"
wait "$program" || true
echo "=== scripts/run.sh showed the window after $((SECONDS - start)) s"

echo "=== scripts/test.sh as $as, scrubbed, in ${language[*]}"
start=$SECONDS
scrubbed=$("${person[@]}" mktemp -d)
"${person[@]}" PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$scrubbed" "${language[@]}" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$scrubbed/no-bus-here" "$clone/scripts/test.sh" </dev/null
echo "=== scripts/test.sh passed in $((SECONDS - start)) s"
left=$(cd "$scrubbed" && find . -mindepth 1 -maxdepth 1 ! -name .cache)
if [ -n "$left" ]; then
  echo "The tests left this in their home, besides .cache:" >&2
  echo "$left" >&2
  exit 1
fi
echo "The suite passed in a scrubbed environment and left only caches in its home."

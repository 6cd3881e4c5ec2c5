#!/bin/sh
# Runs a command in a private desktop session that lives as long as the
# command: its own home and settings directories, its own runtime and
# temporary directories and its own D-Bus session bus. Window managers,
# compositors and settings daemons find everything they look for there, and
# nothing of the caller's session, bus or home is read or written. Caches are
# the one thing shared: XDG_CACHE_HOME stays the caller's, so that fonts and
# the Windows toolkit's Wine prefix are not made again for every test.
# VELMORA_SESSION is set inside to the session's directory; a wrapper that
# finds it set runs its command in the session it is already in. Temporary
# files go there too (TMPDIR), so that no test meets another's, or another
# user's, at a fixed name. Whatever still runs in the session when the
# command ends, the services that its bus started among them, ends with it.
# The session speaks the C locale's language, the words of the tests' checks
# (Orca's speech, the toolkit's own texts), whatever the caller's desktop
# speaks.
set -eu
[ -z "${VELMORA_SESSION:-}" ] || exec "$@"
. "$(dirname "$0")/wait-until.sh"
. "$(dirname "$0")/session-processes.sh"
. "$(dirname "$0")/../../scripts/lib/c-locale.sh"

: "${XDG_CACHE_HOME:=${HOME:-/nonexistent}/.cache}"
session=$(mktemp -d "${TMPDIR:-/tmp}/velmora-session.XXXXXX")
chmod 700 "$session"
mkdir -m 700 "$session/home" "$session/config" "$session/data" "$session/state" \
             "$session/runtime" "$session/tmp"
bus=""
# Services that the bus started (xfconfd) save their settings as it goes
# away: the directory is removed once they and the rest of the session's
# processes have ended. The command's status is the wrapper's, whatever the
# clean-up meets.
end_session() {
  [ -z "$bus" ] || { kill $bus 2>/dev/null; wait $bus 2>/dev/null; } || true
  end_processes_with "VELMORA_SESSION=$session"
  rm -rf "$session" 2>/dev/null || echo "with-session.sh: $session is still in use" >&2
}
trap 'status=$?; end_session; exit $status' EXIT
trap 'exit 1' HUP INT TERM

export VELMORA_SESSION="$session" HOME="$session/home" XDG_CACHE_HOME TMPDIR="$session/tmp"
# Python compiles the tests' own modules into nothing in the source tree.
export PYTHONDONTWRITEBYTECODE=1
export XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data"
export XDG_STATE_HOME="$session/state" XDG_RUNTIME_DIR="$session/runtime"
unset DBUS_SESSION_BUS_PID AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER

# The session bus, on a socket in the runtime directory, as a desktop
# session's login manager would give it.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
            --print-address=3 3>"$session/bus-address" &
bus=$!
wait_until 100 "the session bus" test -s "$session/bus-address"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$session/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$@"

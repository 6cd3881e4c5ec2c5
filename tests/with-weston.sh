#!/bin/sh
# Runs a command as a client of a private Wayland compositor (weston) that
# lives as long as the command, in a private desktop session (with-session.sh)
# unless it already runs in one. The program then talks Wayland only: no X
# display is left in its environment.
#   VELMORA_WESTON_BACKEND  weston's back end: headless-backend.so (the
#                           default), or x11-backend.so inside with-xvfb.sh,
#                           which gives the compositor a keyboard and a pointer
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_SESSION:-}" ] || exec "$here/with-session.sh" "$0" "$@"
log="$VELMORA_SESSION/weston.log"
weston --backend="${VELMORA_WESTON_BACKEND:-headless-backend.so}" --socket=velmora --idle-time=0 \
       >"$log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null' EXIT
i=0
until [ -S "$XDG_RUNTIME_DIR/velmora" ]; do
  i=$((i + 1))
  [ $i -le 100 ] || { cat "$log" >&2; echo "weston did not start" >&2; exit 1; }
  sleep 0.1
done
export WAYLAND_DISPLAY=velmora GDK_BACKEND=wayland NO_AT_BRIDGE=1
unset DISPLAY
"$@"

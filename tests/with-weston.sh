#!/bin/sh
# Runs a command as a client of a private Wayland compositor (weston) that
# lives as long as the command. The program then talks Wayland only: no X
# display is left in its environment.
#   VELMORA_WESTON_BACKEND  weston's back end: headless-backend.so (the
#                           default), or x11-backend.so inside with-xvfb.sh,
#                           which gives the compositor a keyboard and a pointer
set -eu
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
weston --backend="${VELMORA_WESTON_BACKEND:-headless-backend.so}" --socket=velmora --idle-time=0 \
       >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$runtime"' EXIT
i=0
until [ -S "$runtime/velmora" ]; do
  i=$((i + 1))
  [ $i -le 100 ] || { cat "$runtime/weston.log" >&2; echo "weston did not start" >&2; exit 1; }
  sleep 0.1
done
export WAYLAND_DISPLAY=velmora GDK_BACKEND=wayland NO_AT_BRIDGE=1
unset DISPLAY
"$@"

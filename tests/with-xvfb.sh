#!/bin/sh
# Runs a command inside a private X server that lives as long as the command.
# VELMORA_XVFB is set inside, so that a script can tell it already runs there.
set -eu
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
i=0
until [ -s "$displayfile" ]; do
  i=$((i + 1))
  [ $i -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(head -n 1 "$displayfile")
# X11 only, and no accessibility bus: the tests need neither.
export DISPLAY GDK_BACKEND=x11 NO_AT_BRIDGE=1 VELMORA_XVFB=1
unset WAYLAND_DISPLAY
"$@"

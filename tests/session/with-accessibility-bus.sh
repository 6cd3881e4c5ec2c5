#!/bin/sh
# Runs a command where programs publish their accessible tree as they do for a
# screen reader: inside a private X server and desktop session (with-xvfb.sh),
# whose session bus gets an accessibility bus (AT-SPI) of its own, with GTK's
# bridge to that bus switched on.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_XVFB:-}" ] || exec "$here/with-xvfb.sh" "$0" "$@"
unset NO_AT_BRIDGE
/usr/libexec/at-spi-bus-launcher --launch-immediately &
launcher=$!
trap 'kill $launcher 2>/dev/null || true; wait $launcher 2>/dev/null || true' EXIT
gdbus wait --session --timeout 10 org.a11y.Bus
"$@"

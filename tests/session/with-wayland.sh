#!/bin/sh
# Runs a command as a client of a private Wayland compositor that lives as
# long as the command, in a private desktop session (with-session.sh) unless
# it already runs in one. The program then talks Wayland only: no X display
# is left in its environment.
#   VELMORA_COMPOSITOR      weston (the default), mutter (GNOME's, headless
#                           with one virtual monitor) or kwin (KDE's, on its
#                           virtual back end), each with its settings in the
#                           session's private config directory
#   VELMORA_WESTON_BACKEND  weston's back end: headless-backend.so (the
#                           default), or x11-backend.so inside with-xvfb.sh,
#                           which gives the compositor a keyboard and a pointer
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_SESSION:-}" ] || exec "$here/with-session.sh" "$0" "$@"
. "$here/wait-until.sh"
compositor=${VELMORA_COMPOSITOR:-weston}
log="$VELMORA_SESSION/$compositor.log"
case $compositor in
  weston)
    weston --backend="${VELMORA_WESTON_BACKEND:-headless-backend.so}" --socket=velmora \
           --idle-time=0 >"$log" 2>&1 &
    ;;
  mutter)
    mutter --wayland --headless --no-x11 --wayland-display=velmora \
           --virtual-monitor 1280x1024 >"$log" 2>&1 &
    ;;
  kwin)
    # Debian's kwin_wayland carries a file capability (cap_sys_resource),
    # and where the process may not gain it, in a container, exec fails. A
    # copy has none; it keeps the name, by which Qt finds its platform plugin.
    mkdir -p "$VELMORA_SESSION/kwin"
    cp /usr/bin/kwin_wayland "$VELMORA_SESSION/kwin/kwin_wayland"
    "$VELMORA_SESSION/kwin/kwin_wayland" --virtual --width 1280 --height 1024 --socket velmora \
        --no-lockscreen --no-global-shortcuts --no-kactivities >"$log" 2>&1 &
    ;;
  *) echo "unknown compositor: $compositor" >&2; exit 2 ;;
esac
server=$!
# The compositor's own status on being stopped is not the command's (KWin's is 15).
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
wait_until 150 "$compositor" test -S "$XDG_RUNTIME_DIR/velmora" || { cat "$log" >&2; exit 1; }
export WAYLAND_DISPLAY=velmora GDK_BACKEND=wayland NO_AT_BRIDGE=1
unset DISPLAY
"$@"

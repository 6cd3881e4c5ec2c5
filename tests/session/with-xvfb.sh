#!/bin/sh
# Runs a command inside a private X server that lives as long as the command,
# in a private desktop session (with-session.sh) unless it already runs in one.
# VELMORA_XVFB is set inside, so that a script can tell it already runs there.
#
# Two settings make it a desktop rather than a bare X server:
#   VELMORA_XFT_DPI=144   the font resolution (the X resource Xft.dpi) that
#                         large-text settings give
#   VELMORA_WM=openbox    a window manager, started and waited for: openbox,
#                         fluxbox, icewm, xfwm4, metacity, mutter (GNOME's)
#                         or kwin_x11 (KDE's)
# The server is started with -noreset: it would forget its resources when the
# last client disconnects. And with -r, without autorepeat: on a busy machine
# (an emulated test most of all) a synthetic key press may wait longer than
# the repeat delay for its release, and the server would type it again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_SESSION:-}" ] || exec "$here/with-session.sh" "$0" "$@"
. "$here/wait-until.sh"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -r 3>"$displayfile" 2>/dev/null &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
wait_until 100 Xvfb test -s "$displayfile"
DISPLAY=:$(head -n 1 "$displayfile")
# X11 only, and no accessibility bus: the tests need neither.
export DISPLAY GDK_BACKEND=x11 NO_AT_BRIDGE=1 VELMORA_XVFB=1
unset WAYLAND_DISPLAY

if [ -n "${VELMORA_XFT_DPI:-}" ]; then
  echo "Xft.dpi: $VELMORA_XFT_DPI" | xrdb -merge
fi
if [ -n "${VELMORA_WM:-}" ]; then
  case $VELMORA_WM in
    xfwm4) xfwm4 --compositor=off >/dev/null 2>&1 & ;;
    metacity) metacity --replace >/dev/null 2>&1 & ;;
    mutter) mutter --x11 --replace >/dev/null 2>&1 & ;;
    # KWin asks the session bus to start its shortcut service, which needs
    # the display.
    kwin_x11) dbus-update-activation-environment DISPLAY
              kwin_x11 --replace >/dev/null 2>&1 & ;;
    *) "$VELMORA_WM" >/dev/null 2>&1 & ;;
  esac
  wm=$!
  # A window manager that follows the desktop conventions announces itself
  # on the root window; then it manages windows.
  announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until 100 "$VELMORA_WM" announced
  sleep 0.5
fi
"$@"

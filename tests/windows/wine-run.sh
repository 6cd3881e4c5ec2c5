#!/usr/bin/env bash
# Runs a Windows program under Wine in Velmora's private, 64-bit Wine prefix:
#   wine-run.sh --init            makes the prefix once (wineboot -i) and waits
#   wine-run.sh --stop            ends whatever still runs in the prefix, so that
#                                 the next program starts a fresh Wine session
#                                 (bound to the current DISPLAY)
#   wine-run.sh PROGRAM [ARG...]  runs PROGRAM, waits for Wine to settle, and
#                                 exits with PROGRAM's status
# The prefix lives in ${VELMORA_WINEPREFIX:-~/.cache/velmora/wine-<version>},
# outside the build tree, so it is made once per machine. Nothing asks
# questions: no Gecko or Mono installers, no debug output.
set -euo pipefail
. "$(dirname "$0")/../../scripts/lib/say-failure.sh"

cache=${VELMORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora}
wine_version=$(wine --version 2>/dev/null | awk '{print $1; exit}')
export WINEPREFIX=${VELMORA_WINEPREFIX:-$cache/${wine_version:-wine}}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No browser engine or .NET: their installers would ask on first start.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

init_prefix() {
  [ -e "$WINEPREFIX/.velmora-complete" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 8>"$WINEPREFIX.lock"
  flock 8
  [ -e "$WINEPREFIX/.velmora-complete" ] && return 0
  rm -rf "$WINEPREFIX"
  echo "wine-run: making the Wine prefix $WINEPREFIX" >&2
  # Without a display Wine still makes the prefix; its window-less warnings
  # go to the log.
  wineboot -i >"$WINEPREFIX.log" 2>&1 </dev/null || { cat "$WINEPREFIX.log" >&2; return 1; }
  wineserver -w
  touch "$WINEPREFIX/.velmora-complete"
}

if [ "${1:-}" = "--init" ]; then
  init_prefix
  exit 0
fi
if [ "${1:-}" = "--stop" ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  exit 0
fi
[ $# -ge 1 ] || { echo "usage: $0 --init | --stop | PROGRAM [ARG...]" >&2; exit 2; }
init_prefix
status=0
wine "$@" </dev/null || status=$?
wineserver -w
exit $status

#!/bin/sh
# Runs a command while the screen reader Orca listens to the private
# accessibility bus (with-accessibility-bus.sh), speaking through
# speech-dispatcher and espeak-ng to ALSA's null device. Orca writes its debug
# log, one line at a time, to the file named by VELMORA_ORCA_LOG; what it
# speaks shows there as "SPEECH OUTPUT:" lines. The command starts once Orca
# has said that it is on.
#
# Orca refuses to start while another Orca of the same user runs, and looks
# for one by name among all processes (and with --replace would end it): it
# runs in a PID namespace of its own, where it sees no process of the user's
# own desktop, and which takes speech-dispatcher, started by Orca, down with
# it. A user other than root needs a user namespace for that (root needs
# none, and in a chroot may not make one); it maps the user to itself, so
# that Orca gives the accessibility bus the credentials the bus sees (mapped
# to root, Orca could not register there).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VELMORA_ORCA_LOG:-}" ] ||
  VELMORA_ORCA_LOG=starting exec "$here/with-accessibility-bus.sh" "$0" "$@"
: "${VELMORA_SESSION:?runs inside tests/session/with-session.sh}"
VELMORA_ORCA_LOG=$VELMORA_SESSION/orca-debug.log
export VELMORA_ORCA_LOG

# The system's configuration of speech-dispatcher, but sound goes to ALSA's
# null device: there is no sound server to speak to.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
Include "/etc/speech-dispatcher/speechd.conf"
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
# Orca reads its settings, and orca-customizations.py, from here. Without the
# customization its log is written in blocks of some kilobytes.
mkdir -p "$XDG_DATA_HOME/orca"
cat >"$XDG_DATA_HOME/orca/orca-customizations.py" <<'PY'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
PY

namespace="--pid --fork --mount-proc --kill-child"
[ "$(id -u)" -eq 0 ] || namespace="--user --map-current-user $namespace"
: >"$VELMORA_ORCA_LOG"
unshare $namespace orca --debug --debug-file "$VELMORA_ORCA_LOG" >"$VELMORA_SESSION/orca.out" 2>&1 &
orca=$!
trap 'kill -KILL $orca 2>/dev/null || true; wait $orca 2>/dev/null || true' EXIT
i=0
until grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$VELMORA_ORCA_LOG"; do
  i=$((i + 1))
  if [ $i -gt 300 ] || ! kill -0 $orca 2>/dev/null; then
    echo "Orca did not start:" >&2
    cat "$VELMORA_SESSION/orca.out" >&2
    exit 1
  fi
  sleep 0.1
done
"$@"

# Sourced by the wrappers: wait_until TRIES WHAT COMMAND [ARG...] runs COMMAND
# every tenth of a second until it succeeds; after TRIES tries it says that
# WHAT did not start and fails.
wait_until() {
  tries=$1 what=$2
  shift 2
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -le "$tries" ] || { echo "$what did not start" >&2; return 1; }
    sleep 0.1
  done
}

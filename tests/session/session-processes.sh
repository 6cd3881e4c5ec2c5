# Sourced by with-session.sh and ci/45-lived-in.sh: a desktop
# session's processes are those whose environment holds the session's own
# NAME=VALUE, which they inherit from the session's scripts and from its bus,
# however they detach.
#   processes_with NAME=VALUE      prints their process ids, but for the
#                                  caller's and the scan's own
#   end_processes_with NAME=VALUE  gives them a second to end by themselves
#                                  (as the session's bus goes away, services
#                                  save their settings), then ends them
processes_with() (
  unset "${1%%=*}"
  grep -lsxzF "$1" /proc/[0-9]*/environ |
    sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' | grep -vx "$$" || true
)
end_processes_with() {
  for signal in "" TERM KILL; do
    [ -z "$signal" ] || kill -s $signal $(processes_with "$1") 2>/dev/null || true
    for try in 1 2 3 4 5 6 7 8 9 10; do
      [ -n "$(processes_with "$1")" ] || return 0
      sleep 0.1
    done
  done
}

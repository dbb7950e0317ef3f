#!/usr/bin/env bash
# The game ends as Quit ends it on SIGTERM, SIGHUP and SIGINT: exit status 0, not a death by the
# signal. The game runs on the offscreen platform with folders of its own.
#   quit-on-signal.sh GAME
set -euo pipefail
set -m  # background jobs of a script ignore SIGINT otherwise, and the game leaves it ignored
game=$1
work=$(mktemp -d /tmp/quorix-signal-XXXXXX)
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for signal in TERM HUP INT; do
  mkdir -p "$work/$signal/run" && chmod 700 "$work/$signal/run"
  env -i PATH=/usr/bin:/bin HOME="$work/$signal" XDG_CONFIG_HOME="$work/$signal/config" \
    XDG_DATA_HOME="$work/$signal/data" XDG_RUNTIME_DIR="$work/$signal/run" QT_QPA_PLATFORM=offscreen \
    "$game" >"$work/$signal/log" 2>&1 &
  pid=$!
  number=$(kill -l "$signal")
  # Sent once the game catches it: until then the signal would end it the default way.
  caught=""
  for _ in $(seq 400); do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$mask" ] && (((16#$mask >> (number - 1)) & 1)); then caught=yes; break; fi
    sleep 0.05
  done
  [ -n "$caught" ] || { echo "quit-on-signal: the game never caught SIG$signal" >&2; cat "$work/$signal/log" >&2; exit 1; }
  kill "-$signal" "$pid"
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { echo "quit-on-signal: SIG$signal did not end the game" >&2; exit 1; }
  status=0
  wait "$pid" || status=$?
  pid=""
  if [ "$status" -ne 0 ]; then
    echo "quit-on-signal: SIG$signal ended the game with status $status, not 0" >&2
    cat "$work/$signal/log" >&2
    exit 1
  fi
done
echo "quit-on-signal: SIGTERM, SIGHUP and SIGINT end the game with status 0"

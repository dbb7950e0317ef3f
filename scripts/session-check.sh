#!/usr/bin/env bash
# The game under the end of a desktop session, installed from a finished build folder (build/ by
# default) into a staging folder and run with fresh per-user folders:
#  - under a session manager (build/bin/test-session-manager, the protocol of X session managers):
#    a checkpoint saves the settings and the game plays on; a logout that is cancelled leaves it
#    playing; the logout that goes through ends it with status 0, the settings saved;
#  - when the X server dies while the name dialog of a new Hall of Fame entry is open: the entry
#    is kept with the name typed so far, and the game type chosen in Game Options is kept too.
#
#   scripts/session-check.sh [BUILD_DIR]
# Needs Xvfb and xdotool.
set -euo pipefail
source "$(dirname "$0")/x-play.sh"
cd "$(dirname "$0")/.."
build=${1:-build}
manager="$build/bin/test-session-manager"
[ -x "$manager" ] || { echo "session-check: no $manager (libsm-dev is needed to build it)" >&2; exit 1; }

work=$(mktemp -d /tmp/quorix-session-XXXXXX)
xvfb_pid="" game_pid="" manager_pid=""
cleanup() {
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "session-check: $*" >&2
  [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" >&2
  exit 1
}
settle() { sleep 0.3; }

cmake --install "$build" --prefix "$work/stage" >/dev/null
game="$work/stage/bin/quorix"
packtool="$work/stage/bin/quorix-pack"

# Fresh per-user folders for one run: sets home, config and data.
fresh_player() {
  home="$work/$1/home" config="$work/$1/config" data="$work/$1/data"
  mkdir -p "$home" "$config" "$data"
}
player_env() {
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" \
    XDG_CACHE_HOME="$home/.cache" DISPLAY="$DISPLAY" LANG=C.UTF-8 "$@"
}
setting() { sed -n "s/^$1=//p" "$config/Quorix/Quorix.conf" 2>/dev/null; }

start_display

echo "== under a session manager"
fresh_player session
coproc SM { player_env "$manager" -- "$game" 2>"$work/game.log"; }
manager_pid=$SM_PID
ask() {
  local answer
  echo "$1" >&"${SM[1]}"
  read -r -t 30 answer <&"${SM[0]}" || fail "the session manager did not answer '$1'"
  echo "$answer"
}
game_pid=$(ask pid)
[ "$(ask wait-registered)" = registered ] || fail "the game never registered with the session manager"
intro=$(wait_window '^Quorix$')
settle
keys "$intro" key alt+p
wait_gone '^Quorix$' "$intro"
board=$(wait_window '^Quorix$' "$intro")
settle
keys "$board" key ctrl+Next
settle
playing() {
  sleep 0.5
  kill -0 "$game_pid" 2>/dev/null || fail "$1 ended the game"
  xdotool search --onlyvisible --name '^Quorix$' 2>/dev/null | grep -qx "$board" || fail "$1 closed the game window"
}

[ "$(ask checkpoint)" = "saved 1" ] || fail "the game did not answer the checkpoint with a save"
playing "a checkpoint"
[ "$(setting LastPuzzle)" = 1 ] || fail "the checkpoint left LastPuzzle at '$(setting LastPuzzle)', not 1"
[ "$(ask complete)" = completed ]
# The game still answers the player after the checkpoint.
keys "$board" key ctrl+Next
settle
[ "$(setting LastPuzzle)" = 2 ] || fail "the next puzzle after the checkpoint was not saved"

[ "$(ask logout)" = "saved 1" ] || fail "the game did not answer the logout with a save"
[ "$(ask cancel)" = cancelled ]
playing "a cancelled logout"

[ "$(ask logout)" = "saved 1" ] || fail "the game did not answer the second logout with a save"
ended=$(ask die)
game_pid=""
[ "$ended" = "exited 0" ] || fail "the end of the session ended the game with '$ended', not status 0"
[ "$(setting LastPuzzle)" = 2 ] || fail "the logout lost the puzzle"
exec {SM[1]}>&-
wait "$manager_pid" || true
manager_pid=""
echo "session-check: a checkpoint and a cancelled logout keep the game playing; the logout ends it with status 0"

echo "== the X server dies while a Hall of Fame name is being typed"
fresh_player display-gone
player_env "$game" >"$work/game.log" 2>&1 &
game_pid=$!
intro=$(wait_window '^Quorix$')
settle
keys "$intro" key alt+p
wait_gone '^Quorix$' "$intro"
board=$(wait_window '^Quorix$' "$intro")
settle
# Game Options: "All letters hidden", the first game type, where the window shows it.
keys "$board" key alt+o
options=$(wait_window '^Game Options$')
settle
xdotool mousemove --window "$options" 190 52 click 1
settle
keys "$options" key alt+o
wait_gone '^Game Options$' "$options"
[ "$(setting Options)" = hn ] || fail "the game type chosen in Game Options was not saved at once: '$(setting Options)'"
# The first puzzle of the first pack, solved by typed guesses.
record=$("$packtool" decode "$work/stage/share/quorix/PuzzlePack01.dat" | sed -n 2p | tr -d '\r')
IFS=',' read -r -a entries <<<"${record:2}"
last=$((${#entries[@]} - 1))
for ((line = 1; line < last; line++)); do
  keys "$board" type --delay 30 "${entries[$line]:1}"
  keys "$board" key alt+g
  settle
done
ask_name=$(wait_window '^Hall of Fame$')
keys "$ask_name" type --delay 30 "Half Typed"
settle
{ kill -KILL "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true
xvfb_pid=""
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end with the X server"
wait "$game_pid" || true
game_pid=""
scores="$data/Quorix/TopScores.ini"
tr -d '\r' <"$scores" 2>/dev/null | grep -qx '[0-9]*~Half Typed' || fail "the entry whose name was being typed is lost: $(cat "$scores" 2>/dev/null || echo 'no Hall of Fame file')"
[ "$(setting Options)" = hn ] || fail "the game type is lost"
echo "session-check: the entry and the game type outlive the X server"

#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ (shown in the README and named in the metainfo) as a
# player sees the game: it is built, installed into a scratch folder and played there under a
# virtual display with a fresh home, the shipped packs only and a player's name in the Hall of
# Fame, so no file of the player's own is touched and no test pack shows.
#
#   scripts/screenshots.sh [FOLDER]     (default: docs/screenshots)
#
# Pictures: intro, puzzle (Hidden, a guess half typed), fame, options (Scrambled chosen),
# scrambled (a letter placed, with its underline), relation-marks (--relation-marks).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/x-play.sh
out=$(mkdir -p "${1:-docs/screenshots}" && cd "${1:-docs/screenshots}" && pwd)
scripts/install-deps.sh --shots
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIX_GUI=ON >/dev/null
cmake --build build
work=$(mktemp -d /tmp/quorix-shots-XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "screenshots: $*" >&2
  [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" >&2
  exit 1
}
cmake --install build --prefix "$work/prefix" >/dev/null
game="$work/prefix/bin/quorix" packtool="$work/prefix/bin/quorix-pack"
[ -x "$work/prefix/games/quorix" ] && game="$work/prefix/games/quorix"

# A display of its own, on the first free number; no window manager, so that each picture is the
# window's client alone.
start_display

home="$work/home"
mkdir -p "$home"
# `play CONFIG ARGS...`: the game with its settings in CONFIG; the Hall of Fame is shared.
play() {
  local config=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$work/cache" DISPLAY="$DISPLAY" LANG=C.UTF-8 "$game" "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
}
settle() { sleep 0.4; }
shot() { import -window "$1" "$out/$2.png"; }
quit() {
  keys "$1" key alt+q
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=""
}
# The letter button of a letter: 20 px wide from 24 px, 312 px down (its place in the window).
letter_x() { printf '%d' $((24 + 20 * ($(printf '%d' "'$1") - 97) + 10)); }

# The first puzzle of the first pack with a line left after the second one, and a second line
# of five letters or more: guessing it, or placing one of its letters, leaves the puzzle in play
# (a solved puzzle would ask for a name). Both games start on it.
pack1=$("$packtool" decode "$work/prefix/share/quorix/PuzzlePack01.dat" | tr -d '\r')
shown=$(awk -F, 'NR > 1 && substr($0, 1, 2) + 0 >= 4 && length($2) >= 6 { print NR - 2; exit }' <<<"$pack1")
[ -n "$shown" ] || fail "no puzzle of four lines with a long second line in the first pack"
record=$(sed -n "$((shown + 2))p" <<<"$pack1")
for config in config1 config2; do
  mkdir -p "$work/$config/Quorix"
  printf '[Quorix]\r\nLastPuzzle=%s\r\n' "$shown" >"$work/$config/Quorix/Quorix.conf"
done
IFS=',' read -r -a entries <<<"${record:2}"
[ "${#entries[@]}" -ge 3 ] || fail "cannot read the puzzle: $record"
last=$((${#entries[@]} - 1))
second=${entries[1]:1}

play "$work/config1"
intro=$(wait_window '^Quorix$')
settle
shot "$intro" intro
keys "$intro" key alt+p
wait_gone '^Quorix$' "$intro"
board=$(wait_window '^Quorix$' "$intro")
settle
keys "$board" type --delay 30 "${second:0:$(((${#second} + 1) / 2))}"
settle
shot "$board" puzzle
keys "$board" key ctrl+a BackSpace
for ((line = 1; line < last; line++)); do
  keys "$board" type --delay 20 "${entries[$line]:1}"
  keys "$board" key alt+g
  settle
done
ask=$(wait_window '^Hall of Fame$')
keys "$ask" type --delay 30 "Marisol"
keys "$ask" key Return
fame=$(wait_window '^Top-Ten Scores')
settle
shot "$fame" fame
keys "$fame" key alt+r
wait_gone '^Top-Ten Scores' "$fame"

# Scrambled, chosen in Game Options: the current puzzle starts again in it.
keys "$board" key alt+o
options=$(wait_window '^Game Options$')
settle
xdotool mousemove --window "$options" 190 99 click 1
settle
shot "$options" options
keys "$options" key alt+o
wait_gone '^Game Options$' "$options"
settle
# The first letter of the second line moves into its places, underlined.
xdotool mousemove --window "$board" "$(letter_x "${second:0:1}")" 328 click 1
settle
shot "$board" scrambled
quit "$board"

# The relation marks, in Hidden with the second line guessed.
play "$work/config2" --relation-marks
intro=$(wait_window '^Quorix$')
settle
keys "$intro" key alt+p
wait_gone '^Quorix$' "$intro"
board=$(wait_window '^Quorix$' "$intro")
settle
keys "$board" type --delay 20 "$second"
keys "$board" key alt+g
settle
shot "$board" relation-marks
quit "$board"
ls "$out"

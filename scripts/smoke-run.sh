#!/usr/bin/env bash
# Plays one short game of an installed Quorix under a virtual display, as a new player would:
# a fresh home and fresh XDG folders, a pack of the player's own in the per-user data folder.
# The game solves the first puzzle of PuzzlePack01.dat by typed guesses, enters the Hall of Fame,
# switches to the player's pack in Game Options and quits through Quit (or, with --by-signal, is
# sent SIGTERM while its Help window is open, as a logout would end it). Then it checks that the
# game ended with status 0 and that the Hall of Fame and the settings landed in the per-user places
# and nothing in the install tree.
#
#   scripts/smoke-run.sh PREFIX [--by-signal]
#
# PREFIX is where the game is installed (bin/quorix, or games/quorix as Debian keeps it, with
# bin/quorix-pack and share/quorix/). The README's pictures come from scripts/screenshots.sh, a player's game.
# Needs Xvfb and xdotool.
set -euo pipefail
source "$(dirname "$0")/x-play.sh"

prefix=$(cd "$1" && pwd)
shift
by_signal=""
while [ $# -gt 0 ]; do
  case $1 in
    --by-signal) by_signal=yes; shift ;;
    *) echo "smoke-run: unknown option $1" >&2; exit 2 ;;
  esac
done
programs="$prefix/bin"
[ -x "$prefix/games/quorix" ] && programs="$prefix/games"
game="$programs/quorix"
packtool="$prefix/bin/quorix-pack"  # a tool, not a game: in bin/ under every prefix
[ -x "$game" ] || { echo "smoke-run: no game at $game" >&2; exit 1; }

work=$(mktemp -d /tmp/quorix-smoke-XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "smoke-run: $*" >&2
  # A picture of the screen as the failure found it, when asked for.
  if [ -n "${QUORIX_SMOKE_FAILSHOT:-}" ] && [ -n "${DISPLAY:-}" ]; then import -window root "$QUORIX_SMOKE_FAILSHOT" || true; fi
  [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log" >&2
  exit 1
}

home="$work/home" config="$work/config" data="$work/data"
mkdir -p "$home" "$config" "$data/Quorix"
# The player's own pack, which must sort last in Game Options.
printf '%s\n' "Quorix v1.2 Puzzle File" "03Swarm,Stoasty,Acold," "03Sfast,Squick,Aslow," >"$work/mine.txt"
"$packtool" encode "$work/mine.txt" "$data/Quorix/PuzzlePackZZ.dat"

# The install tree must not change while the game runs.
find "$programs" "$prefix/share/quorix" -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N >"$work/tree.before"

# A display of its own, on the first free number, so that parallel runs never meet.
start_display

env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$data" \
  XDG_CACHE_HOME="$work/cache" DISPLAY="$DISPLAY" LANG=C.UTF-8 \
  "$game" >"$work/game.log" 2>&1 &
game_pid=$!

settle() { sleep 0.3; }

intro=$(wait_window '^Quorix$')
settle
keys "$intro" key alt+p
wait_gone '^Quorix$' "$intro"

board=$(wait_window '^Quorix$' "$intro")
settle
# The first record of the first pack: two digits, then each line as a relation letter, its
# text and a comma. Every line between the top and the bottom one is guessed in turn.
record=$("$packtool" decode "$prefix/share/quorix/PuzzlePack01.dat" | sed -n 2p | tr -d '\r')
IFS=',' read -r -a entries <<<"${record:2}"
[ "${#entries[@]}" -ge 3 ] || fail "cannot read the first puzzle: $record"
last=$((${#entries[@]} - 1))
for ((line = 1; line < last; line++)); do
  answer=${entries[$line]:1}
  if [ "$line" -eq 1 ]; then
    keys "$board" type --delay 30 "${answer:0:$(((${#answer} + 1) / 2))}"
    settle
    keys "$board" key ctrl+a BackSpace
  fi
  keys "$board" type --delay 30 "$answer"
  keys "$board" key alt+g
  settle
done

ask=$(wait_window '^Hall of Fame$')
keys "$ask" type --delay 30 "Smoke Tester"
keys "$ask" key Return
fame=$(wait_window '^Top-Ten Scores')
settle
keys "$fame" key alt+r
wait_gone '^Top-Ten Scores' "$fame"

keys "$board" key alt+o
options=$(wait_window '^Game Options$')
settle
# Into the pack list (its place in the window), then its last entry: the player's pack.
xdotool mousemove --window "$options" 60 40 click 1
keys "$options" key End
settle
keys "$options" key alt+o
wait_gone '^Game Options$' "$options"

ending=Quit
if [ -n "$by_signal" ]; then
  ending="SIGTERM with Help open"
  # A modal window holds the game inside its own loop: the end must reach past it.
  keys "$board" key alt+h
  wait_window '^Help$' >/dev/null
  kill -TERM "$game_pid"
else
  keys "$board" key alt+q
fi
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end"; fi
wait "$game_pid" || fail "the game ended with status $?"
game_pid=""

# Where everything landed.
scores="$data/Quorix/TopScores.ini"
[ -f "$scores" ] || fail "no Hall of Fame in the per-user data folder"
grep -q '~Smoke Tester' "$scores" || fail "the Hall of Fame does not hold the new entry"
settings="$config/Quorix/Quorix.conf"
[ -f "$settings" ] || fail "no settings in the per-user configuration folder"
grep -qx 'PuzzlePack=PuzzlePackZZ.dat' "$settings" || fail "the player's pack was not chosen in Game Options"
found=$(find "$work" "$prefix" -name TopScores.ini | grep -vx "$scores" || true)
[ -z "$found" ] || fail "a Hall of Fame elsewhere: $found"
find "$programs" "$prefix/share/quorix" -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N >"$work/tree.after"
diff "$work/tree.before" "$work/tree.after" >&2 || fail "the install tree changed"
echo "smoke-run: the game installed in $prefix played, saved in the per-user folders and ended by $ending"

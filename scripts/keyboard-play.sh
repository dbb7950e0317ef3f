#!/usr/bin/env bash
# Plays a line of a shipped puzzle from the keyboard only, the keys going through a real X server
# (xdotool), and counts the key presses it took; the game is watched over an accessibility bus.
#
#   scripts/keyboard-play.sh [BUILD_DIR] [row|walk] [PUZZLE] [OPTIONS] [MAX_PRESSES]
#
# row (the default) presses each letter by its key in the letter row; walk Tabs along the letter
# buttons to each letter and presses Space, the only way without the row; dialogs plays no line but
# checks the keys and what is said beside the letters (tests/atspi/dialog_keys.py). PUZZLE (default 2)
# counts from 1 in PuzzlePack01.dat; its first hidden line is played. OPTIONS is the game type as
# the settings keep it: hy (the default: Hidden, a few letters shown), hn (all hidden) or sn
# (Scrambled). With MAX_PRESSES the run fails when the line takes more. QUORIX_DISPLAY=N uses
# display :N instead of the first free one.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mode=${2:-row}
puzzle=${3:-2}
options=${4:-hy}
limit=${5:-}

if [ -z "${QUORIX_KEYBOARD_SESSION:-}" ]; then
  QUORIX_KEYBOARD_SESSION=1 exec dbus-run-session -- "$0" "$build" "$mode" "$puzzle" "$options" "$limit"
fi

work=$(mktemp -d /tmp/quorix-keys-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${QUORIX_DISPLAY:-}" ]; then
  Xvfb ":$QUORIX_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$QUORIX_DISPLAY"
else
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "keyboard-play: the X server did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n 1 "$work/display")"
fi
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager gives the new windows the focus, as on a desktop; xdotool types into it.
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# A window mapped before the window manager runs is never given the focus.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done

# The answer of the puzzle's first hidden line (its second), from the pack's plain text.
record=$(sed -n "$((puzzle + 1))p" packs/PuzzlePack01.txt | tr -d '\r')
IFS=',' read -r -a entries <<<"${record:2}"
answer=${entries[1]:1}
[ -n "$answer" ] || { echo "keyboard-play: no puzzle $puzzle in packs/PuzzlePack01.txt" >&2; exit 1; }

# A program folder, a home and settings of its own: nothing lands in the build tree or the user's
# settings, and the game starts on the pack's first puzzle in the game type asked for.
mkdir -p "$work/game" "$work/home" "$work/config/Quorix" "$work/data"
printf '[Quorix]\nOptions=%s\n' "$options" >"$work/config/Quorix/Quorix.conf"
cp "$build/bin/quorix" "$build"/bin/PuzzlePack*.dat "$work/game/"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$work/game/quorix" >"$work/game.log" 2>&1 &
pids+=($!)

# Debian's own Python: pyatspi is a Debian package, not one of a virtual environment.
if [ "$mode" = dialogs ]; then
  check=(tests/atspi/dialog_keys.py)
else
  check=(tests/atspi/keyboard_play.py "$mode" "$puzzle" "$answer" $limit)
fi
if ! /usr/bin/python3 "${check[@]}"; then
  echo "--- game output" >&2
  cat "$work/game.log" >&2
  exit 1
fi

#!/usr/bin/env bash
# Plays a letter of the game over a real accessibility bus, as a screen reader's user would, and
# checks that the announcement of what it did is heard. Runs the game from the given build
# folder (default: build) on an X server of its own, inside a D-Bus session of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ -z "${QUORIX_ATSPI_SESSION:-}" ]; then
  QUORIX_ATSPI_SESSION=1 exec dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The X server picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "atspi-check: the X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# A program folder and settings of its own: nothing the game writes lands in the build tree or
# in the user's settings.
mkdir -p "$work/game" "$work/config"
cp "$build/bin/quorix" "$build"/bin/PuzzlePack*.dat "$work/game/"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$work/game/quorix" >"$work/game.log" 2>&1 &
pids+=($!)

# Debian's own Python: pyatspi is a Debian package, not one of a virtual environment.
if ! /usr/bin/python3 tests/atspi/letter_heard.py; then
  echo "--- game output" >&2
  cat "$work/game.log" >&2
  exit 1
fi

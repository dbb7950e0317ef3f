#!/usr/bin/env bash
# Runs the game once natively on Wayland: a headless weston of its own (its own runtime folder
# and socket), no X display to fall back on, Qt choosing its platform as in a Wayland session.
# Over the accessibility bus every window is opened and must stand at its fixed size; the
# protocol the game spoke must name the desktop entry's app id and give every window equal
# minimum and maximum sizes; Quit must end it with status 0. Then, the compositor killed while a
# Hall of Fame name is being typed, the entry must be kept with the name typed so far.
#   scripts/wayland-check.sh [BUILD_DIR]
# Needs weston, qt6-wayland, dbus and python3-pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=example.brindlewick.Quorix

if [ -z "${QUORIX_WAYLAND_SESSION:-}" ]; then
  QUORIX_WAYLAND_SESSION=1 exec dbus-run-session -- "$0" "$build"
fi

work=$(mktemp -d /tmp/quorix-wayland-XXXXXX)
weston_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "wayland-check: $*" >&2
  [ -f "$work/game.log" ] && grep -v '^\[' "$work/game.log" | sed 's/^/  game: /' >&2
  exit 1
}

mkdir -m 700 "$work/run"
socket="quorix-$$"
XDG_RUNTIME_DIR="$work/run" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  --log="$work/weston.log" &
weston_pid=$!
for _ in $(seq 100); do [ -S "$work/run/$socket" ] && break; sleep 0.05; done
[ -S "$work/run/$socket" ] || fail "weston did not start: $(tail -n 5 "$work/weston.log")"

# A headless weston has no seat, and Qt's Wayland text input then fails on a null input device as
# soon as a focused text field draws its cursor: the game runs without an input method, as it
# would with any compositor that has a keyboard.
export QT_IM_MODULE=none

# A program folder and per-user folders of its own, as atspi-check.sh has them.
mkdir -p "$work/game" "$work/config" "$work/data"
cp "$build/bin/quorix" "$build"/bin/PuzzlePack*.dat "$work/game/"
env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=client \
  "$work/game/quorix" >"$work/game.log" 2>&1 &
game_pid=$!

# Debian's own Python: pyatspi is a Debian package, not one of a virtual environment.
/usr/bin/python3 tests/atspi/wayland_windows.py || fail "the windows over the accessibility bus"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "Quit ended the game with status $status"

grep -q "set_app_id(\"$id\")" "$work/game.log" || fail "the game never gave the app id $id"
# Every toplevel's last minimum and maximum size, which a fixed window gives alike.
sizes=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_\(min\|max\)_size(\([0-9]*\), \([0-9]*\)).*/\1 \2 \3x\4/p' "$work/game.log")
[ -n "$sizes" ] || fail "the game gave no window a size"
unfixed=$(awk '{ last[$1 " " $2] = $3; seen[$1] = 1 }
               END { for (w in seen) if (last[w " min"] != last[w " max"] || last[w " min"] == "0x0")
                       print w ": " last[w " min"] " to " last[w " max"] }' <<<"$sizes")
[ -z "$unfixed" ] || fail "windows that the compositor may resize: $unfixed"
echo "wayland-check: on Wayland the game names $id, every window keeps its fixed size, and Quit ends it"

# The compositor dies while a Hall of Fame name is being typed: Qt's Wayland plugin leaves at once,
# and the entry must be kept with the name typed so far.
rm -rf "$work/config" "$work/data" "$work/game/TopScores.ini"
mkdir -p "$work/config" "$work/data"
env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/run" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$work/game/quorix" >"$work/game.log" 2>&1 &
game_pid=$!
record=$("$build/bin/quorix-pack" decode "$work/game/PuzzlePack01.dat" | sed -n 2p | tr -d '\r')
IFS=',' read -r -a entries <<<"${record:2}"
answers=()
for ((line = 1; line < ${#entries[@]} - 1; line++)); do answers+=("${entries[$line]:1}"); done
/usr/bin/python3 tests/atspi/wayland_name_typed.py "$work/typed" "${answers[@]}" || fail "the name dialog over the accessibility bus"
kill -KILL "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
weston_pid=""
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end with the compositor"
wait "$game_pid" || true
game_pid=""
scores="$work/game/TopScores.ini"  # a program folder of its own keeps the table beside the game
tr -d '\r' <"$scores" 2>/dev/null | grep -qx '[0-9]*~Half Typed' ||
  fail "the entry whose name was being typed is lost with the compositor: $(cat "$scores" 2>/dev/null || echo 'no Hall of Fame file')"
echo "wayland-check: the entry whose name was being typed outlives the compositor"

#!/usr/bin/env bash
# Runs the game once natively on Wayland: a headless weston of its own (its own runtime folder
# and socket), no X display to fall back on, Qt choosing its platform as in a Wayland session.
# Over the accessibility bus every window is opened and must stand at its fixed size; the
# protocol the game spoke must name the desktop entry's app id and give every window equal
# minimum and maximum sizes; Quit must end it with status 0.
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

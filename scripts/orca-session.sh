#!/usr/bin/env bash
# Plays the game from the keyboard with a real screen reader listening, and checks what it said.
#
# Everything runs in a world of its own: an X server (with a window manager, so that windows are
# activated and focused as on a desktop), a D-Bus session with its accessibility bus, a speech
# server speaking through espeak-ng into ALSA's null device, the screen reader, and the game in a
# program folder and settings of its own. Keys go in through xdotool; the screen reader's debug log
# is read back for its "SPEECH OUTPUT" lines (tests/atspi/orca_session.py), which are printed.
#
# Usage: scripts/orca-session.sh [BUILD] [TRANSCRIPT]
#   BUILD       the build folder (default: build)
#   TRANSCRIPT  where to keep the spoken lines (default: only printed)
# QUORIX_X_DISPLAY pins the X display number; otherwise the X server picks a free one.
# The whole session is bounded (QUORIX_ORCA_TIMEOUT, default 420 seconds), and each wait in it too.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
transcript=${2:-}
[ -z "$transcript" ] || transcript=$(realpath -m "$transcript")

if [ -z "${QUORIX_ORCA_SESSION:-}" ]; then
  # No terminal and no input: nothing in the session may wait for either.
  QUORIX_ORCA_SESSION=1 exec timeout -k 10 "${QUORIX_ORCA_TIMEOUT:-420}" \
    dbus-run-session -- "$0" "$build" "$transcript" </dev/null
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${QUORIX_ORCA_KEEP:-}" ]; then echo "orca-session: kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
show_logs() {
  for log in game orca-stderr speechd openbox; do
    [ -s "$work/$log.log" ] || continue
    echo "--- $log (last lines)" >&2
    tail -n 40 "$work/$log.log" >&2
  done
}

mkdir -p "$work/speechd-logs" "$work/runtime" "$work/config" "$work/data" "$work/cache" "$work/game" "$work/orca" "$work/speechd/modules"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" HOME="$work"
# Preferences the screen reader and the toolkits write go nowhere lasting.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=0 GTK_A11Y=atspi

if [ -n "${QUORIX_X_DISPLAY:-}" ]; then
  Xvfb ":$QUORIX_X_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  echo "$QUORIX_X_DISPLAY" >"$work/display"
else
  # The X server picks a free display itself and writes its number.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
fi
for _ in $(seq 100); do [ -s "$work/display" ] && xdpyinfo -display ":$(head -n 1 "$work/display")" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
xdpyinfo >/dev/null 2>&1 || { echo "orca-session: the X server did not start" >&2; exit 1; }

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

# The speech server: espeak-ng as its only voice, its sound into ALSA's null device, so that the
# session needs no sound card and makes no sound.
cp /etc/speech-dispatcher/modules/espeak-ng.conf "$work/speechd/modules/"
cat >"$work/speechd/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
LogLevel 2
EOF
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"
speech-dispatcher --run-single -t 0 -C "$work/speechd" -S "$work/speechd.sock" -L "$work/speechd-logs" \
  >"$work/speechd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/speechd.sock" ] && break; sleep 0.1; done
[ -S "$work/speechd.sock" ] || { echo "orca-session: the speech server did not start" >&2; show_logs; exit 1; }

# The screen reader goes through a small launcher (see tests/atspi/orca_launch.py for why): the
# stock one refuses to run beside another screen reader of the same user and buffers its log.
touch "$work/orca.log"
/usr/bin/python3 tests/atspi/orca_launch.py "$work/orca.log" "$work/orca" >"$work/orca-stderr.log" 2>&1 &
pids+=($!)

# A pack of its own, so that the script knows the answers whatever the shipped packs become.
mkdir -p "$work/gameconfig/Quorix"
# All letters hidden: no starter letters drawn at random, so the script knows which letter does what.
printf '[Quorix]\nOptions=hn\n' >"$work/gameconfig/Quorix/Quorix.conf"
cp "$build/bin/quorix" "$work/game/"
printf '%s\n' "Quorix v1.2 Puzzle File" "03Snew,Aold,Ayoung," "04Shire,Afire,Ssack,Splunder," \
  "03Sdark,Alight,Aheavy," >"$work/pack.txt"
"$build/bin/quorix-pack" encode "$work/pack.txt" "$work/game/PuzzlePack01.dat" >/dev/null
export QUORIX_GAME="$work/game/quorix" QUORIX_GAME_LOG="$work/game.log" QUORIX_GAME_CONFIG="$work/gameconfig"

# Debian's own Python: pyatspi and the speech client are Debian packages.
if ! /usr/bin/python3 tests/atspi/orca_session.py "$work/orca.log" "$transcript"; then
  show_logs
  exit 1
fi

# Sourced by the scripts that play the game under a virtual display (smoke-run.sh, screenshots.sh):
# a display of its own and the few moves a player makes with xdotool. The sourcing script defines
# fail(), keeps its scratch folder in $work and the game's process in $game_pid.

# Starts Xvfb on the first free display number, so that parallel runs never meet, and exports
# DISPLAY once the server answers. Sets xvfb_pid.
start_display() {
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")"
  # The number is told as soon as the server listens; the first client waits until it answers.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
}

# The visible window of that title that is not one of the given ids, once it shows.
wait_window() {
  local title=$1 not=${2:-none} id
  for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -vx "$not" | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return; fi
    sleep 0.05
  done
  fail "no window '$title'"
}

wait_gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$2" || return 0
    sleep 0.05
  done
  fail "the window '$1' did not close"
}

# Keys go to the window that has the focus; there is no window manager to give it.
keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window"
  xdotool "$@"
}

# A virtual X server of the test's own, for the window and xterm tests.
# Sourced by a test that has set $test_name and defines a function fail.
# It makes the test's temporary directory $work; at exit the one client the
# test runs at a time ($client_pid) and the server are ended and $work is
# removed.
xvfb_pid=""
xvfb_watch_pid=""
client_pid=""
work=$(mktemp -d -t "kurvex-$test_name.XXXXXX")

cleanup() {
  set +e
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null
  stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb with a screen of WIDTHxHEIGHTx24 ($1) on the display number it
# picks itself (-displayfd), with an authorisation cookie, and exports
# DISPLAY and XAUTHORITY for it. No Wayland display is passed on.
start_xvfb() {
  export XAUTHORITY="$work/xauthority"
  touch "$XAUTHORITY"
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server reads its cookie from the file as it starts (under any
  # display name); clients find it under the display it then picks.
  xauth -q -f "$XAUTHORITY" add ":0" MIT-MAGIC-COOKIE-1 "$cookie"
  # -noreset: the server must not restart between one client and the next.
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset -auth "$XAUTHORITY" \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Should the test be killed, the server goes with it.
  (while kill -0 $$ 2>/dev/null; do sleep 1; done; kill "$xvfb_pid" 2>/dev/null) >/dev/null 2>&1 &
  xvfb_watch_pid=$!
  for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.1; done
  local display
  display=$(tr -d '\n' <"$work/display")
  [ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$display"
  xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool getdisplaygeometry >/dev/null || fail "the X server does not answer: $(cat "$work/xvfb.log")"
  unset WAYLAND_DISPLAY
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xvfb_watch_pid" ] && kill "$xvfb_watch_pid" 2>/dev/null
  return 0
}

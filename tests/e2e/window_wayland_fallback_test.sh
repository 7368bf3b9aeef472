#!/usr/bin/env bash
# KURVEX where WAYLAND_DISPLAY names no usable compositor (and there is no X
# display): no socket, a socket of something that is not a compositor (one
# that never answers, one that hangs up), a compositor without a seat
# (weston's headless backend). Each time the program goes on to the
# terminal, under tmux, and without a terminal it gives the one-line "no
# screen" message and exit code 1: it neither crashes inside SDL nor hangs.
# Usage: window_wayland_fallback_test.sh KURVEX-BINARY SOURCE-DIR
set -euo pipefail

kurvex=$(realpath "$1")
test_name=wayland-fallback
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/stderr-* "$work/weston.log"; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}
# shellcheck source=wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh" tmux python3 setpriv
server="kurvex-wlfb-$$-$RANDOM"
fake_pids=()
fallback_cleanup() {
  set +e
  tmux -L "$server" kill-server 2>/dev/null
  for p in "${fake_pids[@]}"; do kill "$p" 2>/dev/null; done
  wayland_cleanup
}
trap fallback_cleanup EXIT

# A socket in the runtime directory served by a stand-in that is no
# compositor: `silent` accepts and never answers, `hangup` closes at once.
fake_socket() {
  python3 - "$xdg/$1" "$2" <<'PY' &
import os, socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
while True:
    c, _ = s.accept()
    if sys.argv[2] == "hangup":
        c.close()
    else:
        held.append(c)
PY
  fake_pids+=($!)
  for _ in $(seq 50); do [ -S "$xdg/$1" ] && return 0; sleep 0.1; done
  fail "the stand-in socket $1 did not appear"
}

pane() { tmux -L "$server" capture-pane -p -t "$1"; }

# KURVEX with WAYLAND_DISPLAY=$2 (case $1), once without a terminal and once
# in a tmux pane.
falls_back() {
  local name=$1 display=$2 code start end
  mkdir -p "$work/$name"
  set +e
  start=$(date +%s%N)
  (cd "$work/$name" && env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$xdg" WAYLAND_DISPLAY="$display" LC_ALL=C.UTF-8 \
    timeout 20 "$kurvex" </dev/null >"$work/stdout-$name" 2>"$work/stderr-$name")
  code=$?
  end=$(date +%s%N)
  set -e
  [ "$code" = 1 ] || fail "$name without a terminal: exit code $code, expected 1"
  [ "$(wc -l <"$work/stderr-$name")" = 1 ] && grep -q "ingen skærm at køre på" "$work/stderr-$name" ||
    fail "$name without a terminal: not the one-line message: $(cat "$work/stderr-$name")"
  echo "$name: no screen after $(((end - start) / 1000000)) ms"

  tmux -L "$server" -u -f /dev/null new-session -d -s "$name" -x 100 -y 30 -c "$work/$name" \
    "env -i PATH=/usr/bin:/bin TERM=xterm-256color LC_ALL=C.UTF-8 XDG_RUNTIME_DIR='$xdg' WAYLAND_DISPLAY='$display' '$kurvex' 2>'$work/stderr-tty-$name'; echo \"exit \$?\"; sleep 60"
  for _ in $(seq 100); do pane "$name" | grep -q "Velkommen til KURVEX" && break; sleep 0.1; done
  pane "$name" | grep -q "Velkommen til KURVEX" || fail "$name: the terminal does not show the welcome screen: $(pane "$name")"
  tmux -L "$server" send-keys -t "$name" C-c
  for _ in $(seq 100); do pane "$name" | grep -q "^exit " && break; sleep 0.1; done
  pane "$name" | grep -q "^exit 0" || fail "$name: Ctrl+C in the terminal did not end the program with 0: $(pane "$name")"
  [ ! -s "$work/stderr-tty-$name" ] || fail "$name in the terminal wrote: $(cat "$work/stderr-tty-$name")"
}

falls_back no-socket "no-such-display"
fake_socket silent-socket silent
falls_back silent-socket silent-socket
fake_socket hangup-socket hangup
falls_back hangup-socket hangup-socket
if command -v weston >/dev/null; then
  start_weston
  falls_back no-seat "$wayland_display"
else
  echo "weston is not installed: the compositor without a seat is not tried"
fi

echo "window fallbacks on Wayland: all checks passed"

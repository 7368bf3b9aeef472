#!/usr/bin/env bash
# KURVEX in a real xterm on a virtual X server, driven with xdotool as a
# user types and read back from screenshots (ImageMagick's import): with
# sixels (xterm -ti vt340) the drawing is the graphics surface pixel for
# pixel at a whole factor, or reduced where the window is too small, with
# no line lost and every label whole; without sixels it is braille; the text screen
# reads in every cell at least as well as brown on light grey. The xterm's
# background is black, so the picture's white shows where it lies.
# Usage: terminal_xterm_test.sh KURVEX SOURCE-DIR
# With KURVEX_KEEP_SHOTS=DIR the last screenshot of each check is kept there.
set -euo pipefail

kurvex=$(realpath "$1")
shot_tool="$(realpath "$2")/tests/e2e/terminal_shot.py"
golden="$(realpath "$2")/tests/session/golden/x_sin_x.png"
test_name=xterm
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- A virtual X server of its own ------------------------------------------
start_xvfb 1920x1200x24
unset COLORTERM VTE_VERSION KONSOLE_VERSION

# Starts KURVEX from a shell in a new xterm (its options in "$@") in a fresh
# directory $1; the program itself gets no X display, so it uses the terminal.
start_xterm() {
  local name=$1
  shift
  mkdir "$work/$name"
  xterm "$@" -fa 'DejaVu Sans Mono:antialias=false' -fs 10 -bg black -fg white -e sh -c \
    "cd '$work/$name' && env -u DISPLAY '$kurvex'; echo \$? > rc; sleep 600" &
  client_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --pid "$client_pid" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "$name: no xterm window"
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$wid" 50 50
}

stop_xterm() {
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
}

shot() { import -window "$wid" -depth 8 "ppm:$work/$1.ppm"; }

# Takes screenshots until `terminal_shot.py ARGS` (SHOT standing for the
# latest one) holds, for at most 15 seconds.
await() {
  local what=$1
  shift
  for _ in $(seq 60); do
    shot now
    if python3 "$shot_tool" "${@/#SHOT/$work/now.ppm}" >"$work/why" 2>&1; then
      cat "$work/why"
      [ -n "${KURVEX_KEEP_SHOTS:-}" ] && cp "$work/now.ppm" "$KURVEX_KEEP_SHOTS/$what.ppm"
      return 0
    fi
    sleep 0.25
  done
  [ -n "${KURVEX_KEEP_SHOTS:-}" ] && cp "$work/now.ppm" "$KURVEX_KEEP_SHOTS/$what.ppm"
  fail "never saw $what: $(cat "$work/why")"
}

# The user's road to the drawing of X*SIN(X) over 0 .. 10.
draw() {
  sleep 1  # the welcome screen
  xdotool key space
  sleep 0.5
  xdotool type --delay 30 'x*sin(x)'
  xdotool key Return Return Return Return
  sleep 0.5
  xdotool key ctrl+End
}

# Ends the program on the drawing with S; its exit code must be 0.
end_with_s() {
  xdotool type S
  for _ in $(seq 50); do [ -s "$work/$1/rc" ] && break; sleep 0.1; done
  [ "$(cat "$work/$1/rc" 2>/dev/null)" = 0 ] || fail "$1: exit code $(cat "$work/$1/rc" 2>/dev/null)"
  stop_xterm
}

# Cells of 8 x 17 pixels: 100 x 32 leaves 800 x 527 above the last row.
start_xterm sixels -ti vt340 -geometry 100x32
# The welcome screen's cursor, in the terminal's own colour, stands in cell 1,25.
await "text-screen-with-sixels" text SHOT 2.20 1,25
draw
await "sixels-at-factor-1" image SHOT "$golden" 1
xdotool key F1
await "text-screen-after-the-drawing" text SHOT
xdotool key Return Return Return Return
sleep 0.5
xdotool key Return
await "sixels-again" image SHOT "$golden" 1
end_with_s sixels

# Room for twice the size, but xterm takes sixel images of at most 1000 x
# 1000 unless told otherwise: the program asks and keeps to it.
start_xterm limited -ti vt340 -geometry 164x60
draw
await "sixels-within-the-terminals-limit" image SHOT "$golden" 1
end_with_s limited
start_xterm twice -ti vt340 -geometry 164x60 -xrm 'XTerm*maxGraphicSize: 2000x2000'
draw
await "sixels-at-factor-2" image SHOT "$golden" 2
end_with_s twice

# Too little room for 640 x 480 (80 x 25 cells: 640 x 408 above the last row):
# reduced, with every text whole, each digit as the drawing's texts say.
(cd "$work" && "$kurvex" -o plot.svg 'X*SIN(X)' 0 10) || fail "no SVG of the drawing"
start_xterm reduced -ti vt340 -geometry 80x25
draw
await "sixels-reduced" reduced SHOT "$golden" "$work/plot.svg"
python3 "$shot_tool" labels "$work/now.ppm" "$golden" "$work/plot.svg" || fail "the reduced drawing's texts"
end_with_s reduced

# No sixels: braille symbols.
start_xterm symbols -geometry 100x32
await "text-screen-without-sixels" text SHOT 2.20 1,25
draw
await "braille-drawing" symbols SHOT
end_with_s symbols
echo "ok"

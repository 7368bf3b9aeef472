#!/usr/bin/env bash
# KURVEX in its window on a virtual X server, driven as a user drives it:
# keys typed with the pointer on the window (there is no window manager to
# give it the focus) and screenshots read back cell by cell and pixel by
# pixel. Usage: window_session_test.sh KURVEX-BINARY SOURCE-DIR
set -euo pipefail

kurvex=$(realpath "$1")
shot_tool="$(realpath "$2")/tests/e2e/window_shot.py"
# The graphics surface of the same drawing, as the session tests keep it.
golden_x_sin_x="$(realpath "$2")/tests/session/golden/x_sin_x.png"
font="$(dirname "$kurvex")/generated/font_8x16.cpp"
test_name=window
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/stderr-*; do [ -s "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

shot() { xwd -silent -id "$wid" -out "$work/$1.xwd"; }
check() { python3 "$shot_tool" "$@"; }

# Takes screenshots until `window_shot.py ARGS` (SHOT standing for the
# latest screenshot) holds, for at most 10 seconds.
await() {
  local what=$1
  shift
  local args
  for _ in $(seq 40); do
    shot now
    args=("${@/#SHOT/$work/now.xwd}")
    if check "${args[@]}" 2>"$work/why"; then return 0; fi
    sleep 0.25
  done
  cat "$work/why" >&2
  check text "$work/now.xwd" "$font" >&2 || true
  fail "never saw $what"
}

# --- A virtual X server of its own ------------------------------------------
start_xvfb 1280x1024x24

# Starts KURVEX in a fresh directory (name $1) and waits for its window.
start_kurvex() {
  mkdir "$work/$1"
  (cd "$work/$1" && exec "$kurvex" </dev/null >"$work/stdout-$1" 2>"$work/stderr-$1") &
  client_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name '^KURVEX$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no KURVEX window appeared"
  xdotool mousemove --window "$wid" 40 40
}

# Waits for KURVEX to end and checks its exit code.
expect_exit() {
  local code
  for _ in $(seq 100); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$client_pid" 2>/dev/null && fail "KURVEX did not end after $1"
  set +e
  wait "$client_pid"
  code=$?
  set -e
  client_pid=""
  [ "$code" = "$2" ] || fail "exit code $code after $1, expected $2"
  [ -z "$(xdotool search --name '^KURVEX$' 2>/dev/null)" ] || fail "the window stayed after $1"
}

# The frame's double lines and the Danish letters are glyphs of the font.
check glyphs "$font" 186 187 188 200 201 205 145 155 134 146 157 143 || fail "the 8 x 16 font lacks glyphs"

help_line="Afslut formler ved <Enter> på tomt vindue    ^Home = Slet alt    ^Break = Slut"
frame_top="╔$(printf '═%.0s' $(seq 50))╗"
frame_bottom="╚$(printf '═%.0s' $(seq 50))╝"

# --- One plot: welcome, formula, range, empty second window, no saving ------
start_kurvex plot
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
check clean "$work/now.xwd" "$font" || fail "the welcome screen is not drawn by the font"
check expect "$work/now.xwd" "$font" 11 4 "Bruges som følger:" || fail "welcome screen: ø"
check expect "$work/now.xwd" "$font" 13 6 "Grænseværdierne" || fail "welcome screen: æ"
xdotool key Return

await "the help line" expect SHOT "$font" 25 2 "$help_line"
check clean "$work/now.xwd" "$font" || fail "the formula screen is not drawn by the font"
check expect "$work/now.xwd" "$font" 2 23 "$frame_top" || fail "top of the first window's frame"
check expect "$work/now.xwd" "$font" 8 23 "$frame_bottom" || fail "bottom of the first window's frame"
for row in 3 4 5 6 7; do
  check expect "$work/now.xwd" "$font" "$row" 23 "║" || fail "left side of the frame, row $row"
  check expect "$work/now.xwd" "$font" "$row" 74 "║" || fail "right side of the frame, row $row"
done

# The cursor blinks: two screenshots a moment apart differ by its scan
# lines alone.
shot blink-a
blinked=""
for _ in $(seq 12); do
  sleep 0.1
  shot blink-b
  if check blink "$work/blink-a.xwd" "$work/blink-b.xwd" "$font" 2>"$work/why"; then blinked=yes; break; fi
done
[ -n "$blinked" ] || { cat "$work/why" >&2; fail "the cursor does not blink"; }

# Danish letters come through the window's text input as code page 865.
# (xdotool types a capital letter that has no key of its own in lower case,
# so the capitals are typed with Shift.)
xdotool type --delay 40 'æøå'
xdotool key --delay 40 shift+AE shift+Ooblique shift+Aring
await "the typed Danish letters" expect SHOT "$font" 3 24 "æøåÆØÅ"

# The editing keys reach the formula editor as the PC's keys; each step
# shows in the first window's line (blanks after it: nothing left over).
edit() {
  local want=$1
  shift
  for k in "$@"; do
    case $k in
      text:*) xdotool type --delay 40 "${k#text:}" ;;
      *) xdotool key "$k" ;;
    esac
  done
  await "\"$want\" after $*" expect SHOT "$font" 3 24 "$want   "
}
edit "æøåÆ" BackSpace BackSpace
edit "" ctrl+Home
edit "ABC" text:ABC
edit "BC" Home Delete
edit "B" End BackSpace
edit "BXZ" text:Z Left text:X
edit "SIN(X)" ctrl+Home text:X*SIN\(X\) Left Left Left Left Left Left ctrl+BackSpace
edit "X*SIN(X)" Home text:X* End
xdotool key Return
# The range entry asks for both ends; Enter accepts each as offered. Enter
# on the empty second window and Ctrl+End at the save prompt then draw.
accept_range_and_draw() {
  shot now
  for _ in 1 2 3; do
    check expect "$work/now.xwd" "$font" 10 2 "Formel for 2. kurve:" 2>/dev/null && break
    xdotool key Return
    sleep 0.5
    shot now
  done
  await "the second formula window" expect SHOT "$font" 10 2 "Formel for 2. kurve:"
  check expect "$work/now.xwd" "$font" 3 24 "X*SIN(X)" || fail "the first formula"
  xdotool key Return
  await "the save prompt" expect SHOT "$font" 24 2 "Gem i fil: (^End = skip)"
  xdotool key ctrl+End
  await "the drawing" drawing SHOT
}
accept_range_and_draw
check drawing "$work/now.xwd" "$golden_x_sin_x" || fail "the window's drawing is not the graphics surface's"

# A smaller window shows the drawing at the whole factor that fits, centred.
xdotool windowsize "$wid" 1000 700
await "the drawing at factor 1 in a smaller window" drawing SHOT
check drawing "$work/now.xwd" | grep -q "factor 1, top left (180, 110)," || fail "the drawing is not centred"
# Below the minimum size (no window manager here keeps to it) the whole
# drawing is shown scaled down, never a cut corner of it.
for size in "500 300" "639 479" "320 600"; do
  # shellcheck disable=SC2086
  xdotool windowsize "$wid" $size
  await "the whole drawing in a $size window" scaled SHOT "$golden_x_sin_x"
done
xdotool windowsize "$wid" 1000 700

# F1 on the drawing returns to the formulas, kept; the text screen is now
# centred in the smaller window. Esc keeps the formula as it was.
xdotool key F1
await "the formula screen again" expect SHOT "$font" 3 24 "X*SIN(X)   "
xdotool key Escape
accept_range_and_draw

xdotool key s
expect_exit "S on the drawing" 0
[ ! -s "$work/stderr-plot" ] || fail "KURVEX wrote to standard error"

# --- Ctrl+C and Ctrl+Pause in the window are the break, and so is Ctrl+C in
# the terminal KURVEX was started from (SIGINT) --------------------------------
for key in ctrl+c ctrl+Pause SIGINT; do
  start_kurvex "break-${key#ctrl+}"
  await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
  if [ "$key" = SIGINT ]; then kill -INT "$client_pid"; else xdotool key "$key"; fi
  expect_exit "$key" 0
done

# --- A save waiting for a FIFO's reader ends at Ctrl+C in the terminal ------
start_kurvex fifo
mkfifo "$work/fifo/CURVES01.HGL"
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
xdotool key Return
await "the help line" expect SHOT "$font" 25 2 "$help_line"
xdotool type --delay 40 X
xdotool key Return Return Return
await "the second formula window" expect SHOT "$font" 10 2 "Formel for 2. kurve:"
xdotool key Return
await "the save prompt" expect SHOT "$font" 24 2 "Gem i fil: (^End = skip)"
xdotool key Return
sleep 1
kill -0 "$client_pid" 2>/dev/null || fail "KURVEX did not wait for the FIFO's reader"
kill -INT "$client_pid"
expect_exit "SIGINT while the save waits for a reader" 0
[ ! -s "$work/stderr-fifo" ] || fail "the break during the save wrote: $(cat "$work/stderr-fifo")"

# --- Closing the window ends the program like the break ---------------------
start_kurvex close
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
xdotool key Return
await "the help line" expect SHOT "$font" 25 2 "$help_line"
check close "$wid"
expect_exit "closing the window" 0
[ ! -e "$work/close/CURVES01.HGL" ] || fail "a plot file was written"

# --- The X server ending under the window: the message, exit code 1 ---------
start_kurvex lost
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
stop_xvfb
expect_exit "the X server's end" 1
[ "$(wc -l <"$work/stderr-lost")" = 1 ] && grep -q "forbindelsen til skærmen er tabt" "$work/stderr-lost" ||
  fail "no one-line message when the X server went away: $(cat "$work/stderr-lost")"

# --- No display at all: no window is tried ----------------------------------
set +e
env -u DISPLAY -u WAYLAND_DISPLAY "$kurvex" </dev/null >"$work/stdout-none" 2>"$work/stderr-none"
code=$?
DISPLAY=":$((${DISPLAY#:} + 100))" "$kurvex" </dev/null >"$work/stdout-gone" 2>"$work/stderr-gone"
code_gone=$?
set -e
for c in none gone; do
  [ "$(wc -l <"$work/stderr-$c")" = 1 ] && grep -q "ingen skærm at køre på" "$work/stderr-$c" \
    || fail "without a display ($c) the message is not the one line: $(cat "$work/stderr-$c")"
done
[ "$code" = 1 ] && [ "$code_gone" = 1 ] || fail "exit codes without a display: $code and $code_gone, expected 1"

echo "window session: all checks passed"

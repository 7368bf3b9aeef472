#!/usr/bin/env bash
# KURVEX in its window on Wayland: sway with its headless backend, no X
# display, the README's session typed with wtype and the window read back
# from grim's screenshots cell by cell and pixel by pixel, as on X11: at
# output scale 1 and, crisp, at scale 2; the minimum size kept; and the
# compositor killed under the window.
# Usage: window_wayland_test.sh KURVEX-BINARY SOURCE-DIR
set -euo pipefail

shot_tool="$(realpath "$2")/tests/e2e/window_shot.py"
golden_x_sin_x="$(realpath "$2")/tests/session/golden/x_sin_x.png"
font="$(dirname "$(realpath "$1")")/generated/font_8x16.cpp"
test_name=wayland
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/stderr-* "$work/sway.log"; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}
# shellcheck source=wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh" sway swaymsg wtype grim setpriv
install_kurvex "$(realpath "$1")"
user_dir "$work/shots"

check() { python3 "$shot_tool" "$@"; }
keys() { as_client wtype -s 150 "$@"; }

# The KURVEX window's place on the output (x,y wxh, in the output's units),
# empty while there is none.
window_rect() {
  as_client swaymsg -t get_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("app_id") == "kurvex" and n.get("visible", True):
        r = n["rect"]
        print("%d,%d %dx%d" % (r["x"], r["y"], r["width"], r["height"]))
        sys.exit(0)
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

shot() { as_client grim -g "$(window_rect)" -t ppm "$work/shots/$1.ppm"; }

# Takes screenshots until `window_shot.py ARGS` (SHOT standing for the
# latest screenshot) holds, for at most 10 seconds.
await() {
  local what=$1
  shift
  local args
  for _ in $(seq 40); do
    if [ -n "$(window_rect)" ] && shot now 2>/dev/null; then
      args=("${@/#SHOT/$work/shots/now.ppm}")
      if check "${args[@]}" 2>"$work/why"; then return 0; fi
    fi
    sleep 0.25
  done
  cat "$work/why" >&2 || true
  check text "$work/shots/now.ppm" "$font" >&2 || true
  fail "never saw $what"
}

# Starts KURVEX in a fresh directory (name $1) and waits for its window.
start_kurvex() {
  user_dir "$work/$1"
  (cd "$work/$1" && exec "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$xdg" XDG_RUNTIME_DIR="$xdg" \
    LC_ALL=C.UTF-8 WAYLAND_DISPLAY="$wayland_display" "$kurvex" </dev/null >"$work/stdout-$1" 2>"$work/stderr-$1") &
  client_pid=$!
  for _ in $(seq 100); do [ -n "$(window_rect)" ] && return 0; sleep 0.1; done
  fail "no KURVEX window appeared"
}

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
}

help_line="Afslut formler ved <Enter> på tomt vindue    ^Home = Slet alt    ^Break = Slut"

# The README's session up to the drawing: a faulty formula answered with
# its message, the formula put right, its range accepted, Enter on the
# empty second window, no saving.
session_to_drawing() {
  await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
  check clean "$work/shots/now.ppm" "$font" || fail "the welcome screen is not drawn by the font"
  check expect "$work/shots/now.ppm" "$font" 13 6 "Grænseværdierne" || fail "welcome screen: æ"
  keys -k Return
  await "the help line" expect SHOT "$font" 25 2 "$help_line"
  keys 'x*sin(x'
  keys -k Return
  await "the message for the missing bracket" expect SHOT "$font" 4 2 "Mangler )"
  keys ')'
  await "the formula put right" expect SHOT "$font" 3 24 "x*sin(x)   "
  # Enter on the formula and on both ends of its range, each only once the
  # screen has answered the one before.
  for _ in 1 2 3; do
    shot before
    keys -k Return
    await "the screen's answer to Enter" changed "$work/shots/before.ppm" SHOT "$font"
    check expect "$work/shots/now.ppm" "$font" 10 2 "Formel for 2. kurve:" 2>/dev/null && break
  done
  await "the second formula window" expect SHOT "$font" 10 2 "Formel for 2. kurve:"
  keys -k Return
  await "the save prompt" expect SHOT "$font" 24 2 "Gem i fil: (^End = skip)"
  keys -M ctrl -k End -m ctrl
  await "the drawing" drawing SHOT "$golden_x_sin_x"
}

# --- Scale 1 -----------------------------------------------------------------
start_sway "output HEADLESS-1 mode 1600x1200 scale 1" "default_border none" "default_floating_border none" \
  "for_window [app_id=\"kurvex\"] floating enable"

start_kurvex plot
session_to_drawing
check drawing "$work/shots/now.ppm" "$golden_x_sin_x" | grep -q "^drawing at factor 2," ||
  fail "the drawing at scale 1 is not at factor 2 in its 1280 x 960 window"

# The window cannot be made smaller than the drawing at factor 1; where it
# ends up smaller all the same, the whole drawing is shown scaled down.
as_client swaymsg '[app_id="kurvex"] resize set 500 300' >/dev/null
sleep 1
await "the drawing after the resize below the minimum" drawing SHOT
size=$(check size "$work/shots/now.ppm")
if [ "${size% *}" -ge 640 ] && [ "${size#* }" -ge 480 ]; then
  check drawing "$work/shots/now.ppm" "$golden_x_sin_x" || fail "the drawing at the minimum size"
else
  check scaled "$work/shots/now.ppm" "$golden_x_sin_x" || fail "a cut drawing in a $size window"
fi
echo "after the resize to 500 x 300 the window is $size"

# The cursor blinks on Wayland too: the next round's formula screen, two
# shots a moment apart differ by its scan lines alone.
keys -k F1
await "the formula screen again" expect SHOT "$font" 3 24 "x*sin(x)"
shot blink-a
blinked=""
for _ in $(seq 12); do
  sleep 0.1
  shot blink-b
  if check blink "$work/shots/blink-a.ppm" "$work/shots/blink-b.ppm" "$font" 2>"$work/why"; then blinked=yes; break; fi
done
[ -n "$blinked" ] || { cat "$work/why" >&2; fail "the cursor does not blink"; }
# Esc keeps the formula; Enter then accepts it, its range and the empty
# second window, each as offered, until the save prompt: each Enter only
# once the screen has answered the one before.
keys -k Escape
for _ in $(seq 6); do
  shot before
  keys -k Return
  await "the screen's answer to Enter" changed "$work/shots/before.ppm" SHOT "$font"
  check expect "$work/shots/now.ppm" "$font" 24 2 "Gem i fil: (^End = skip)" 2>/dev/null && break
done
await "the save prompt of the second round" expect SHOT "$font" 24 2 "Gem i fil: (^End = skip)"
keys -M ctrl -k End -m ctrl
await "the drawing of the second round" drawing SHOT
keys s
expect_exit "S on the drawing" 0
[ ! -s "$work/stderr-plot" ] || fail "KURVEX wrote to standard error: $(cat "$work/stderr-plot")"

# --- Scale 2: the same drawing, every PC pixel an exact square of 2 x 2 ------
as_client swaymsg output HEADLESS-1 scale 2 >/dev/null
start_kurvex hidpi
session_to_drawing
check drawing "$work/shots/now.ppm" "$golden_x_sin_x" | grep -q "^drawing at factor 2," ||
  fail "the drawing at scale 2 is not at factor 2"
keys s
expect_exit "S on the drawing at scale 2" 0
[ ! -s "$work/stderr-hidpi" ] || fail "KURVEX wrote to standard error: $(cat "$work/stderr-hidpi")"

# --- Closing the window (the compositor's close request, as its close
# button sends) ends the program like the break: exit 0, no file, no message
start_kurvex close
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
as_client swaymsg '[app_id="kurvex"] kill' >/dev/null
expect_exit "closing the window" 0
[ ! -s "$work/stderr-close" ] || fail "closing the window wrote: $(cat "$work/stderr-close")"
[ ! -e "$work/close/CURVES01.HGL" ] || fail "closing the window wrote a plot file"

# --- SDL_VIDEODRIVER set by the user decides: x11 alone, and there is no X
# display, so no window opens on the compositor -------------------------------
user_dir "$work/x11-only"
set +e
(cd "$work/x11-only" && "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$xdg" XDG_RUNTIME_DIR="$xdg" LC_ALL=C.UTF-8 \
  WAYLAND_DISPLAY="$wayland_display" SDL_VIDEODRIVER=x11 timeout 20 "$kurvex" </dev/null >/dev/null 2>"$work/stderr-x11-only")
code=$?
set -e
[ "$code" = 1 ] && grep -q "ingen skærm at køre på" "$work/stderr-x11-only" ||
  fail "SDL_VIDEODRIVER=x11 on a Wayland desktop without X: exit code $code, $(cat "$work/stderr-x11-only")"

# --- The compositor killed under the window ---------------------------------
start_kurvex lost
await "the welcome screen" expect SHOT "$font" 1 27 "Velkommen til KURVEX"
kill "$sway_pid"
expect_exit "the compositor's end" 1
[ "$(wc -l <"$work/stderr-lost")" = 1 ] && grep -q "forbindelsen til skærmen er tabt" "$work/stderr-lost" ||
  fail "no one-line message when the compositor went away: $(cat "$work/stderr-lost")"

echo "window on Wayland: all checks passed"

#!/usr/bin/env bash
# The drawing in a terminal without pixel graphics (tmux): braille symbols in
# colour; any key but S brings the formula screen back whole; after S the
# picture stays on the normal screen. Usage: terminal_drawing_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"

start_shell 100 30

draw() {
  run_kurvex "${1:-}"
  wait_for 'Velkommen' || fail "no welcome screen"
  keys Space
  wait_for '^ Variable: X' || fail "no formula screen"
  text 'x*sin(x)'
  keys Enter Enter Enter Enter
  wait_for '^ Gem i fil' || fail "no save prompt"
  keys C-End
  wait_braille || fail "no drawing in braille symbols"
}

# Braille cells of the pane, and the colours they are drawn in.
braille_cells() { screen | LC_ALL=C grep -o $'\xe2[\xa0-\xa3][\x80-\xbf]' | wc -l; }
draw
sleep 0.5
[ "$(braille_cells)" -ge 150 ] || fail "only $(braille_cells) braille cells in the drawing"
colours=$(screen_colours | LC_ALL=C grep -o $'\e\\[[0-9;]*m' | sort -u | tr '\n' ' ')
echo "$colours" | grep -qE '\[(36|46)m' || fail "the curve is not cyan: $colours"
echo "$colours" | grep -qE '\[(91|101)m' || fail "the frame is not light red: $colours"
echo "$colours" | grep -qE '\[107m' || fail "the background is not white: $colours"
# A frame line runs along the bottom of the drawing: a row with at least 50 braille cells.
longest=$(screen | while IFS= read -r l; do printf '%s' "$l" | LC_ALL=C grep -o $'\xe2[\xa0-\xa3][\x80-\xbf]' | wc -l; done | sort -n | tail -n1)
[ "$longest" -ge 50 ] || fail "no frame line: the longest row has $longest braille cells"
# Cells away from the curve and frame stay blank: most of the drawing is empty.
[ "$(screen | head -n 28 | tr -d '\n' | tr -cd ' ' | wc -c)" -ge 1200 ] || fail "too few blank cells"

# Any key but S: the formula screen is back, nothing of the picture left.
keys F1
wait_for '^ Variable: X' || fail "no formula screen after the drawing"
sleep 0.3
! has_braille || fail "a remnant of the picture on the formula screen"
[ "$(cells 3 2 31 | tr a-z A-Z)" = "FORMEL FOR 1. KURVE: ║X*SIN(X)" ] || fail "window 1 after the drawing: '$(cells 3 2 31)'"
[ "$(cells 25 2 15)" = "Afslut formler" ] || fail "no help line after the drawing"
keys Enter Enter Enter Enter
wait_for '^ Gem i fil' || fail "no save prompt in the second cycle"
keys C-End
wait_braille || fail "no drawing in the second cycle"

# S ends the program; the picture stays on the normal screen above the prompt.
keys S
wait_end
[ "$rc" = 0 ] || fail "exit code $rc after S"
expect_terminal_given_back "S on the drawing"
has_braille || fail "the picture did not stay after S"
[ "$(braille_cells)" -ge 150 ] || fail "only part of the picture stayed after S"
[ -z "$(ls -A "$work/run")" ] || fail "files written with plot output off: $(ls -A "$work/run")"

# In true colour the curve has the exact EGA cyan, the paper the exact white.
type_line clear
draw "env COLORTERM=truecolor"
sleep 0.5
colours=$(screen_colours | LC_ALL=C grep -o $'\e\\[[0-9;]*m' | sort -u | tr '\n' ' ')
echo "$colours" | grep -q '38;2;0;170;170m' || fail "the curve is not cyan (0,170,170): $colours"
echo "$colours" | grep -q '48;2;255;255;255m' || fail "the paper is not white: $colours"
keys F1
wait_for '^ Variable: X' || fail "no formula screen after the drawing in true colour"
sleep 0.3
! has_braille || fail "a remnant of the picture in true colour"
[ "$(cells 25 2 15)" = "Afslut formler" ] || fail "no help line after the drawing in true colour"
keys C-Home Enter
wait_end
[ "$rc" = 0 ] || fail "exit code $rc in true colour"
echo "ok"

#!/usr/bin/env bash
# The drawing in a terminal without pixel graphics (tmux): braille symbols in
# colour with the axis end values and curve numbers as text; any key but S
# brings the formula screen back whole; after S the picture stays on the
# normal screen. Usage: terminal_drawing_test.sh KURVEX SOURCE-DIR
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
# In tmux's 256 colours: the curve cyan (#00AAAA -> 37), the frame light red
# (#FF5555 -> 203), the paper white (231).
colours=$(screen_colours | LC_ALL=C grep -o $'\e\\[[0-9;]*m' | sort -u | tr '\n' ' ')
echo "$colours" | grep -q '\[38;5;37m' || fail "the curve is not cyan: $colours"
echo "$colours" | grep -q '\[38;5;203m' || fail "the frame is not light red: $colours"
echo "$colours" | grep -q '\[48;5;231m' || fail "the background is not white: $colours"
# The numbers stand as text at the cells nearest to their places on the
# 80 x 30 picture: the X axis's ends under its ends, the Y axis's ends left
# of the axis at its top and bottom.
expect_labels() {
  [ "$(cells 30 10 10)" = 0 ] || fail "$1: no X axis start 0 at row 30, column 10: '$(cells 30 1 80)'"
  [ "$(cells 30 75 76)" = 10 ] || fail "$1: no X axis end 10 at row 30, columns 75-76: '$(cells 30 1 80)'"
  [ "$(cells 2 9 9)" = 8 ] || fail "$1: no Y axis end 8 at row 2, column 9: '$(cells 2 1 80)'"
  [ "$(cells 29 8 9)" = -6 ] || fail "$1: no Y axis start -6 at row 29, columns 8-9: '$(cells 29 1 80)'"
  # The curve number's cell: nothing else of the picture is a digit.
  [ "$(screen | head -n 30 | tr -cd '0-9-' )" = "8-6010" ] || fail "$1: other digits on the picture: $(screen | tr -cd '0-9-')"
}
expect_labels "256 colours"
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
expect_labels "true colour"
screen_colours | sed -n 30p | grep -q $'^\e\\[38;2;[0-9;]*m\e\\[48;2;255;255;255m *\e\\[38;2;255;85;85m0' ||
  fail "the 0 is not light red on white: $(screen_colours | sed -n 30p | cat -v)"

# Made too small during the drawing, the terminal shows the request alone
# on a cleared screen; made large again, the drawing is back.
tmux -L "$server" resize-window -t k -x 100 -y 24
wait_for '^Gør terminalen større: mindst 80 x 25 tegn \(nu 100 x 24\)$' || fail "no request to enlarge the terminal"
sleep 0.3
[ "$(screen | sed -n 1p)" = "Gør terminalen større: mindst 80 x 25 tegn (nu 100 x 24)" ] || fail "the request's row holds more: '$(screen | sed -n 1p)'"
[ "$(screen | grep -c .)" = 1 ] || fail "more than the request on the screen"
! has_braille || fail "a remnant of the picture beside the request"
tmux -L "$server" resize-window -t k -x 100 -y 30
wait_braille || fail "no drawing after the terminal grew again"
sleep 0.3
expect_labels "after the resize"
keys F1
wait_for '^ Variable: X' || fail "no formula screen after the drawing in true colour"
sleep 0.3
! has_braille || fail "a remnant of the picture in true colour"
[ "$(cells 25 2 15)" = "Afslut formler" ] || fail "no help line after the drawing in true colour"
keys C-Home Enter
wait_end
[ "$rc" = 0 ] || fail "exit code $rc in true colour"
echo "ok"

#!/usr/bin/env bash
# KURVEX in a terminal as a user meets it: the welcome screen, the formula
# screen at its places, typing, the end on an empty first window, and the
# terminal given back unchanged. Usage: terminal_session_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"

start_shell 100 30
run_kurvex
wait_for 'Velkommen' || fail "no welcome screen"
keys Space
wait_for '^ Variable: X' || fail "no formula screen"

help=" Afslut formler ved <Enter> på tomt vindue    ^Home = Slet alt    ^Break = Slut"
[ "$(cells 25 1 79)" = "$help" ] || fail "help line on row 25: '$(cells 25 1 79)'"
[ "$(cells 1 2 12)" = "Variable: X" ] || fail "variable line"
[ "$(cells 3 2 21)" = "Formel for 1. kurve:" ] || fail "label of formula 1"
[ "$(cells 2 23 23)$(cells 2 74 74)$(cells 8 23 23)$(cells 8 74 74)" = "╔╗╚╝" ] || fail "frame corners"
[ "$(cells 2 24 73)" = "$(printf '═%.0s' $(seq 50))" ] || fail "top of the frame"
for r in 3 4 5 6 7; do
  [ "$(cells $r 23 23)$(cells $r 74 74)" = "║║" ] || fail "frame sides on row $r"
done

# The cursor waits on the window's first cell; the screen is brown on light
# grey: in tmux (TERM=tmux-256color) the 256-colour palette's nearest pair
# that reads at least as well, 130 (#AF5F00) on 250 (#BCBCBC).
[ "$(tmux -L "$server" display -p -t k '#{cursor_x},#{cursor_y}')" = "23,2" ] || fail "cursor not at column 24, row 3"
brown_on_grey_256=$'^\e\\[38;5;130m\e\\[48;5;250m Variable: X'
screen_colours | sed -n 1p | grep -qE "$brown_on_grey_256" || fail "screen not brown on light grey: $(screen_colours | sed -n 1p | cat -v)"

text 'x*sin(x) æøå ÆØÅ'
wait_for 'x\*sin\(x\) æøå ÆØÅ' || fail "typed characters do not appear"
[ "$(cells 3 24 39)" = "x*sin(x) æøå ÆØÅ" ] || fail "typed text not at the window's first cell: '$(cells 3 24 39)'"

# Too small a terminal gets a one-line request; at 80 x 25 again the screen is back whole.
tmux -L "$server" resize-window -t k -x 79 -y 30
wait_for '^Gør terminalen større: mindst 80 x 25 tegn \(nu 79 x 30\)$' || fail "no request to enlarge the terminal"
[ "$(screen | grep -c .)" = 1 ] || fail "the request is more than one line"
tmux -L "$server" resize-window -t k -x 80 -y 25
wait_for '^ Variable: X' || fail "no formula screen at 80 x 25"
[ "$(cells 3 2 39)" = "Formel for 1. kurve: ║x*sin(x) æøå ÆØÅ" ] || fail "the window after the resize: '$(cells 3 2 39)'"
[ "$(cells 25 1 79)" = "$help" ] || fail "help line after the resize"

# Ctrl+Home empties the window; Enter on the empty first window ends the program.
keys C-Home
wait_for '^ Formel for 1. kurve: ║ +║$' || fail "Ctrl+Home did not empty the window"
keys Enter
wait_end
[ "$rc" = 0 ] || fail "exit code $rc after the empty first window"
expect_terminal_given_back "empty first window"
[ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"

# Started in a locale without UTF-8, the screen still shows its letters and frames.
type_line clear
run_kurvex "env LC_ALL=C LANG=C"
wait_for 'Velkommen' || fail "no welcome screen in the C locale"
keys Space
wait_for '^ Variable: X' || fail "no formula screen in the C locale"
[ "$(cells 25 1 79)" = "$help" ] || fail "help line in the C locale: '$(cells 25 1 79)'"
[ "$(cells 2 23 23)$(cells 8 74 74)" = "╔╝" ] || fail "frame in the C locale"
text 'å'
wait_for '║å' || fail "å typed in the C locale does not appear"
keys BSpace Enter
wait_end
[ "$rc" = 0 ] || fail "exit code $rc in the C locale"
expect_terminal_given_back "C locale"

# A terminal description of 8 colours: inside tmux, which tells no palette,
# xterm's colours are assumed, where brown on light grey reads well only as
# red on light grey (ANSI yellow would be unreadable); the same description
# in a terminal that names itself as xterm does (XTERM_VERSION): the
# 256-colour palette.
for case in "screen|"$'^\e\\[(31;47|31m\e\\[47)m Variable: X' "xterm XTERM_VERSION=379|$brown_on_grey_256"; do
  term=${case%%|*}
  type_line clear
  run_kurvex "env TERM=$term"
  wait_for 'Velkommen' || fail "no welcome screen with TERM=$term"
  keys Space
  wait_for '^ Variable: X' || fail "no formula screen with TERM=$term"
  screen_colours | sed -n 1p | grep -qE "${case#*|}" ||
    fail "screen not brown on light grey with TERM=$term: $(screen_colours | sed -n 1p | cat -v)"
  keys Enter
  wait_end
  [ "$rc" = 0 ] || fail "exit code $rc with TERM=$term"
  expect_terminal_given_back "TERM=$term"
done

# A terminal whose COLORTERM says truecolor gets the exact EGA brown on light grey.
type_line clear
run_kurvex "env COLORTERM=truecolor"
wait_for 'Velkommen' || fail "no welcome screen in true colour"
keys Space
wait_for '^ Variable: X' || fail "no formula screen in true colour"
screen_colours | sed -n 1p | grep -q $'\e\\[38;2;170;85;0m\e\\[48;2;170;170;170m Variable: X' ||
  fail "not brown (170,85,0) on light grey (170,170,170): $(screen_colours | sed -n 1p | cat -v)"
[ "$(cells 25 1 79)" = "$help" ] || fail "help line in true colour"
text 'æ'
wait_for '║æ' || fail "typed text does not appear in true colour"
[ "$(tmux -L "$server" display -p -t k '#{cursor_x},#{cursor_y}')" = "24,2" ] || fail "cursor in true colour"
keys BSpace Enter
wait_end
[ "$rc" = 0 ] || fail "exit code $rc in true colour"
expect_terminal_given_back "true colour"

# A terminal that cannot place its cursor, or one terminfo does not know,
# is refused with the message and exit code 1; nothing is sent to it.
for term in dumb kurvex-no-such-terminal; do
  type_line clear
  run_kurvex "env TERM=$term"
  wait_end
  [ "$rc" = 1 ] || fail "exit code $rc with TERM=$term"
  wait_for '^kurvex: ingen skærm at køre på' || fail "no message with TERM=$term"
  ! screen | grep -q 'Velkommen' || fail "the welcome screen was shown with TERM=$term"
  expect_terminal_given_back "TERM=$term"
  sent=$(tail -c +$(($(cat "$work/mark") + 1)) "$work/pane.out" | LC_ALL=C grep -aoE $'\e(_G|\\[c|\\[\\?1049h)' || true)
  [ -z "$sent" ] || fail "queries or the alternate screen sent to a terminal of TERM=$term: $(printf '%q' "$sent")"
done
echo "ok"

#!/usr/bin/env bash
# The terminal always comes back: with terminal descriptions that have no
# cnorm (vt100, ansi, xterm-mono) the cursor is visible again after the
# program ends, however it ends; with a stack of 128 KB, which the program
# overflows, the crash handler (on a stack of its own) still gives the
# terminal back; and under an address-space limit too small for the
# presenter's libraries, the program ends with its own report (exit code
# ENOMEM), never a library's abort or the claim that there is no terminal.
# Usage: terminal_restore_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"

start_shell 100 30

cursor_flag() { tmux -L "$server" display -p -t k '#{cursor_flag}'; }

# A run brought to the drawing (after the words in $1), the cursor hidden on it.
to_drawing() {
  find "$work/run" -mindepth 1 -delete
  run_kurvex "$1"
  wait_for 'Velkommen' || fail "$1: no welcome screen"
  keys Space
  wait_for '^ Variable: X' || fail "$1: no formula screen"
  [ "$(cursor_flag)" = 1 ] || fail "$1: no cursor in the formula window"
  text 'x*sin(x)' && keys Enter
  wait_for 'X:' || fail "$1: no range entry"
  keys Enter Enter Enter
  wait_for '^ Gem i fil' || fail "$1: no save prompt"
  keys C-End
  wait_braille || fail "$1: no drawing"
  [ "$(cursor_flag)" = 0 ] || fail "$1: the cursor shows on the drawing"
}

for term in vt100 ansi xterm-mono; do
  # Ended with S on the drawing (the picture stays), with Ctrl+C on it, and
  # by SIGTERM.
  for end in S C-c TERM; do
    to_drawing "env TERM=$term"
    case $end in
      TERM) kill -s TERM "$(kurvex_pid)" ;;
      *) keys "$end" ;;
    esac
    wait_end
    expect_terminal_given_back "TERM=$term, ended by $end"
    type_line clear
  done
  # Ctrl+C in the formula window, where the cursor was shown.
  run_kurvex "env TERM=$term"
  wait_for 'Velkommen' || fail "TERM=$term: no welcome screen"
  keys Space
  wait_for '^ Variable: X' || fail "TERM=$term: no formula screen"
  keys C-c
  wait_end
  expect_terminal_given_back "TERM=$term, Ctrl+C in the formula window"
  type_line clear
done

# A stack of 128 KB: whether the program overflows it at once or later on
# the way to the drawing, the terminal is given back.
run_kurvex "prlimit --stack=131072"
for _ in $(seq 20); do
  [ -s "$work/after" ] && break
  screen | grep -q 'Velkommen' && break
  sleep 0.1
done
if [ ! -s "$work/after" ]; then
  keys Space
  sleep 0.3
  text 'x*sin(x)' && keys Enter Enter Enter Enter
  sleep 0.3
  keys C-End
  sleep 0.5
  [ -s "$work/after" ] || keys C-c
fi
wait_end
case $rc in
  0 | 139) ;;
  *) fail "a stack of 128 KB: exit code $rc" ;;
esac
expect_terminal_given_back "a stack of 128 KB (exit code $rc)"
type_line clear

# Address-space limits from the least in which the program starts (its
# --version, which loads no presenter) to where it runs: in between,
# wherever memory runs out (loading the presenter's module, ncurses,
# libchafa, GLib), the program's own report.
least=""
for kb in $(seq 6000 250 30000); do
  if prlimit --as=$((kb * 1024)) "$KURVEX" --version >/dev/null 2>&1; then
    least=$kb
    break
  fi
done
[ -n "$least" ] || fail "the program does not start in an address space of 30 MB"
ran=0 reported=0
for kb in $(seq "$least" 500 $((least + 12000))); do
  run_kurvex "prlimit --as=$((kb * 1024))"
  for _ in $(seq 30); do
    [ -s "$work/after" ] && break
    screen | grep -q 'Velkommen' && break
    sleep 0.1
  done
  [ -s "$work/after" ] || keys C-c
  wait_end
  case $rc in
    0) ran=$((ran + 1)) ;;
    12)
      screen | grep -q '^KURVEX: ikke hukommelse nok$' || fail "$kb KB: exit code 12 without the report"
      reported=$((reported + 1)) ;;
    *) fail "an address space of $kb KB: exit code $rc" ;;
  esac
  ! screen | grep -qE 'ingen skærm|Out of memory|GLib' || fail "an address space of $kb KB: a library's message"
  expect_terminal_given_back "an address space of $kb KB (exit code $rc)"
  type_line clear
done
[ "$ran" -gt 0 ] && [ "$reported" -gt 0 ] || fail "the limits did not reach both ends: $ran runs, $reported reports"
echo "ok"

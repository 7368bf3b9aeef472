#!/usr/bin/env bash
# Ctrl+C at every key wait ends KURVEX with exit code 0, writes no file and
# gives the terminal back; SIGTERM, SIGHUP, a crash and every other signal
# that ends a process give it back too.
# Usage: terminal_break_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"

start_shell 100 30

# Brings a fresh run to one of its key waits.
reach() {
  find "$work/run" -mindepth 1 -delete  # emptied, not replaced: it is the shell's directory
  run_kurvex
  wait_for 'Velkommen' || fail "$1: no welcome screen"
  [ "$1" = welcome ] && return
  keys Space
  wait_for '^ Variable: X' || fail "$1: no formula screen"
  [ "$1" = formula ] && return
  text 'x*sin(x)' && keys Enter
  wait_for 'X:' || fail "$1: no range entry"
  [ "$1" = range ] && return
  keys Enter Enter Enter
  wait_for '^ Gem i fil' || fail "$1: no save prompt"
  [ "$1" = save ] && return
  keys C-End
  wait_braille || fail "$1: no drawing"
}

for stage in welcome formula range save drawing; do
  reach $stage
  keys C-c
  wait_end
  [ "$rc" = 0 ] || fail "Ctrl+C at the $stage: exit code $rc"
  expect_terminal_given_back "Ctrl+C at the $stage"
  [ -z "$(ls -A "$work/run")" ] || fail "Ctrl+C at the $stage: files written: $(ls -A "$work/run")"
  ! has_braille || fail "Ctrl+C at the $stage: the picture was left on the screen"
  type_line clear
done

# Signals from outside at every kind of key wait; crash signals at one.
signal_at() {
  local stage=$1 sig=$2 want=$3
  reach "$stage"
  pid=$(kurvex_pid)
  [ -n "$pid" ] || fail "no program process"
  kill -s "$sig" "$pid"
  wait_end
  [ "$rc" = "$want" ] || fail "SIG$sig at the $stage: exit code $rc, not $want"
  expect_terminal_given_back "SIG$sig at the $stage"
  type_line clear
}
for stage in welcome formula range drawing; do
  for case in TERM:143 HUP:129 INT:0; do
    signal_at "$stage" "${case%%:*}" "${case##*:}"
  done
done
# Every other signal whose default action ends a process: the terminal is
# given back, then the program dies of it (the shell reports 128 + its number).
for sig in SEGV QUIT XCPU USR1 USR2 ALRM VTALRM PROF TRAP SYS BUS FPE ILL ABRT IO PWR STKFLT RTMIN RTMAX; do
  signal_at formula "$sig" $((128 + $(kill -l "$sig")))
done
for sig in USR1 ALRM; do
  signal_at drawing "$sig" $((128 + $(kill -l "$sig")))
done

# A formula file that cannot be written ends the program with the error
# number, the report readable on the terminal given back.
reach save
mkdir "$work/run/CURVES01.FKT"  # a directory in the way: EISDIR even for root
keys Enter
wait_end
[ "$rc" = 21 ] || fail "exit code $rc when the formula file cannot be written"
expect_terminal_given_back "formula file failure"
wait_for 'Kan ikke skrive formelfilen CURVES01.FKT' || fail "no report after the terminal was given back"
type_line clear

# Ctrl+Z gives the shell its screen; after fg the whole screen is back.
for colours in "" "env COLORTERM=truecolor"; do
  type_line "$colours '$KURVEX'"
  wait_for 'Velkommen' || fail "no welcome screen before Ctrl+Z"
  keys Space
  wait_for '^ Variable: X' || fail "no formula screen before Ctrl+Z"
  text 'abc'
  wait_for '║abc' || fail "typing before Ctrl+Z"
  keys C-z
  wait_for 'Stopped' || fail "Ctrl+Z did not stop the program"
  [ "$(tmux -L "$server" display -p -t k '#{alternate_on}')" = 0 ] || fail "Ctrl+Z kept the program's screen"
  type_line fg
  wait_for '^ Variable: X' || fail "no formula screen after fg ($colours)"
  [ "$(cells 3 2 26)" = "Formel for 1. kurve: ║abc" ] || fail "window after fg ($colours): '$(cells 3 2 26)'"
  [ "$(cells 8 23 23)$(cells 8 74 74)" = "╚╝" ] || fail "frame after fg ($colours)"
  text 'd'
  wait_for '║abcd' || fail "typing after fg ($colours)"
  keys C-c
  for i in $(seq 1 100); do
    [ "$(tmux -L "$server" display -p -t k '#{alternate_on}')" = 0 ] && break
    sleep 0.1
  done
  [ "$(tmux -L "$server" display -p -t k '#{alternate_on}')" = 0 ] || fail "Ctrl+C after fg kept the program's screen"
  wait_for '^\$$' || fail "no prompt after Ctrl+C"
  type_line clear
done
echo "ok"

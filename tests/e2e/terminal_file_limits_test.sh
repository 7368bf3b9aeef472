#!/usr/bin/env bash
# The files at their edges, in a real terminal: a save that waits for a FIFO
# goes on waiting through a resize and ends at Ctrl+C as a break does (exit
# code 0, no report); a file-size limit, a full disk end the program with
# the report and the error number, the terminal given back and nothing of
# the save left; a TESTCURV.FKT that is no regular file never holds up the start.
# Usage: terminal_file_limits_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"

start_shell 100 30
run="$work/run"

# A fresh run (after the words in $2) brought to the save prompt with x*sin(x).
to_save() {
  run_kurvex "${2:-}"
  wait_for 'Velkommen' || fail "$1: no welcome screen"
  keys Space
  wait_for '^ Variable: X' || fail "$1: no formula screen"
  text 'x*sin(x)' && keys Enter
  wait_for 'X:' || fail "$1: no range entry"
  keys Enter Enter Enter
  wait_for '^ Gem i fil' || fail "$1: no save prompt"
}

# The process sits in the open or write of the file and does not go on.
expect_waiting() {
  sleep 1
  [ ! -s "$work/after" ] || fail "$1: the program ended instead of waiting ($(cat "$work/rc"))"
  [ -n "$(kurvex_pid)" ] || fail "$1: no program process"
}

fresh() {
  type_line clear
  find "$run" -mindepth 1 -delete  # emptied, not replaced: it is the shell's directory
}

# Ctrl+C while the save waits for a FIFO without a reader, after a resize.
for fifo in CURVES01.HGL CURVES01.FKT; do
  fresh
  mkfifo "$run/$fifo"
  to_save "FIFO $fifo"
  keys Enter
  expect_waiting "FIFO $fifo"
  tmux -L "$server" resize-window -t k -x 90 -y 28
  expect_waiting "FIFO $fifo after a resize"
  keys C-c
  wait_end
  [ "$rc" = 0 ] || fail "Ctrl+C at the FIFO $fifo: exit code $rc"
  expect_terminal_given_back "Ctrl+C at the FIFO $fifo"
  ! screen | grep -q 'Kan ikke' || fail "Ctrl+C at the FIFO $fifo: a report was printed"
  [ -p "$run/$fifo" ] || fail "the FIFO $fifo was not left alone"
  tmux -L "$server" resize-window -t k -x 100 -y 30
done

# A reader that comes after a resize gets the whole plot file.
fresh
to_save "plot file"
keys Enter
wait_braille || fail "no drawing saved to a regular file"
keys s
wait_end
mv "$run/CURVES01.HGL" "$work/whole.hgl"
rm "$run/CURVES01.FKT"
mkfifo "$run/CURVES01.HGL"
to_save "FIFO with a late reader"
keys Enter
expect_waiting "FIFO with a late reader"
tmux -L "$server" resize-window -t k -x 90 -y 28
expect_waiting "FIFO with a late reader after a resize"
# Opened for reading and writing: the reader sees no end between the pieces.
timeout 20 cat 0<> "$run/CURVES01.HGL" > "$work/read.hgl" &
reader=$!
wait_braille || fail "no drawing once the FIFO has its reader"
keys s
wait_end
for i in $(seq 1 50); do cmp -s "$work/read.hgl" "$work/whole.hgl" && break; sleep 0.1; done
kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null
[ "$rc" = 0 ] || fail "FIFO with a late reader: exit code $rc"
cmp "$work/read.hgl" "$work/whole.hgl" >&2 || fail "the FIFO's reader did not get the whole plot file"
expect_terminal_given_back "FIFO with a late reader"
tmux -L "$server" resize-window -t k -x 100 -y 30

# A file that cannot take all its bytes: the report, the error number, the
# terminal given back, nothing of the save left.
failing_save() {
  local id=$1 words=$2 want=$3 report=$4
  to_save "$id" "$words"
  keys Enter
  wait_end
  [ "$rc" = "$want" ] || fail "$id: exit code $rc, not $want"
  expect_terminal_given_back "$id"
  wait_for "$report" || fail "$id: no report '$report'"
}
fresh
failing_save "file-size limit in the plot file" "prlimit --fsize=4096" 27 \
  '^Kan ikke skrive plotfilen CURVES01.HGL: File too large$'
[ -z "$(ls -A "$run")" ] || fail "files left after the plot file failed: $(ls -A "$run")"

fresh
failing_save "file-size limit in the formula file" "prlimit --fsize=8" 27 \
  '^Kan ikke skrive formelfilen CURVES01.FKT: File too large$'
[ -z "$(ls -A "$run")" ] || fail "files left after the formula file failed: $(ls -A "$run")"

fresh
ln -s /dev/full "$run/CURVES01.HGL"
failing_save "full disk" "" 28 '^Kan ikke skrive plotfilen CURVES01.HGL: No space left on device$'
[ "$(readlink "$run/CURVES01.HGL")" = /dev/full ] || fail "the link to the device was not left alone"

# A test file that would block its reader: the start goes on without it.
for kind in fifo tty; do
  fresh
  case $kind in
    fifo) mkfifo "$run/TESTCURV.FKT" ;;
    tty) ln -s /dev/tty "$run/TESTCURV.FKT" ;;
  esac
  run_kurvex
  wait_for 'Velkommen' || fail "TESTCURV.FKT as $kind: no welcome screen"
  keys Space
  wait_for '^ Variable: X' || fail "TESTCURV.FKT as $kind: no formula screen"
  [ "$(cells 3 2 74)" = "Formel for 1. kurve: ║$(printf '%50s' '')║" ] ||
    fail "TESTCURV.FKT as $kind: the first window holds '$(cells 3 2 74)'"
  keys C-c
  wait_end
  [ "$rc" = 0 ] || fail "TESTCURV.FKT as $kind: exit code $rc"
  expect_terminal_given_back "TESTCURV.FKT as $kind"
done
echo "ok"

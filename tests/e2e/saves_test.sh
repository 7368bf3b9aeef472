#!/usr/bin/env bash
# Saves with the real program, whole or not at all: SIGINT, SIGTERM, SIGHUP
# and SIGQUIT while a save is slowed down (strace holds every write, or in
# the terminal every fsync, a while) leave the earlier plot and formula
# files byte for byte and no other file, in HP-GL, SVG and PNG, from the
# command line and in the terminal (tmux); 100 pairs of saves to one name
# at the same moment each leave one of the two whole drawings; a FIFO read
# by cat gets 30 drawings of 30 whole.
# Usage: saves_test.sh KURVEX SOURCE-DIR
set -uo pipefail
KURVEX=$(realpath "$1")
source "$2/tests/e2e/terminal_lib.sh"
command -v strace >/dev/null || { echo "FAIL: strace is needed (tools/setup.sh test installs it)" >&2; exit 1; }
# Where the system lets no process trace another, the saves cannot be slowed.
strace -o /dev/null true 2>/dev/null || { echo "SKIP: strace may not trace here" >&2; exit 77; }

six=('X*SIN(X)' 0 10 '6*COS(X/2)' -6 12 'SQRT(X)*3' 0 12 'X/2-4' -6 4 'Y+Y2' 2 8 '8*EXP(-X/4)' -2 12)
cli="$work/cli"
mkdir -p "$cli"

# The directory's files, the hidden ones too, on one line.
files() { (cd "$1" && ls -A | tr '\n' ' '); }

# Earlier files in $1 for the plot file $2: what a save must leave alone.
earlier() {
  find "$1" -mindepth 1 -delete
  printf 'an earlier drawing' > "$1/$2"
  printf '1:EARLIER\r\n' > "$1/P.FKT"
}
expect_earlier() {
  [ "$(cat "$1/$2")" = "an earlier drawing" ] || fail "$3: the earlier $2 is not as it was"
  [ "$(cat "$1/P.FKT")" = $'1:EARLIER\r' ] || fail "$3: the earlier P.FKT is not as it was"
  [ "$(files "$1")" = "P.FKT $2 " ] || fail "$3: left in the directory: $(files "$1")"
}

# Waits until the process $1 has made its new file beside the target.
wait_new_file() {
  local i
  for i in $(seq 1 100); do
    ls -A "$2" | grep -q '^\.P\.' && return 0
    sleep 0.05
  done
  fail "$3: no new file appeared"
}

# --- The command line: every write held 0.2 s, the signal sent meanwhile.
signal_number() { kill -l "$1"; }
for format in HGL SVG PNG; do
  for sig in INT TERM HUP QUIT; do
    id="command line, $format, SIG$sig"
    earlier "$cli" "P.$format"
    (cd "$cli" && exec env --default-signal strace -f -o /dev/null -e trace=write \
      -e inject=write:delay_enter=200000 "$KURVEX" --fkt -o "P.$format" "${six[@]}" </dev/null >/dev/null 2>&1) &
    tracer=$!
    wait_new_file "$tracer" "$cli" "$id"
    pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ' | head -n1)
    [ -n "$pid" ] || fail "$id: no program process"
    kill -s "$sig" "$pid"
    wait "$tracer" 2>/dev/null
    rc=$?
    [ "$rc" = $((128 + $(signal_number "$sig"))) ] || fail "$id: exit status $rc"
    expect_earlier "$cli" "P.$format" "$id"
  done
done

# --- The terminal: the save's fsync held 3 s, the signal sent meanwhile.
# SIGTERM and SIGHUP end the program with 128 + the signal, SIGQUIT by the
# signal itself, SIGINT is the break (exit 0); all give the terminal back.
start_shell 100 30
run="$work/run"
for format in HGL SVG PNG; do
  for sig in INT TERM HUP QUIT; do
    id="terminal, $format, SIG$sig"
    type_line clear
    earlier "$run" "P.$format"
    run_kurvex "env --default-signal strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=3000000"
    wait_for 'Velkommen' || fail "$id: no welcome screen"
    keys Space
    wait_for '^ Variable: X' || fail "$id: no formula screen"
    text 'x*sin(x)' && keys Enter
    wait_for 'X:' || fail "$id: no range entry"
    keys Enter Enter Enter
    wait_for '^ Gem i fil' || fail "$id: no save prompt"
    keys Delete Delete Delete Delete Delete Delete Delete Delete Delete Delete Delete Delete
    text "P.$format" && keys Enter
    tracer=$(kurvex_pid)
    wait_new_file "$tracer" "$run" "$id"
    pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ' | head -n1)
    [ -n "$pid" ] || fail "$id: no program process"
    sleep 0.3
    kill -s "$sig" "$pid"
    wait_end
    case $sig in
      INT) want=0 ;;
      *) want=$((128 + $(signal_number "$sig"))) ;;
    esac
    [ "$rc" = "$want" ] || fail "$id: exit code $rc, not $want"
    expect_terminal_given_back "$id"
    rm -f "$run"/core*
    expect_earlier "$run" "P.$format" "$id"
  done
done

# --- Two saves to one name at the same moment, 100 times: each result is
# one of the two whole drawings.
for format in HGL SVG; do
  find "$cli" -mindepth 1 -delete
  (cd "$cli" && "$KURVEX" -o "A.$format" 'X*SIN(X)' 0 10 && "$KURVEX" -o "B.$format" "${six[@]}") ||
    fail "the two drawings could not be made"
  for i in $(seq 1 100); do
    (cd "$cli" && "$KURVEX" -o "P.$format" 'X*SIN(X)' 0 10) &
    first=$!
    (cd "$cli" && "$KURVEX" -o "P.$format" "${six[@]}") &
    second=$!
    wait "$first" || fail "simultaneous $format saves, round $i: the first failed"
    wait "$second" || fail "simultaneous $format saves, round $i: the second failed"
    cmp -s "$cli/P.$format" "$cli/A.$format" || cmp -s "$cli/P.$format" "$cli/B.$format" ||
      fail "simultaneous $format saves, round $i: the file is neither drawing"
    [ "$(files "$cli")" = "A.$format B.$format P.$format " ] || fail "simultaneous saves left $(files "$cli")"
  done
done

# --- A FIFO as the plot file, read by cat: every drawing arrives whole.
find "$cli" -mindepth 1 -delete
(cd "$cli" && "$KURVEX" -o whole.hgl "${six[@]}") || fail "the drawing could not be made"
mkfifo "$cli/P.HGL"
for i in $(seq 1 30); do
  timeout 20 cat "$cli/P.HGL" > "$work/read.hgl" &
  reader=$!
  (cd "$cli" && timeout 20 "$KURVEX" -o P.HGL "${six[@]}") || fail "FIFO, drawing $i: exit $?"
  wait "$reader" || fail "FIFO, drawing $i: cat ended with $?"
  cmp -s "$work/read.hgl" "$cli/whole.hgl" ||
    fail "FIFO, drawing $i: $(stat -c %s "$work/read.hgl") of $(stat -c %s "$cli/whole.hgl") bytes arrived"
done
[ -p "$cli/P.HGL" ] || fail "the FIFO was not left alone"
echo "ok"

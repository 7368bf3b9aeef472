#!/usr/bin/env bash
# The real program drawing from the command line as a script would run it:
# no terminal (a new session, standard streams redirected), no display, in
# a directory of its own. Its drawings are the reviewed ones of the
# interactive program, its faults end with their exit codes, a reader that
# stops early ends it quietly, and no library of the window's is loaded
# unless a display may be there. Usage: command_line_test.sh KURVEX SOURCE-DIR
set -uo pipefail
kurvex=$(realpath "$1")
golden="$(realpath "$2")/tests/session/golden"
work=$(mktemp -d -t kurvex-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  [ -s err ] && { echo "--- standard error" >&2; cat err >&2; }
  exit 1
}

# Runs kurvex without a controlling terminal, display or TERM; standard
# output to ./out, standard error to ./err. Returns its exit code.
k() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u TERM setsid -w "$kurvex" "$@" </dev/null >out 2>err
}

six=('X*SIN(X)' 0 10 '6*COS(X/2)' -6 12 'SQRT(X)*3' 0 12 'X/2-4' -6 4 'Y+Y2' 2 8 '8*EXP(-X/4)' -2 12)

# --- Drawings: the interactive program's, byte for byte and pixel for pixel
k -o ONE.HGL 'X*SIN(X)' 0 10 || fail "HP-GL drawing: exit $?"
cmp -s ONE.HGL "$golden/x_sin_x.hgl" || fail "HP-GL of X*SIN(X) is not the reviewed plot file"
[ ! -s out ] && [ ! -s err ] || fail "a drawing to a file says something"
k --fkt -o SIX.HGL "${six[@]}" || fail "six formulas: exit $?"
cmp -s SIX.HGL "$golden/six_formulas.hgl" || fail "HP-GL of six formulas is not the reviewed plot file"
[ "$(cat SIX.FKT)" = "$(printf '1:X*SIN(X)\r\n2:6*COS(X/2)\r\n3:SQRT(X)*3\r\n4:X/2-4\r\n5:Y+Y2\r\n6:8*EXP(-X/4)\r')" ] ||
  fail "formula file: $(od -c SIX.FKT | head -3)"
k -o SIX.PNG "${six[@]}" || fail "PNG: exit $?"
[ "$(compare -metric AE SIX.PNG "$golden/six_formulas.png" null: 2>&1)" = 0 ] ||
  fail "PNG differs from the reviewed picture in $(compare -metric AE SIX.PNG "$golden/six_formulas.png" null: 2>&1) pixels"
# An indexed image of the screen's 16 colours that pngcheck finds sound,
# no larger than the reviewed picture (written by an earlier RGB encoder).
pngcheck -v SIX.PNG >pngcheck.out 2>&1 || fail "pngcheck: $(cat pngcheck.out)"
grep -q '640 x 480 image, 4-bit palette, non-interlaced' pngcheck.out || fail "not a 4-bit palette image: $(cat pngcheck.out)"
grep -q '16 palette entries' pngcheck.out || fail "not 16 palette entries: $(cat pngcheck.out)"
[ "$(stat -c %s SIX.PNG)" -le "$(stat -c %s "$golden/six_formulas.png")" ] || fail "the PNG grew: $(stat -c %s SIX.PNG) bytes"
rm pngcheck.out
k -o six.svg "${six[@]}" || fail "SVG: exit $?"
rsvg-convert -o six-svg.png six.svg || fail "rsvg-convert cannot read the SVG"
[ "$(identify -format '%wx%h' six-svg.png)" = 640x480 ] || fail "SVG not rendered at 640 x 480"
[ "$(grep -c '<text ' six.svg)" = 10 ] || fail "SVG labels: $(grep -c '<text ' six.svg), not the 4 axis values and 6 curve numbers"
[ "$(ls | sort | tr '\n' ' ')" = "ONE.HGL SIX.FKT SIX.HGL SIX.PNG err out six-svg.png six.svg " ] ||
  fail "files left: $(ls | tr '\n' ' ')"

# --- Standard output, and a reader that stops early
k -o - "${six[@]}" || fail "standard output: exit $?"
cmp -s out "$golden/six_formulas.hgl" || fail "HP-GL on standard output is not the plot file"
k --format png -o - 'X*SIN(X)' 0 10 || fail "PNG on standard output: exit $?"
[ "$(compare -metric AE out "$golden/x_sin_x.png" null: 2>&1)" = 0 ] || fail "PNG on standard output"
for format in hgl svg png; do
  (
    env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$kurvex" --format "$format" -o - "${six[@]}" </dev/null 2>err
    echo $? >status
  ) | head -c 100 >head.out
  [ "$(wc -c <head.out)" = 100 ] || fail "$format: head got $(wc -c <head.out) bytes"
  [ "$(cat status)" = 0 ] || [ "$(cat status)" = 141 ] || fail "$format: a stopped reader gives exit $(cat status)"
  [ ! -s err ] || fail "$format: a stopped reader gives a message"
  # A reader gone before the first byte: the program ends by SIGPIPE, silently.
  (
    env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$kurvex" --format "$format" -o - "${six[@]}" </dev/null 2>err
    echo $? >status
  ) | true
  [ "$(cat status)" = 0 ] || [ "$(cat status)" = 141 ] || fail "$format: a gone reader gives exit $(cat status)"
  [ ! -s err ] || fail "$format: a gone reader gives a message"
done
# A PNG is not written onto a terminal (HP-GL and SVG, being text, are);
# into a pipe it is.
pty_run() {
  python3 - "$kurvex" "$@" <<'PY'
import os, pty, select, subprocess, sys
master, slave = pty.openpty()
env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
p = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=slave, stderr=open("err", "wb"), env=env)
os.close(slave)
got = b""
while True:
    try:
        ready, _, _ = select.select([master], [], [], 10)
        chunk = os.read(master, 65536) if ready else b""
    except OSError:
        chunk = b""
    if not chunk:
        break
    got += chunk
open("out", "wb").write(got)
sys.exit(p.wait())
PY
}
pty_run --format png -o - 'X*SIN(X)' 0 10
[ $? = 64 ] || fail "PNG onto a terminal: exit not 64"
[ ! -s out ] || fail "PNG onto a terminal: $(wc -c <out) bytes reached it"
grep -q '^kurvex: et PNG-billede skrives ikke p' err || fail "PNG onto a terminal: no message"
pty_run -o - 'X*SIN(X)' 0 10 || fail "HP-GL onto a terminal: exit $?"
grep -q 'PU' out || fail "HP-GL onto a terminal: not shown"
pty_run --format svg -o - 'X*SIN(X)' 0 10 || fail "SVG onto a terminal: exit $?"
grep -q '<svg' out || fail "SVG onto a terminal: not shown"
k --format png -o - 'X*SIN(X)' 0 10 || fail "PNG into a file: exit $?"
env -u DISPLAY -u WAYLAND_DISPLAY setsid -w "$kurvex" --format png -o - 'X*SIN(X)' 0 10 </dev/null 2>err | cat >piped.png
cmp -s piped.png out || fail "PNG into a pipe differs from the PNG into a file"
[ "$(head -c 4 piped.png | od -An -c | tr -d ' ')" = '211PNG' ] || fail "PNG into a pipe is no PNG"
env -u DISPLAY setsid -w "$kurvex" -o - 'X' 0 1 </dev/null >/dev/full 2>err
[ $? = 28 ] || fail "standard output on a full disk: exit not ENOSPC"
grep -q '^Kan ikke skrive plotfilen -: No space left on device$' err || fail "full standard output: no message"

# --- Faults: exit codes, messages, nothing written
rm -f ./*
k -o A.SVG 'X*SIN(Q)' 0 10
[ $? = 65 ] || fail "faulty formula: exit not 65"
[ "$(cat err)" = "$(printf 'kurvex: formel 1: Ukendt felt\n  X*SIN(Q)\n        ^')" ] || fail "faulty formula's message"
k -o A.SVG X 1 0
[ $? = 65 ] || fail "faulty range: exit not 65"
k -o A.SVG X 0
[ $? = 64 ] || fail "missing range end: exit not 64"
grep -q '^Brug: kurvex' err || fail "wrong use shows no usage"
k --bogus -o A.SVG X 0 1
[ $? = 64 ] || fail "unknown option: exit not 64"
[ "$(ls | tr '\n' ' ')" = "err out " ] || fail "a fault wrote $(ls | tr '\n' ' ')"
# A hostile argument reaches standard error escaped: no control byte but
# the line end, no DEL, no C1 byte or character.
controls() { LC_ALL=C grep -caP '[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|(?<![\xc0-\xff])[\x80-\x9f]' err; }
k -o x.svg X $'\e]2;PWNED\a' 1
[ $? = 65 ] || fail "hostile range end: exit not 65"
[ "$(controls)" = 0 ] || fail "hostile range end: control bytes on standard error: $(od -c err | head -5)"
grep -qF '\033]2;PWNED\007' err || fail "hostile range end not shown escaped"
k $'--\x9b2J' -o x.svg X 0 1
[ $? = 64 ] && [ "$(controls)" = 0 ] && grep -qF '\x9b2J' err || fail "hostile option: $(od -c err | head -3)"

# --- Many drawings in one call
printf '%s\n' "# two drawings and a faulty line" "B.HGL 'X*SIN(X)' 0 10" "C.SVG X 1 0" "'D E.PNG' X*SIN(X) 0 10" |
  env -u DISPLAY -u WAYLAND_DISPLAY -u TERM setsid -w "$kurvex" --batch >out 2>err
[ $? = 65 ] || fail "batch with a faulty line: exit not 65"
cmp -s B.HGL "$golden/x_sin_x.hgl" || fail "batch: HP-GL of X*SIN(X) is not the reviewed plot file"
[ "$(compare -metric AE 'D E.PNG' "$golden/x_sin_x.png" null: 2>&1)" = 0 ] || fail "batch: PNG differs"
[ "$(head -1 err)" = "kurvex: linje 3: formel 1: Min. X skal være mindre end Max. X" ] || fail "batch: message"
[ ! -e C.SVG ] || fail "batch: the faulty line wrote its file"
printf 'F.HGL X 0 1\n' | env -u DISPLAY -u WAYLAND_DISPLAY -u TERM setsid -w "$kurvex" --batch --fkt >out 2>err ||
  fail "batch of one line: exit $?"
[ -s F.HGL ] && [ -s F.FKT ] || fail "batch --fkt: no plot file and formula file"
rm -f B.HGL 'D E.PNG' F.HGL F.FKT
mkdir A.SVG
k -o A.SVG X 0 1
[ $? = 21 ] || fail "directory in the way: exit not EISDIR"
rmdir A.SVG
k -o A.SVG -- -X*2 -1 1 || fail "-- before a formula with a minus: exit $?"
k --help || fail "--help: exit $?"
grep -q '^Brug: kurvex \[TILVALG\] -o FIL FORMEL XMIN XMAX' out || fail "--help shows no usage"
k --version || fail "--version: exit $?"
grep -qx 'kurvex [0-9.]*' out || fail "--version: $(cat out)"

# --- The window's libraries are loaded only where a display may be there,
# the terminal's only where the program starts interactively on a terminal
terminal_libs='ncurses|tinfo|chafa|glib|kurvex-terminal'
env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files setsid -w "$kurvex" </dev/null >out 2>err
[ $? = 1 ] || fail "no terminal and no display: exit not 1"
grep -q 'ingen skærm at køre på' err || fail "no screen: no message"
! grep -qiE 'sdl|kurvex-window' err || fail "without a display the window's libraries were loaded"
! grep -qiE "$terminal_libs" err || fail "without a terminal the terminal's libraries were loaded"
grep -v '^ *[0-9]*:' err >no-screen.err
# On a terminal (a pseudo-terminal of script's), whatever TERM says: the
# command line, --help and --version load none of the terminal's libraries.
for args in "-o A.SVG X 0 1" "-o A.HGL X 0 1" "-o A.PNG X 0 1" "--help" "--version"; do
  env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color \
    script -qec "LD_DEBUG=files '$kurvex' $args 2>ld.log >/dev/null" /dev/null </dev/null >/dev/null ||
    fail "$args on a terminal: exit $?"
  grep -q 'calling init' ld.log || fail "$args: no loader log"
  ! grep -qiE "$terminal_libs" ld.log || fail "$args loaded the terminal's libraries: $(grep -iE "$terminal_libs" ld.log | head -3)"
done
# Interactively on a terminal the module beside the program is loaded (here
# it finds no terminal type it knows and gives up); a program without its
# module says it has no screen.
env -u DISPLAY -u WAYLAND_DISPLAY TERM=kurvex-none \
  script -qec "LD_DEBUG=files '$kurvex' 2>ld.log" /dev/null </dev/null >/dev/null
grep -q "file=$(dirname "$kurvex")/kurvex-terminal.so" ld.log || fail "the terminal module beside the program was not loaded"
mkdir alone && cp "$kurvex" alone/
env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color script -qec "alone/kurvex 2>err" /dev/null </dev/null >/dev/null
[ $? = 1 ] || fail "without its terminal module: exit not 1"
cmp -s err no-screen.err || fail "without its terminal module: not the no-screen message"
rm -rf alone A.SVG A.HGL A.PNG A.FKT ld.log
DISPLAY=:99 WAYLAND_DISPLAY=kurvex-none LD_DEBUG=files setsid -w "$kurvex" -o A.PNG X 0 1 </dev/null >out 2>err ||
  fail "command line with a display set: exit $?"
! grep -qiE 'sdl|kurvex-window' err || fail "the command line loaded the window's libraries"
# With a display named but not there, the module beside the program is
# loaded, finds no display, and the terminal (here: none) is tried.
DISPLAY=:99 LD_DEBUG=files setsid -w "$kurvex" </dev/null >out 2>err
[ $? = 1 ] || fail "no reachable display and no terminal: exit not 1"
grep -q "file=$(dirname "$kurvex")/kurvex-window.so" err || fail "the window module beside the program was not loaded"
echo "command line: all checks passed"

# Helpers of the terminal end-to-end tests: KURVEX started from a shell in a
# tmux pane of its own server, keys sent as a user types them, the pane read
# back cell by cell. Sourced by terminal_*_test.sh with KURVEX set.
export LC_ALL=C.UTF-8
# Nothing of the terminal the tests were started from reaches the pane.
unset DISPLAY WAYLAND_DISPLAY COLORTERM XTERM_VERSION VTE_VERSION KONSOLE_VERSION

work=$(mktemp -d -t kurvex-term.XXXXXX)
server="kurvex-term-$$-$RANDOM"

term_cleanup() {
  local socket
  socket="$(tmux -L "$server" display -p '#{socket_path}' 2>/dev/null)"
  tmux -L "$server" kill-server 2>/dev/null
  [ -n "$socket" ] && rm -f "$socket"
  rm -rf "$work"
}
trap term_cleanup EXIT

screen() { tmux -L "$server" capture-pane -p -t k; }
screen_colours() { tmux -L "$server" capture-pane -p -e -t k; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- the pane:" >&2
  screen >&2 || true
  exit 1
}

# A pane of the given size with a plain shell in the test's own directory.
# Each run of the program records the tty modes before and after it and its
# exit code in $work/run/.
start_shell() {
  local cols=$1 rows=$2
  mkdir -p "$work/run"
  tmux -L "$server" -u -f /dev/null new-session -d -s k -x "$cols" -y "$rows" -c "$work/run" \
    "env -u DISPLAY -u WAYLAND_DISPLAY -u COLORTERM -u XTERM_VERSION -u VTE_VERSION -u KONSOLE_VERSION LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
  tmux -L "$server" set-option -g window-size manual
  # Every byte the pane gets, to read back the sequences the program sent.
  tmux -L "$server" pipe-pane -t k -o "cat >> '$work/pane.out'"
  wait_for '^\$' || fail "the shell did not start"
}

# Starts the program from the shell (after the words in $1, such as an env
# call); stty -a before and after, exit code in rc.
run_kurvex() {
  rm -f "$work/rc" "$work/before" "$work/after"
  stat -c %s "$work/pane.out" > "$work/mark" 2>/dev/null || echo 0 > "$work/mark"
  type_line "stty -a > $work/before; ${1:-} '$KURVEX'; echo \$? > $work/rc; stty -a > $work/after"
}

type_line() { tmux -L "$server" send-keys -t k -l "$1"; tmux -L "$server" send-keys -t k Enter; }
keys() { tmux -L "$server" send-keys -t k "$@"; }
text() { tmux -L "$server" send-keys -t k -l "$1"; }

# Waits (up to about 10 s) until a line of the pane matches the pattern.
wait_for() {
  local i
  for i in $(seq 1 100); do
    screen | grep -qE -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The program's process, a child of the pane's shell (words before it, such
# as prlimit, become the program).
kurvex_pid() { ps -o pid= --ppid "$(tmux -L "$server" display -p -t k '#{pane_pid}')" | tr -d ' ' | head -n1; }

# Waits until the program has ended and returns its exit code in $rc.
wait_end() {
  local i
  for i in $(seq 1 100); do
    if [ -s "$work/after" ]; then
      rc=$(cat "$work/rc")
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}

# The tty modes and the terminal itself are as before the program ran.
expect_terminal_given_back() {
  # The window's size may differ when a test resized it; every mode must not.
  diff <(sed 's/rows [0-9]*; columns [0-9]*;//' "$work/before") \
    <(sed 's/rows [0-9]*; columns [0-9]*;//' "$work/after") >&2 || fail "$1: stty -a differs after the program"
  [ "$(tmux -L "$server" display -p -t k '#{alternate_on}')" = 0 ] || fail "$1: still in the alternate screen"
  [ "$(tmux -L "$server" display -p -t k '#{cursor_flag}')" = 1 ] || fail "$1: the cursor stays hidden"
  # The last cursor shape the program set is the terminal's own (DECSCUSR 0).
  sleep 0.2
  local shape
  shape=$(tail -c +$(($(cat "$work/mark") + 1)) "$work/pane.out" | LC_ALL=C grep -ao $'\e\\[[0-9] q' | tail -n1)
  [ -z "$shape" ] || [ "$shape" = $'\e[0 q' ] || fail "$1: the cursor shape stays $(printf '%q' "$shape")"
}

# Row r (1-based), columns a..b (1-based) of the pane.
cells() {
  local line
  line=$(screen | sed -n "$1p")
  echo "${line:$(($2 - 1)):$(($3 - $2 + 1))}"
}

# Braille symbols (U+2800..U+28FF) on the pane.
has_braille() { screen | LC_ALL=C grep -q $'\xe2[\xa0-\xa3]'; }
wait_braille() {
  local i
  for i in $(seq 1 100); do
    has_braille && return 0
    sleep 0.1
  done
  return 1
}

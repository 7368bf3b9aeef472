#!/usr/bin/env bash
# The terminal matrix: KURVEX in xterm (TERM=xterm, no XTERM_VERSION),
# xterm -ti vt340, mlterm, kitty, tmux inside xterm and GNU screen inside
# xterm, each on a virtual X server of its own, all at once; see
# terminal_matrix.py for what is checked. A terminal that cannot run here
# is skipped with its reason.
# Usage: terminal_matrix_test.sh KURVEX SOURCE-DIR
set -euo pipefail
exec timeout 240 python3 "$2/tests/e2e/terminal_matrix.py" "$1" "$2"

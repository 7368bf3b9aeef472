#!/usr/bin/env bash
# The terminal is asked at start what pictures and colours it can show: one
# that answers the device attributes with attribute 4 gets sixels, one that
# answers the kitty query gets kitty images, one that answers nothing in
# time gets braille symbols; one that keeps 24-bit colours gets its text in
# them, one that tells its 16 colours the pairs of those that read well;
# and no reply ever reaches a formula window.
# Usage: terminal_probe_test.sh KURVEX SOURCE-DIR
set -euo pipefail
kurvex=$(realpath "$1")
driver="$2/tests/e2e/terminal_pty.py"
work=$(mktemp -d -t kurvex-probe.XXXXXX)
trap 'rm -rf "$work"' EXIT
for mode in sixels kitty silent palette; do
  mkdir "$work/$mode"
  timeout 120 python3 "$driver" "$kurvex" "$work/$mode" "$mode"
done

#!/usr/bin/env bash
# Fails, naming the files and showing the difference, where a C++ file of
# the tree is not laid out as .clang-format says. clang-format 14 decides
# (another version lays some lines out differently). To lay a file out:
# clang-format-14 -i FILE. Usage: check_format.sh SOURCE-DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 1
format=
for f in clang-format-14 clang-format; do
  if command -v "$f" >/dev/null && "$f" --version | grep -q 'version 14\.'; then
    format=$f
    break
  fi
done
[ -n "$format" ] || { echo "check_format: clang-format 14 is not installed (tools/setup.sh test installs it)" >&2; exit 1; }

# One file per call, several at once; a file that differs shows its diff.
export format
check() { "$format" --style=file "$1" | diff -u --label "$1" --label "$1 (laid out)" "$1" - >&2; }
export -f check
if ! find src tests bench fuzz tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
  xargs -0 -n 1 -P 8 bash -c 'check "$0"'; then
  echo "check_format: the files above differ from .clang-format: run $format -i on them" >&2
  exit 1
fi
echo "check_format: every file follows .clang-format"

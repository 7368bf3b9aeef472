#!/usr/bin/env bash
# The README's command-line examples, run as a user would copy them: every
# block of README.md marked `sh` runs in a directory of its own with the
# program on PATH as `kurvex`, and must succeed. A picture of the README
# whose text begins with the name of a file such a block writes
# (`![KURVE.SVG: ...](docs/kurve.svg)`) must be what the block wrote: an
# SVG byte for byte, a PNG pixel for pixel. So the README cannot show what
# the program no longer draws. Usage: readme_examples_test.sh KURVEX SOURCE-DIR
set -uo pipefail
kurvex=$(realpath "$1")
source_dir=$(realpath "$2")
readme="$source_dir/README.md"
work=$(mktemp -d -t kurvex-readme.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run"
ln -s "$kurvex" "$work/bin/kurvex"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The sh blocks, one file each.
awk -v dir="$work" '
  /^```sh$/ { n++; file = dir "/block" n ".sh"; inblock = 1; next }
  /^```/ { inblock = 0; next }
  inblock { print > file }
' "$readme"
blocks=("$work"/block*.sh)
[ -e "${blocks[0]}" ] || fail "README.md has no sh block of examples"

cd "$work/run"
for block in "${blocks[@]}"; do
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" bash -e -o pipefail "$block" </dev/null >out.log 2>&1 ||
    fail "an example of README.md fails:
$(cat "$block")
$(cat out.log)"
done

# Every picture named after a file the examples wrote.
pictures=0
while IFS=$'\t' read -r name picture; do
  [ -f "$name" ] || continue
  pictures=$((pictures + 1))
  shown="$source_dir/$picture"
  [ -f "$shown" ] || fail "README.md shows $picture, which is not there"
  case "$name" in
    *.SVG | *.svg) cmp -s "$name" "$shown" || fail "$picture is not what the README's example writes to $name" ;;
    *.PNG | *.png)
      differ=$(compare -metric AE "$name" "$shown" null: 2>&1)
      [ "$differ" = 0 ] || fail "$picture differs from the README's example's $name in $differ pixels"
      ;;
    *) fail "README.md shows $name as a picture" ;;
  esac
done < <(grep -o '!\[[^]:]*:[^]]*\]([^)]*)' "$readme" | sed -E 's/^!\[([^]:]*):[^]]*\]\(([^)]*)\)$/\1\t\2/')
[ "$pictures" -gt 0 ] || fail "no picture of README.md is named after a file its examples write"
echo "readme examples: ${#blocks[@]} block(s) run, $pictures picture(s) as the README shows them"

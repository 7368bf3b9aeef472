#!/usr/bin/env bash
# KURVEX installed as a user or a packager installs it, all in a directory
# of its own: a fresh build tree of the program alone (as ./run.sh builds
# it), `cmake --install` into a DESTDIR under an unusual prefix, the
# installed program drawing, finding its window module there and showing
# its manual page, and the Debian package of cpack holding the same files
# with its dependencies declared. Usage: install_test.sh KURVEX SOURCE-DIR
set -uo pipefail
source_dir=$(realpath "$2")
golden="$source_dir/tests/session/golden"
work=$(mktemp -d -t kurvex-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -20 "$f" >&2; }; done
  exit 1
}

cmake -S "$source_dir" -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >configure.log 2>&1 ||
  fail "configure"
cmake --build build --target kurvex kurvex-window >build.log 2>&1 || fail "build of the program"

# --- Any prefix, DESTDIR honoured ------------------------------------------------
prefix=/opt/kurvex-test
DESTDIR="$work/root" cmake --install build --prefix "$prefix" >install.log 2>&1 || fail "cmake --install"
installed=$(cd root && find . -type f | sort)
want=$(printf '%s\n' ".$prefix/bin/kurvex" ".$prefix/lib/kurvex/kurvex-window.so" ".$prefix/lib/kurvex/kurvex-terminal.so" \
  ".$prefix/share/applications/kurvex.desktop" ".$prefix/share/man/man1/kurvex.1" | sort)
[ "$installed" = "$want" ] || fail "installed files: $installed"
bin="$work/root$prefix/bin/kurvex"

env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --version </dev/null >out 2>&1 || fail "installed --version: exit $?"
grep -qx 'kurvex [0-9.]*' out || fail "installed --version says: $(cat out)"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" -o ONE.HGL 'X*SIN(X)' 0 10 </dev/null >out 2>&1 || fail "installed drawing: exit $?"
cmp -s ONE.HGL "$golden/x_sin_x.hgl" || fail "the installed program's drawing is not the reviewed plot file"
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" -o ONE.PNG 'X*SIN(X)' 0 10 </dev/null >out 2>&1 || fail "installed PNG: exit $?"
[ "$(compare -metric AE ONE.PNG "$golden/x_sin_x.png" null: 2>&1)" = 0 ] || fail "the installed program's PNG"

# The installed program finds its modules in the prefix (no display is
# there, so it goes on to the terminal, of which there is none either; on a
# pseudo-terminal whose type it does not know it loads the terminal's module
# and gives up).
DISPLAY=:99 LD_DEBUG=files setsid -w "$bin" </dev/null >out 2>ld.log
[ $? = 1 ] || fail "installed program without display or terminal: exit not 1"
grep -q "file=$work/root$prefix/bin/../lib/kurvex/kurvex-window.so" ld.log ||
  fail "the installed program did not load its window module from the prefix"
env -u DISPLAY -u WAYLAND_DISPLAY TERM=kurvex-none script -qec "LD_DEBUG=files '$bin' 2>ld.log" /dev/null \
  </dev/null >/dev/null
grep -q "file=$work/root$prefix/bin/../lib/kurvex/kurvex-terminal.so" ld.log ||
  fail "the installed program did not load its terminal module from the prefix"

# The manual page, as man shows it.
MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man -l "$work/root$prefix/share/man/man1/kurvex.1" >man.txt 2>man.log ||
  fail "man -l cannot show the page"
for section in NAME SYNOPSIS SESSION KEYS 'FORMULA LANGUAGE' FILES 'COMMAND LINE' 'EXIT STATUS'; do
  grep -q "^$section\$" man.txt || fail "the manual page has no $section"
done
grep -q 'Gem  *i  *fil:  *(^End  *=  *skip)' man.txt || fail "the manual page does not show the save prompt"
[ ! -s man.log ] || fail "man warns: $(cat man.log)"

desktop="$work/root$prefix/share/applications/kurvex.desktop"
grep -qx 'Exec=kurvex' "$desktop" && grep -qx 'Terminal=false' "$desktop" && grep -qx 'Type=Application' "$desktop" ||
  fail "the desktop entry does not start the program's window"

# --- The Debian package -----------------------------------------------------------
(cd build && cpack -G DEB -B "$work/package") >cpack.log 2>&1 || fail "cpack -G DEB"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
DESTDIR="$work/usr-root" cmake --install build --prefix /usr >>install.log 2>&1 || fail "install under /usr"
packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
want=$(cd usr-root && find . -type f | sort)
[ "$packed" = "$want" ] || fail "the package holds $packed, an install under /usr $want"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libncursesw6 libchafa0 libpng16-16 libsdl2-2.0-0; do
  grep -q "\\b$lib\\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = kurvex ] || fail "package name"
echo "install: all checks passed"

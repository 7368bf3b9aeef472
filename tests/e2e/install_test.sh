#!/usr/bin/env bash
# KURVEX installed as a user or a packager installs it, all in a directory
# of its own: a fresh build tree of the program alone (as ./run.sh builds
# it), `cmake --install` into a DESTDIR under an unusual prefix, the
# installed program drawing, finding its window module there and showing
# its manual page, and the Debian package of cpack: holding the same files
# with its dependencies declared, without a complaint of lintian, and
# working when unpacked into a root of its own (program, icon, desktop
# entry). Usage: install_test.sh KURVEX SOURCE-DIR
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
cmake --build build --target kurvex kurvex-files >build.log 2>&1 || fail "build of the program"

# --- Any prefix, DESTDIR honoured ------------------------------------------------
prefix=/opt/kurvex-test
DESTDIR="$work/root" cmake --install build --prefix "$prefix" >install.log 2>&1 || fail "cmake --install"
installed=$(cd root && find . -type f | sort)
# Every presenter module the build made, and the files beside them.
modules=$(cd build && ls kurvex-*.so | sed "s|^|.$prefix/lib/kurvex/modules/|")
[ -n "$modules" ] || fail "the build made no presenter module"
want=$(printf '%s\n' ".$prefix/bin/kurvex" $modules ".$prefix/share/applications/kurvex.desktop" \
  ".$prefix/share/man/man1/kurvex.1.gz" ".$prefix/share/icons/hicolor/scalable/apps/kurvex.svg" \
  ".$prefix/share/doc/kurvex/copyright" ".$prefix/share/doc/kurvex/changelog.gz" | sort)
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
grep -q "file=$work/root$prefix/bin/../lib/kurvex/modules/kurvex-window.so" ld.log ||
  fail "the installed program did not load its window module from the prefix"
env -u DISPLAY -u WAYLAND_DISPLAY TERM=kurvex-none script -qec "LD_DEBUG=files '$bin' 2>ld.log" /dev/null \
  </dev/null >/dev/null
grep -q "file=$work/root$prefix/bin/../lib/kurvex/modules/kurvex-terminal.so" ld.log ||
  fail "the installed program did not load its terminal module from the prefix"

# The manual page, as man shows it.
MANWIDTH=80 MANPAGER=cat LC_ALL=C.UTF-8 man -l "$work/root$prefix/share/man/man1/kurvex.1.gz" >man.txt 2>man.log ||
  fail "man -l cannot show the page"
for section in NAME SYNOPSIS SESSION KEYS 'FORMULA LANGUAGE' FILES 'COMMAND LINE' 'EXIT STATUS'; do
  grep -q "^$section\$" man.txt || fail "the manual page has no $section"
done
grep -q 'Gem  *i  *fil:  *(^End  *=  *skip)' man.txt || fail "the manual page does not show the save prompt"
[ ! -s man.log ] || fail "man warns: $(cat man.log)"

# The desktop entry and its icon, as a desktop finds them: the entry valid
# for desktop-file-validate, naming the icon the hicolor theme holds, and
# the icon a square picture of the program's drawing in its colours.
check_desktop() { # ROOT-OF-SHARE
  local share=$1 desktop=$1/applications/kurvex.desktop icon=$1/icons/hicolor/scalable/apps/kurvex.svg
  desktop-file-validate "$desktop" >validate.log 2>&1 || fail "desktop-file-validate fails on $desktop"
  [ ! -s validate.log ] || fail "desktop-file-validate says: $(cat validate.log)"
  grep -qx 'Exec=kurvex' "$desktop" && grep -qx 'Terminal=false' "$desktop" && grep -qx 'Type=Application' "$desktop" ||
    fail "the desktop entry does not start the program's window"
  grep -qx 'Icon=kurvex' "$desktop" || fail "the desktop entry names no icon kurvex"
  rsvg-convert -w 48 -h 48 "$icon" -o icon.png 2>rsvg.log || fail "the icon does not render: $(cat rsvg.log)"
  [ "$(identify -format '%wx%h' icon.png)" = 48x48 ] || fail "the icon is not square"
  # The curve's cyan and the axes' light red of the screen.
  grep -q 'stroke="#00aaaa"' "$icon" && grep -q 'stroke="#ff5555"' "$icon" || fail "the icon is not the program's drawing"
  local colours
  colours=$(convert icon.png -alpha off -format %k info:)
  [ "$colours" -gt 3 ] || fail "the icon at 48 pixels shows only $colours colours"
}
check_desktop "$work/root$prefix/share"

# --- The Debian package -----------------------------------------------------------
(cd build && cpack -G DEB -B "$work/package") >cpack.log 2>&1 || fail "cpack -G DEB"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package made"
DESTDIR="$work/usr-root" cmake --install build --prefix /usr >>install.log 2>&1 || fail "install under /usr"
packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
want=$(cd usr-root && find . -type f | sort)
[ "$packed" = "$want" ] || fail "the package holds $packed, an install under /usr $want"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libchafa0 zlib1g libsdl2-2.0-0; do
  grep -q "\\b$lib\\b" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = kurvex ] || fail "package name"

# What Debian checks of a package: no error and no warning of lintian.
lintian --fail-on error,warning "$deb" >lintian.log 2>&1
status=$?
grep -v 'running with root privileges' lintian.log >lintian-tags.log
[ $status = 0 ] && ! grep -q '^[EW]: ' lintian-tags.log || fail "lintian (exit $status): $(cat lintian-tags.log)"

# The package unpacked into a root of its own, and the program it holds.
dpkg-deb -x "$deb" deb-root || fail "dpkg-deb -x"
debbin="$work/deb-root/usr/bin/kurvex"
env -u DISPLAY -u WAYLAND_DISPLAY "$debbin" --version </dev/null >out 2>&1 || fail "packaged --version: exit $?"
grep -qx 'kurvex [0-9.]*' out || fail "packaged --version says: $(cat out)"
env -u DISPLAY -u WAYLAND_DISPLAY "$debbin" -o TWO.HGL 'X*SIN(X)' 0 10 </dev/null >out 2>&1 ||
  fail "packaged drawing: exit $?"
cmp -s TWO.HGL "$golden/x_sin_x.hgl" || fail "the packaged program's drawing is not the reviewed plot file"
DISPLAY=:99 LD_DEBUG=files setsid -w "$debbin" </dev/null >out 2>ld.log
grep -q "file=$work/deb-root/usr/bin/../lib/kurvex/modules/kurvex-window.so" ld.log ||
  fail "the packaged program did not load its window module from beside it"
check_desktop "$work/deb-root/usr/share"
echo "install: all checks passed"

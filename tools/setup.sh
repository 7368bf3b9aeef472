#!/usr/bin/env bash
# Installs the Debian packages KURVEX needs (only those missing), then
# configures build/ and builds into it. Shared by run.sh and test.sh:
#
#   tools/setup.sh run    what building and running the program needs; builds
#                         the program (and its presenter modules) only
#   tools/setup.sh test   that and what the tests, benchmarks and fuzz targets
#                         need; builds everything
#   tools/setup.sh web    what the web page's build needs; builds it into
#                         build-web/ (its site in build-web/site/)
#
# Both build the same tree with the same build type and flags, so the
# program run.sh starts is the one the benchmarks measure. A second run
# with nothing to install or rebuild takes a fraction of a second.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-test}

run_packages=(
  g++ cmake ninja-build pkg-config gzip
  libncurses-dev libchafa-dev libsdl2-dev zlib1g-dev console-setup-linux
  # the window's check of a Wayland display
  libwayland-dev
  # the window's title bar and close button where SDL draws them (libdecor)
  libdecor-0-plugin-1-cairo
)
test_packages=(
  clang python3
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  hp2xx tmux xvfb xauth xdotool x11-apps
  xterm imagemagick fonts-dejavu-core
  librsvg2-bin man-db dpkg-dev
  libpng-dev    # the tests read PNG files with an independent decoder
  pngcheck      # the PNG drawing checked as a sound indexed image
  clang-format  # the layout check (version 14, as Debian 12 has it)
  # the package test: Debian's checks of the package and of its desktop entry
  lintian
  desktop-file-utils
  mlterm        # the terminal matrix: a terminal of 8 colours in terminfo, with sixels
  kitty         # the terminal matrix: kitty images
  screen        # the terminal matrix: GNU screen inside xterm
  xfonts-base   # the terminal matrix: xterm's core fonts
  strace        # the save tests: a save slowed down while a signal comes
  valgrind      # the compile benchmark's instruction counts (callgrind)
  # the Wayland window tests: a headless compositor, keys typed into it,
  # its screenshots
  sway
  wtype
  grim
  weston        # the Wayland fallback test: a compositor without a seat
)
# The web page: the program cross-compiled to wasm32-wasi, made resumable.
web_packages=(
  cmake ninja-build g++ gzip console-setup-linux
  clang-22 lld-22 libc++-22-dev-wasm32 libc++abi-22-dev-wasm32 libclang-rt-22-dev-wasm32 wasi-libc
  binaryen
)
# Its tests: a real browser driven over the DevTools protocol from Debian's
# python3, and the core's unit tests compiled to wasm under node's WASI.
web_test_packages=(
  chromium python3-websocket
  nodejs
)
packages=("${run_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}")
[ "$mode" = web ] && packages=("${web_packages[@]}" python3)
# A package two lists name is asked for and installed once.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

# One query for all of them: dpkg-query is slow to start.
status=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p install ok installed" <<<"$status" || missing+=("$p")
done
# One line says what is installed; the package manager's own output goes to
# a log, shown only when it fails.
if [ ${#missing[@]} -gt 0 ]; then
  mkdir -p build
  log=$PWD/build/setup-packages.log
  printf 'Installing %d Debian package(s): %s ... ' ${#missing[@]} "${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # sudo asks for a password on the terminal itself, not through the log.
  if { "${sudo_cmd[@]}" apt-get update -q &&
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } \
    >"$log" 2>&1 </dev/null; then
    echo "done"
  else
    echo "failed"
    echo "tools/setup.sh: the package manager failed; its output is in $log, ending with:" >&2
    tail -n 15 "$log" >&2
    exit 1
  fi
fi

# The web page's tree: configured once, then left to ninja.
build_web() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  # A changed toolchain file changes the flags of every object: a fresh tree.
  [ -f build-web/build.ninja ] && grep -qx "KURVEX_WERROR:BOOL=$werror" build-web/CMakeCache.txt &&
    [ ! cmake/wasm32-wasi.cmake -nt build-web/CMakeCache.txt ] ||
    cmake --fresh -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=Release \
      -DKURVEX_WERROR="$werror" >/dev/null
  cmake --build build-web | { grep -v -e '^ninja: no work to do' -e 'Re-checking globbed' || true; }
}
if [ "$mode" = web ]; then
  build_web
  exit 0
fi
# The web tree first: the tests of build/ find its site and join its tests.
[ "$mode" = test ] && build_web

build_type=${KURVEX_BUILD_TYPE:-RelWithDebInfo}
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# A tree configured alike is left to ninja, which configures it again by
# itself when a CMakeLists.txt changes; the tests' configuration always runs
# (what was just installed may define more targets).
cache=build/CMakeCache.txt
if [ "$mode" = test ] || [ ! -f build/build.ninja ] ||
  ! grep -qx "CMAKE_BUILD_TYPE:STRING=$build_type" "$cache" ||
  ! grep -qx "KURVEX_WERROR:BOOL=$werror" "$cache"; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DKURVEX_WERROR="$werror" >/dev/null
fi
if [ "$mode" = run ]; then
  # Quiet when there is nothing to do, so the program's screen comes at once.
  cmake --build build --target kurvex kurvex-files | { grep -v -e '^ninja: no work to do' -e 'Re-checking globbed' || true; }
else
  cmake --build build
fi

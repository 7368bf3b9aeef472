#!/usr/bin/env bash
# Installs the Debian packages KURVEX needs (only those missing), then
# configures and builds into build/. Shared by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ clang cmake ninja-build pkg-config gzip python3
  libncurses-dev libchafa-dev libsdl2-dev libpng-dev console-setup-linux
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  hp2xx tmux xvfb xauth xdotool x11-apps
  xterm imagemagick fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_type=${KURVEX_BUILD_TYPE:-RelWithDebInfo}
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DKURVEX_WERROR=ON)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${extra[@]}" >/dev/null
cmake --build build

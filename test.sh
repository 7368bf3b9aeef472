#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: the
# unit, session and end-to-end tests of build/, and the same unit and
# session tests built with address and undefined-behaviour sanitizers
# (clang) together with a short run of every fuzz target (build-asan/).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DKURVEX_WERROR=ON)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKURVEX_SANITIZE=ON -DKURVEX_FUZZ=ON -DKURVEX_PRESENTERS=OFF "${extra[@]}" >/dev/null
cmake --build build-asan
cmake -S . -B build -DKURVEX_EXTRA_TEST_TREE="$PWD/build-asan" >/dev/null
cd build
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec ctest --output-on-failure -j "$(nproc)"

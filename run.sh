#!/usr/bin/env bash
# Installs what is missing, builds, and starts KURVEX in the directory the
# script was started from (where it reads TESTCURV.FKT and writes its files).
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
tools/setup.sh
cd "$start_dir"
exec "$repo/build/kurvex"

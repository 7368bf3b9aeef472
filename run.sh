#!/usr/bin/env bash
# Installs what building and running KURVEX needs (only what is missing),
# builds the program alone, and starts it in the directory the script was
# started from (where it reads TESTCURV.FKT and writes its files). Arguments
# go to the program: ./run.sh --help shows its command line.
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
tools/setup.sh run
cd "$start_dir"
exec "$repo/build/kurvex" "$@"

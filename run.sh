#!/usr/bin/env bash
# Installs what building and running KURVEX needs (only what is missing),
# builds the program alone, and starts it in the directory the script was
# started from (where it reads TESTCURV.FKT and writes its files). Arguments
# go to the program: ./run.sh --help shows its command line.
#
# ./run.sh --web [--port N] builds the web page instead (build-web/site/, a
# static folder) and serves it on http://127.0.0.1:8000/ (or port N).
set -euo pipefail
start_dir=$PWD
repo=$(cd "$(dirname "$0")" && pwd)
cd "$repo"
if [ "${1:-}" = --web ]; then
  port=8000
  shift
  if [ "${1:-}" = --port ]; then
    [ $# -ge 2 ] && [[ $2 =~ ^[0-9]+$ ]] || { echo "usage: ./run.sh --web [--port N]" >&2; exit 64; }
    port=$2
    shift 2
  fi
  [ $# -eq 0 ] || { echo "usage: ./run.sh --web [--port N]" >&2; exit 64; }
  tools/setup.sh web
  echo "KURVEX: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
  # Debian's own python3 knows the wasm type (application/wasm).
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$repo/build-web/site"
fi
tools/setup.sh run
cd "$start_dir"
exec "$repo/build/kurvex" "$@"

#!/usr/bin/env bash
# KURVEX in its web page in headless Chromium (see web_session.py). Debian's
# own python3 carries python3-websocket; another python3 earlier on PATH
# may not. Usage: web_session_test.sh KURVEX-BINARY SOURCE-DIR
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/web_session.py" "$@"

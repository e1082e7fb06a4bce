#!/usr/bin/env bash
# Builds Halvern's browser edition and serves it on this computer:
#   scripts/web.sh [PORT]
# builds the site (scripts/build-web-site.sh; Emscripten is installed first
# when missing) into build-web/site/ (HALVERN_WEB_SITE_DIR=DIR to choose)
# and serves it on http://127.0.0.1:PORT/ (8420 by default; the next free
# port when that one is taken) until Ctrl-C. Safe to run again, also while
# another copy serves: the site is replaced as a whole, never half-built.
# HALVERN_WASM=path serves a prebuilt engine module instead of building one.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${HALVERN_WEB_SITE_DIR:-$root/build-web/site}"
port="${1:-8420}"

case "$port" in
    '' | *[!0-9]*) echo "web.sh: the port must be a number, not \"$port\"" >&2; exit 2 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web.sh: the port must be between 1 and 65535, not $port" >&2
    exit 2
fi

if [ -z "${HALVERN_WASM:-}" ] && ! command -v emcmake >/dev/null 2>&1; then
    "$root/scripts/install-emscripten.sh"
fi
command -v python3 >/dev/null 2>&1 || "$root/scripts/install-deps.sh" python3

export HALVERN_WASM_BUILD_DIR="${HALVERN_WASM_BUILD_DIR:-$root/build-web/wasm}"
"$root/scripts/build-web-site.sh" "$site" >/dev/null

exec python3 "$root/tools/web/serve.py" "$site" "$port"

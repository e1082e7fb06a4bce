#!/usr/bin/env bash
# Installs what the WebAssembly build of the engine and its test need, when
# missing: Debian's emscripten (the compiler, emcmake), Node.js (runs the
# built .wasm) and fontTools with Brotli (the site's WOFF2 fonts). Safe to run
# again; uses sudo when not root (through
# install-deps.sh, which also makes sure the rest of the build's packages are
# there).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

wanted=()
command -v emcc >/dev/null 2>&1 || wanted+=(emscripten)
command -v node >/dev/null 2>&1 || wanted+=(nodejs)
# The site's WOFF2 fonts (tools/web/make-woff2.py).
/usr/bin/python3 -c 'import fontTools, brotli' >/dev/null 2>&1 || wanted+=(python3-fonttools python3-brotli)

if [ "${#wanted[@]}" -eq 0 ]; then
    exit 0
fi
exec "$root/scripts/install-deps.sh" "${wanted[@]}"

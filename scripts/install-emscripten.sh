#!/usr/bin/env bash
# Installs what the WebAssembly build of the engine and its test need, when
# missing: Debian's emscripten (the compiler, emcmake) and Node.js (runs the
# built .wasm). Safe to run again; uses sudo when not root (through
# install-deps.sh, which also makes sure the rest of the build's packages are
# there).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

wanted=()
command -v emcc >/dev/null 2>&1 || wanted+=(emscripten)
command -v node >/dev/null 2>&1 || wanted+=(nodejs)

if [ "${#wanted[@]}" -eq 0 ]; then
    exit 0
fi
exec "$root/scripts/install-deps.sh" "${wanted[@]}"

#!/usr/bin/env bash
# Installs what the browser edition's tests (tests/web/) need, when missing:
# Debian's chromium (driven headless by the tests), Node.js and npm (the
# tests' runner and their npm packages, tests/web/harness/) and sox (makes
# the tests' AIFF and FLAC inputs). Safe to run again; uses sudo when not
# root (through install-deps.sh, which also makes sure the rest of the
# build's packages are there).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

wanted=()
command -v chromium >/dev/null 2>&1 || wanted+=(chromium)
command -v node >/dev/null 2>&1 || wanted+=(nodejs)
# (a Node.js that brings its own npm needs no Debian npm)
command -v npm >/dev/null 2>&1 || wanted+=(npm)
command -v sox >/dev/null 2>&1 || wanted+=(sox)

if [ "${#wanted[@]}" -eq 0 ]; then
    exit 0
fi
exec "$root/scripts/install-deps.sh" "${wanted[@]}"

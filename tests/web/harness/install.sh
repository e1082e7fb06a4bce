#!/usr/bin/env bash
# Installs the browser tests' npm packages (package.json, package-lock.json
# beside this script) into DEST/node_modules with `npm ci`: never into the
# source tree. Does nothing when DEST already holds this lock's install;
# concurrent runs wait for each other.
#   tests/web/harness/install.sh DEST
# Exits 77 (skipped) when npm is missing, with the command that installs it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
[ "$#" -eq 1 ] || { echo "usage: install.sh DEST" >&2; exit 2; }
dest="$1"

if ! command -v npm >/dev/null 2>&1; then
    echo "npm is missing: run $root/scripts/install-web-test-deps.sh" >&2
    exit 77
fi

mkdir -p "$dest"
exec 9>"$dest/.install.lock"
flock 9

wanted="$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -d' ' -f1)"
if [ -f "$dest/.installed" ] && [ "$(cat "$dest/.installed")" = "$wanted" ] && [ -d "$dest/node_modules" ]; then
    exit 0
fi
rm -f "$dest/.installed"
cp "$here/package.json" "$here/package-lock.json" "$dest/"
# npm's own browser download is off: the tests drive Debian's chromium.
(cd "$dest" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
echo "$wanted" >"$dest/.installed"

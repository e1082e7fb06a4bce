#!/usr/bin/env bash
# scripts/build-web-site.sh as a user runs it: the layout it builds, run
# twice (replaced whole, nothing left beside it), and refusals that change
# nothing (a folder it did not make, a file in the way, a module that is not
# WebAssembly, a missing module).
#   build-site-test.sh HALVERN_WASM_PATH
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
script="$here/../../../scripts/build-web-site.sh"
wasm="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
build() { HALVERN_WASM="${2:-$wasm}" "$script" "$1" >"$work/out" 2>"$work/err"; }
listing() { (cd "$1" && find . | LC_ALL=C sort); }

# The layout.
build "$work/site" || fail "a first build failed: $(cat "$work/err")"
for f in engine/halvern-engine.wasm engine/halvern-engine.mjs artwork/bgFull.svg artwork/book.ttf artwork/large.ttf \
    artwork/light.ttf artwork/medium.ttf artwork/small.ttf parameters.json panel.json presets.json audio/session.mjs; do
    [ -f "$work/site/$f" ] || fail "the site has no $f"
done
cmp -s "$wasm" "$work/site/engine/halvern-engine.wasm" || fail "the site's engine is not HALVERN_WASM"

# Run again: the same site, replaced whole, nothing left beside it.
listing "$work/site" >"$work/first"
touch "$work/site/stale-file"
build "$work/site" || fail "a second build failed: $(cat "$work/err")"
listing "$work/site" >"$work/second"
cmp -s "$work/first" "$work/second" || fail "the second build's site differs from the first's (a stale file kept?)"
[ "$(ls -A "$work")" = "$(printf 'err\nfirst\nout\nsecond\nsite')" ] ||
    fail "the builds left something beside the site: $(ls -A "$work" | tr '\n' ' ')"

# Refusals: an error naming the problem, nothing changed.
mkdir "$work/mine" && echo keep >"$work/mine/notes.txt"
if build "$work/mine"; then fail "it replaced a folder it did not make"; fi
grep -q "did not make" "$work/err" || fail "refusing a foreign folder, it said: $(cat "$work/err")"
[ "$(cat "$work/mine/notes.txt")" = keep ] && [ "$(ls -A "$work/mine")" = notes.txt ] || fail "it changed a foreign folder"

echo file >"$work/a-file"
if build "$work/a-file"; then fail "it replaced a file"; fi
grep -q "is not a folder" "$work/err" || fail "refusing a file, it said: $(cat "$work/err")"

echo "not wasm" >"$work/fake.wasm"
for bad in "$work/fake.wasm" "$work/missing.wasm"; do
    if build "$work/site" "$bad"; then fail "it took $bad as the engine"; fi
    grep -Eq "not a WebAssembly module|no such file" "$work/err" || fail "refusing $bad, it said: $(cat "$work/err")"
    listing "$work/site" >"$work/after"
    cmp -s "$work/first" "$work/after" || fail "a refused build ($bad) changed the site"
    cmp -s "$wasm" "$work/site/engine/halvern-engine.wasm" || fail "a refused build ($bad) changed the site's engine"
done
rm -f "$work/after" "$work/fake.wasm" "$work/a-file"
rm -rf "$work/mine"
[ "$(ls -A "$work")" = "$(printf 'err\nfirst\nout\nsecond\nsite')" ] ||
    fail "a refused build left something behind: $(ls -A "$work" | tr '\n' ' ')"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "scripts/build-web-site.sh: layout, rebuild and 4 refusals as expected"

#!/usr/bin/env bash
# Builds the browser edition's static site into OUTDIR:
#   scripts/build-web-site.sh OUTDIR
# OUTDIR gets web/page/** as it is, and beside it
#   engine/halvern-engine.wasm, engine/halvern-engine.mjs,
#   artwork/bgFull.svg, artwork/*.ttf and *.woff2, parameters.json, panel.json,
# presets.json, and index.html's list of the modules to preload.
# The engine's module is HALVERN_WASM=path when given; otherwise it is built
# with Emscripten from web/ into HALVERN_WASM_BUILD_DIR (default build-wasm/
# of the source tree; scripts/install-emscripten.sh installs Emscripten).
#
# The site is put together in a temporary folder beside OUTDIR and renamed
# into place: OUTDIR is never a half-built site, and a failed run leaves the
# old one as it was. Safe to
# run again: an OUTDIR that this script made is replaced; any other
# non-empty folder is refused and left alone.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
marker=".halvern-web-site"

fail() {
    echo "build-web-site.sh: $*" >&2
    exit 1
}

[ "$#" -eq 1 ] && [ -n "$1" ] || fail "usage: scripts/build-web-site.sh OUTDIR (HALVERN_WASM=path takes a prebuilt halvern-engine.wasm)"
out="$1"
case "$out" in
    */) out="${out%/}" ;;
esac
[ -n "$out" ] || fail "OUTDIR must not be /"

if [ -e "$out" ] || [ -L "$out" ]; then
    [ -d "$out" ] && [ ! -L "$out" ] || fail "$out exists and is not a folder: nothing changed"
    if [ ! -f "$out/$marker" ] && [ -n "$(ls -A "$out")" ]; then
        fail "$out is a non-empty folder that this script did not make: nothing changed (remove it or name another)"
    fi
fi

parent="$(dirname "$out")"
mkdir -p "$parent"
parent="$(cd "$parent" && pwd)"
name="$(basename "$out")"
case "$parent/" in
    "$root/web/page/"*) fail "OUTDIR must not be inside web/page/ (the site's source)" ;;
esac

# The engine's module: given, or built.
if [ -n "${HALVERN_WASM:-}" ]; then
    wasm="$HALVERN_WASM"
    [ -f "$wasm" ] || fail "HALVERN_WASM=$wasm: no such file"
else
    wasm_build="${HALVERN_WASM_BUILD_DIR:-$root/build-wasm}"
    command -v emcmake >/dev/null 2>&1 ||
        fail "emcmake is missing: run scripts/install-emscripten.sh, or give a prebuilt module as HALVERN_WASM=path"
    if [ ! -f "$wasm_build/CMakeCache.txt" ]; then
        emcmake cmake -S "$root/web" -B "$wasm_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
    fi
    cmake --build "$wasm_build" --target halvern-engine >&2
    wasm="$wasm_build/halvern-engine.wasm"
fi
# A WebAssembly module starts with "\0asm".
[ "$(head -c 4 "$wasm" | od -An -c | tr -d ' ')" = '\0asm' ] || fail "$wasm is not a WebAssembly module"

tmp="$(mktemp -d "$parent/.$name.new.XXXXXX")"
old=""
cleanup() {
    rm -rf "$tmp"
    [ -z "$old" ] || rm -rf "$old"
}
trap cleanup EXIT

if [ -d "$root/web/page" ]; then
    cp -R "$root/web/page/." "$tmp/"
fi
mkdir -p "$tmp/engine" "$tmp/artwork"
cp "$wasm" "$tmp/engine/halvern-engine.wasm"
cp "$root/web/engine/halvern-engine.mjs" "$tmp/engine/halvern-engine.mjs"
cp "$root/resources/bgFull.svg" "$root"/resources/*.ttf "$tmp/artwork/"
# The fonts as WOFF2 too, which the page loads (a third of the bytes).
/usr/bin/python3 "$root/tools/web/make-woff2.py" "$tmp/artwork" "$root"/resources/*.ttf ||
    fail "cannot write the WOFF2 fonts: install python3-fonttools and python3-brotli (scripts/install-emscripten.sh)"
# The page's modules, preloaded from index.html so that the browser fetches
# them at once instead of one import level after another.
/usr/bin/python3 "$root/tools/web/module-preloads.py" "$tmp" ||
    fail "cannot list the page's modules for index.html"
cp "$root/tools/parameters.json" "$tmp/parameters.json"
cp "$root/tools/panel.json" "$tmp/panel.json"
cp "$root/resources/presets/factory-presets.json" "$tmp/presets.json"
echo "Halvern's browser edition, built by scripts/build-web-site.sh" >"$tmp/$marker"
# Readable by a web server whatever the umask.
chmod -R u+rwX,go+rX "$tmp"
chmod 755 "$tmp"

# Into place: the old site (if any) moves aside, the new one in, the old goes.
if [ -d "$out" ]; then
    old="$(mktemp -d "$parent/.$name.old.XXXXXX")"
    mv "$out" "$old/site"
    if ! mv "$tmp" "$out"; then
        mv "$old/site" "$out"
        fail "cannot move the new site into $out: the old one is back"
    fi
else
    mv "$tmp" "$out"
fi
echo "$out"

#!/usr/bin/env bash
# Measures the browser edition (no pass or fail): the engine's module in
# ns per stereo sample under Node.js and in headless Chromium, the page's
# decode and render of 12 s, what the page downloads when it opens (plain
# and gzipped), and Chromium's own decodeAudioData against the page's
# decoders. Builds the site and the tests' npm packages first.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-emscripten.sh"
"$root/scripts/install-web-test-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target halvern_web_site
node_modules="$build/tests/web/node"
"$root/tests/web/harness/install.sh" "$node_modules"

site="$build/web-site"
args=(--node-modules "$node_modules" --site "$site")
node "$root/web/engine/bench-engine.mjs" "$site/engine/halvern-engine.wasm"
node "$root/tests/web/bench/engine-bench.mjs" "${args[@]}"
node "$root/tests/web/bench/page-weight.mjs" "${args[@]}"
node "$root/tests/web/bench/decode-facts.mjs" "${args[@]}"

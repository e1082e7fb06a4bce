#!/usr/bin/env bash
# A longer run of the state fuzzer than the test suite's 100 000 inputs:
#   scripts/fuzz.sh [SECONDS]        (default 600)
# It takes whole states by every way in (see tests/fuzz/StateFuzz.cpp: the
# VST3 component state, .vstpreset, LV2 StateString, settings file, .halvern
# and the plain state blob), inputs up to 64 kB.
# New interesting inputs collect in build-fuzz/fuzz-corpus; a crash is saved
# as build-fuzz/crash-* and can be replayed with
#   build-fuzz/tests/fuzz/halvern_state_fuzz build-fuzz/crash-...
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}-fuzz"
seconds="${1:-600}"

source "$root/scripts/sanitizer-env.sh"

"$root/scripts/install-deps.sh" "${halvern_sanitizer_packages[@]}"
cmake -S "$root" -B "$build" "${halvern_sanitized_cmake_args[@]}" \
    -DHALVERN_SANITIZE=address -DHALVERN_FUZZ=ON -DHALVERN_BUILD_HOST=OFF -DHALVERN_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target halvern_state_fuzz

mkdir -p "$build/fuzz-corpus"
cd "$build"
exec "$build/tests/fuzz/halvern_state_fuzz" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
    fuzz-corpus "$root/tests/fuzz/seeds"

#!/usr/bin/env bash
# Builds everything from nothing and runs the whole test suite:
#   1. Release build: unit, real-time, bit-exactness and host-level tests.
#   2. AddressSanitizer + UndefinedBehaviorSanitizer build (clang): the whole
#      suite again.
#   3. libFuzzer build (clang, with AddressSanitizer and UBSan): a bounded run
#      of the state fuzzer from its committed seeds.
#   4. ThreadSanitizer build (clang): the concurrency tests.
# After the first part, the Windows x64 cross-build and its tests under Wine
# (scripts/test-windows.sh; HALVERN_SKIP_WINDOWS=1 leaves it out).
# Safe to run again; HALVERN_SKIP_SANITIZERS=1 runs only the first part (and
# the Windows part).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

source "$root/scripts/sanitizer-env.sh"

"$root/scripts/install-deps.sh" "${halvern_sanitizer_packages[@]}" python3 python3-matplotlib python3-numpy ardour \
    dpkg-dev help2man lintian devscripts audacity jalv jackd2 qtractor
# Emscripten and Node.js: the engine's WebAssembly module and its test.
"$root/scripts/install-emscripten.sh"
# Chromium, npm and sox: the browser edition's tests (tests/web/).
"$root/scripts/install-web-test-deps.sh"

# Warnings in the project's own code are errors in every build here.
echo "== Release build and tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVERN_WERROR=ON
cmake --build "$build" --parallel "$jobs"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs"

# The Windows x64 cross-build, tested under Wine against the Release build.
if [ "${HALVERN_SKIP_WINDOWS:-0}" != "1" ]; then
    echo "== Windows x64 build (MinGW-w64) and tests under Wine"
    HALVERN_BUILD_DIR="$build" "$root/scripts/test-windows.sh"
fi

if [ "${HALVERN_SKIP_SANITIZERS:-0}" = "1" ]; then
    exit 0
fi

# Sanitizer builds: scripts/sanitizer-env.sh sets them up (and the runtimes'
# options, exported above).
sanitized=("${halvern_sanitized_cmake_args[@]}" -DHALVERN_WERROR=ON)

# The runs below select by label (tests/TestLabels.cmake): every test must
# carry one of unit and host.
unlabelled="$(ctest --test-dir "$build" -N -LE '^(unit|host)$' | sed -n 's/^Total Tests: //p')"
if [ "$unlabelled" != "0" ]; then
    echo "$unlabelled tests carry neither the unit nor the host label:" >&2
    ctest --test-dir "$build" -N -LE '^(unit|host)$' >&2
    exit 1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests (every label)"
cmake -S "$root" -B "$build-asan" "${sanitized[@]}" -DHALVERN_SANITIZE=address
cmake --build "$build-asan" --parallel "$jobs"
ctest --test-dir "$build-asan" --output-on-failure --parallel "$jobs" -L '^(unit|host)$'

echo "== State fuzzer (libFuzzer, AddressSanitizer, UBSan)"
cmake -S "$root" -B "$build-fuzz" "${sanitized[@]}" -DHALVERN_SANITIZE=address -DHALVERN_FUZZ=ON \
    -DHALVERN_BUILD_HOST=OFF -DHALVERN_BUILD_TESTS=OFF
cmake --build "$build-fuzz" --parallel "$jobs" --target halvern_state_fuzz
ctest --test-dir "$build-fuzz" --output-on-failure

echo "== ThreadSanitizer build and the tests labelled concurrency"
cmake -S "$root" -B "$build-tsan" "${sanitized[@]}" -DHALVERN_SANITIZE=thread -DHALVERN_BUILD_HOST=OFF
cmake --build "$build-tsan" --parallel "$jobs" --target halvern_unit_tests halvern_engine_tests
ctest --test-dir "$build-tsan" --output-on-failure --parallel "$jobs" -L '^concurrency$'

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

"$root/scripts/install-deps.sh" clang libclang-rt-14-dev python3 python3-matplotlib python3-numpy ardour

echo "== Release build and tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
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

suppressions="$root/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"

# Sanitizer builds: clang, light optimisation and line tables only, which keeps
# the JUCE modules' compile time down while stack traces stay readable.
sanitized=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    -DHALVERN_BUILD_BENCHMARKS=OFF)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake -S "$root" -B "$build-asan" "${sanitized[@]}" -DHALVERN_SANITIZE=address
cmake --build "$build-asan" --parallel "$jobs"
ctest --test-dir "$build-asan" --output-on-failure --parallel "$jobs"

echo "== State fuzzer (libFuzzer, AddressSanitizer, UBSan)"
cmake -S "$root" -B "$build-fuzz" "${sanitized[@]}" -DHALVERN_SANITIZE=address -DHALVERN_FUZZ=ON \
    -DHALVERN_BUILD_HOST=OFF -DHALVERN_BUILD_TESTS=OFF
cmake --build "$build-fuzz" --parallel "$jobs" --target halvern_state_fuzz
ctest --test-dir "$build-fuzz" --output-on-failure

echo "== ThreadSanitizer build and concurrency tests"
cmake -S "$root" -B "$build-tsan" "${sanitized[@]}" -DHALVERN_SANITIZE=thread -DHALVERN_BUILD_HOST=OFF
cmake --build "$build-tsan" --parallel "$jobs" --target halvern_unit_tests
ctest --test-dir "$build-tsan" --output-on-failure --parallel "$jobs" \
    -R 'Concurrency|ReaderThread|ParameterManagerTest|BusyLock'

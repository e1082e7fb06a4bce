# Sourced by scripts/test.sh and scripts/fuzz.sh: how the sanitizer builds are
# configured and how their runtimes report. The sanitizers themselves are
# switched on in CMake (HALVERN_SANITIZE).

# What the sanitizer builds need beyond the Release build.
halvern_sanitizer_packages=(clang libclang-rt-14-dev)

# Clang, light optimisation and line tables only, which keeps the JUCE
# modules' compile time down while stack traces stay readable.
halvern_sanitized_cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    -DHALVERN_BUILD_BENCHMARKS=OFF)

# UndefinedBehaviorSanitizer reports are fatal but for the narrow
# suppressions; every runtime stops at its first report.
halvern_suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/sanitizers" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$halvern_suppressions/ubsan.supp"
export LSAN_OPTIONS="suppressions=$halvern_suppressions/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$halvern_suppressions/tsan.supp"

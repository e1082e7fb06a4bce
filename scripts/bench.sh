#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them (extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=ProcessBlock).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target halvern_bench
exec "$build/bench/halvern_bench" --benchmark_repetitions=5 "$@"

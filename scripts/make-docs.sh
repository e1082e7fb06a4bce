#!/usr/bin/env bash
# Regenerates the manual's pictures in docs/ from the built plug-in: renders
# through Halvern.vst3, measures the filters and the meter with the plug-in's
# own classes, photographs the editor under Xvfb, and measures the factory
# presets on small-speaker models into docs/presets.json and the manual's
# preset table. Safe to run again.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh" python3 python3-matplotlib python3-numpy

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" \
    --target Halvern_VST3 halvern-render halvern-docs-data halvern-editor-host
/usr/bin/python3 "$root/tools/make-docs.py" --build "$build" --out "$root/docs" "$@"
/usr/bin/python3 "$root/tools/presets/measure-presets.py" --build "$build" \
    --json "$root/docs/presets.json" --readme "$root/docs/manual.md"

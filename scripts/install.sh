#!/usr/bin/env bash
# Builds Halvern in Release, installs the VST3 bundle into ~/.vst3 and prints
# what a VST3 host sees of the installed bundle.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs" --target Halvern_VST3 halvern-inspect

bundle="$build/Halvern_artefacts/Release/VST3/Halvern.vst3"
target="$HOME/.vst3/Halvern.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$target.new"
cp -R "$bundle" "$target.new"
rm -rf "$target"
mv "$target.new" "$target"
echo "Installed $target"
echo

"$build/halvern-inspect_artefacts/Release/halvern-inspect" --plugin "$target"

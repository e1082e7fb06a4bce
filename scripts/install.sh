#!/usr/bin/env bash
# Builds Halvern in Release, installs the VST3 bundle into ~/.vst3, prints
# what a VST3 host sees of the installed bundle, and renders a short demo bass
# line through it into demo/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs" --target Halvern_VST3 halvern-inspect halvern-render halvern-demo-bass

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
echo

# The demo: a 10 s bass line, and the same line through the installed bundle.
demo="$root/demo"
"$build/halvern-demo-bass_artefacts/Release/halvern-demo-bass" "$demo/bassline.wav"
"$build/halvern-render_artefacts/Release/halvern-render" "$demo/bassline.wav" "$demo/bassline-halvern.wav" \
    --plugin "$target" --force \
    --set Mix=45 --set Drive=65 --set Frequency=90 --set Tone=55 --set Style=24db --set Link=on
echo
echo "Listen to $demo/bassline.wav and $demo/bassline-halvern.wav."
echo "Render your own: $build/halvern-render_artefacts/Release/halvern-render IN.wav OUT.wav --set Mix=40 (see --help)."

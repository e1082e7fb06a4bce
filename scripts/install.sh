#!/usr/bin/env bash
# Builds Halvern in Release, installs the VST3 bundle into ~/.vst3 with its
# factory presets, the LV2 bundle (presets inside) into ~/.lv2, the CLAP
# plug-in into ~/.clap, the
# standalone app and the command-line tools halvern-render and halvern-inspect
# into ~/.local/bin, prints what a VST3 host sees of the
# installed bundle, and renders a short demo bass line through it into demo/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${HALVERN_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"

jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs" --target Halvern_VST3 Halvern_LV2 Halvern_CLAP Halvern_Standalone halvern-inspect halvern-render halvern-demo-bass \
    halvern_factory_preset_files

# Replaces an installed copy as a whole, so a host never sees half of one.
install_copy() {
    local from="$1" to="$2"
    mkdir -p "$(dirname "$to")"
    rm -rf "$to.new"
    cp -R "$from" "$to.new"
    rm -rf "$to"
    mv "$to.new" "$to"
    echo "Installed $to"
}

artefacts="$build/Halvern_artefacts/Release"
target="$HOME/.vst3/Halvern.vst3"
install_copy "$artefacts/VST3/Halvern.vst3" "$target"
install_copy "$artefacts/LV2/Halvern.lv2" "$HOME/.lv2/Halvern.lv2"
install_copy "$artefacts/CLAP/Halvern.clap" "$HOME/.clap/Halvern.clap"
install_copy "$artefacts/Standalone/Halvern" "$HOME/.local/bin/halvern"
install_copy "$build/halvern-render_artefacts/Release/halvern-render" "$HOME/.local/bin/halvern-render"
install_copy "$build/halvern-inspect_artefacts/Release/halvern-inspect" "$HOME/.local/bin/halvern-inspect"

# The factory presets, where VST3 hosts on Linux look for a user's presets;
# the user's own presets in that folder stay as they are.
presets="$HOME/.vst3/presets/Tarn Audio/Halvern"
mkdir -p "$presets"
for preset in "$build/presets/vst3/"*.vstpreset; do
    name="$(basename "$preset")"
    cp "$preset" "$presets/.$name.new"
    mv -f "$presets/.$name.new" "$presets/$name"
done
echo "Installed the factory presets in $presets"
echo

"$build/halvern-inspect_artefacts/Release/halvern-inspect" --plugin "$target"
echo

# The demo: a 10 s bass line, and the same line through the installed bundle.
demo="$root/demo"
mkdir -p "$demo"
"$build/halvern-demo-bass_artefacts/Release/halvern-demo-bass" "$demo/bassline.wav" --force
"$build/halvern-render_artefacts/Release/halvern-render" "$demo/bassline.wav" "$demo/bassline-halvern.wav" \
    --plugin "$target" --force \
    --set Mix=45 --set Drive=65 --set Frequency=90 --set Tone=55 --set Style=24db --set Link=on
echo
echo "Listen to $demo/bassline.wav and $demo/bassline-halvern.wav."
echo "Render your own: halvern-render IN.wav OUT.wav --set Mix=40 (see --help; installed in ~/.local/bin)."
case ":$PATH:" in
*":$HOME/.local/bin:"*) ;;
*) echo "~/.local/bin is not on your PATH: add it (e.g. in ~/.profile) to run halvern, halvern-render and halvern-inspect by name." ;;
esac

#!/usr/bin/env bash
# The built LV2 bundle in Audacity 3.2 (Debian's, which has no VST3): a fresh
# Audacity under Xvfb scans it, then, driven through its mod-script-pipe,
# applies Halvern to a 32-bit float file at its defaults (the file comes
# back) and with two factory presets chosen as Audacity's "Factory Preset:"
# one after the other (Audacity takes their values from the presets' port
# values), and exports each result as 32-bit float: each export must equal
# halvern-render's with the same settings sample for sample. (Audacity 3.2.4
# reads an LV2 effect's macro parameters, by the ports' names with "_" for
# blanks, "Mix=70 Input_gain=0 ... Free_Wheeling=0 Enabled=1", but processes
# with the settings it had before, whatever the plug-in: lv2apply-test.sh
# sets the ports on a command line instead.) Audacity's scan
# marks a bundle that does not instantiate "Valid=0" (and asks about
# "Incompatible plug-ins"); the effect must be valid, enabled and applied.
#   audacity-lv2-test.sh BUNDLE HALVERN_RENDER
# Exits 77 (skipped) when Audacity or xvfb-run is not installed.
set -euo pipefail

bundle="$(cd "$1" && pwd)"
render="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! command -v audacity >/dev/null || ! command -v xvfb-run >/dev/null; then
    echo "SKIP: audacity or xvfb-run is not installed (the test command installs them)"
    exit 77
fi

work="$(mktemp -d)"
audacity_pid=""
cleanup() {
    if [ -n "$audacity_pid" ]; then
        stop_audacity
    fi
    rm -rf "$work"
}
trap cleanup EXIT

home="$work/home"
config="$home/.config/audacity"
mkdir -p "$home/.lv2" "$config"
cp -r "$bundle" "$home/.lv2/Halvern.lv2"

# The scripting module enabled, as Audacity records a module the user has
# allowed (with the module file's time, or it asks again).
module=/usr/lib/audacity/modules/mod-script-pipe.so
cat >"$config/audacity.cfg" <<CFG
PrefsVersion=1.1.1r1
[Version]
Major=3
Minor=2
Micro=4
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[FileFormats]
ExportFormat_SF1=65536
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
CFG

# A bass tone with a second voice on the right, as 32-bit float (Audacity's
# own sample format, so nothing is converted on the way in or out).
python3 - "$work/in.wav" <<'PY'
import math, struct, sys
n, rate = 44100, 44100
data = b"".join(struct.pack("<ff", 0.3 * math.sin(2 * math.pi * 80 * i / rate),
                            0.2 * math.sin(2 * math.pi * 55 * i / rate)) for i in range(n))
fmt = struct.pack("<HHIIHHH", 3, 2, rate, rate * 8, 8, 32, 0)
with open(sys.argv[1], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
    f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)
PY

start_audacity() {
    rm -f "/tmp/audacity_script_pipe.to.$(id -u)" "/tmp/audacity_script_pipe.from.$(id -u)"
    setsid env HOME="$home" LV2_PATH="$home/.lv2" xvfb-run -a audacity </dev/null >>"$work/audacity.log" 2>&1 &
    audacity_pid=$!
}
# Audacity ends with its display, as when a desktop session closes: a
# terminated Audacity would greet the next start with its crash recovery.
stop_audacity() {
    kill "$audacity_pid" 2>/dev/null || true
    wait "$audacity_pid" 2>/dev/null || true
    sleep 1
    kill -- "-$audacity_pid" 2>/dev/null || true
    audacity_pid=""
}

# First start: the scan, which waits at its dialogs; done when the registry
# holds the plug-in.
registry="$config/pluginregistry.cfg"
start_audacity
for _ in $(seq 120); do
    grep -q '^Path=urn:tarn-audio:halvern$' "$registry" 2>/dev/null && break
    sleep 0.5
done
sleep 5
stop_audacity
sleep 2

# The cases: Audacity's command, and halvern-render's settings for the same.
cases=(
    "defaults|Halvern:|"
    "preset|Halvern: Use_Preset=\"Factory Preset:Phone Speaker\"|--preset|Phone Speaker"
    "harmonics|Halvern: Use_Preset=\"Factory Preset:Harmonics Only\"|--preset|Harmonics Only"
)
commands=()
for case in "${cases[@]}"; do
    IFS='|' read -r name command _ <<<"$case"
    commands+=("Import2: Filename=\"$work/in.wav\"" "SelectAll:" "$command"
               "Export2: Filename=\"$work/$name.wav\" NumChannels=2" "SelectAll:" "RemoveTracks:")
done

# Second start: the scanned plug-in in use.
start_audacity
status=0
if ! timeout 120 python3 "$here/audacity-drive.py" "${commands[@]}" | tee "$work/drive.log"; then
    echo "FAIL: Audacity did not carry out the commands (a dialog about incompatible plug-ins waits?)"
    grep -v -e Gdk-CRITICAL -e "^$" "$work/audacity.log" | tail -n 20 || true
    status=1
fi

stop_audacity

entry="$(grep -A12 '^Path=urn:tarn-audio:halvern$' "$registry" 2>/dev/null || true)"
echo "Audacity's registry entry:"
echo "$entry"
for key in Valid Enabled; do
    if ! grep -q "^$key=1$" <<<"$entry"; then
        echo "FAIL: Audacity's scan left Halvern with $key other than 1: it could not instantiate the bundle"
        status=1
    fi
done
if [ "$(grep -c 'BatchCommand finished: OK' "$work/drive.log" || true)" != "${#commands[@]}" ]; then
    echo "FAIL: not every command finished OK"
    status=1
fi

for case in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$case"
    name="${fields[0]}"
    "$render" "$work/in.wav" "$work/$name-render.wav" --bits 32f "${fields[@]:2}" >"$work/render.log" 2>&1 \
        || { cat "$work/render.log"; echo "FAIL: halvern-render refused the settings of $name"; status=1; continue; }
    same=()
    [ "$name" = defaults ] && same=(--equals-input)
    python3 "$here/compare-float-wavs.py" "$work/in.wav" "$work/$name.wav" "$work/$name-render.wav" "$name" Audacity \
        "${same[@]}" || status=1
done
exit "$status"

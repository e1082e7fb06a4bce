#!/usr/bin/env bash
# The built LV2 bundle in Audacity 3.2 (Debian's, which has no VST3): a fresh
# Audacity under Xvfb scans it, then, driven through its mod-script-pipe,
# imports a tone, applies Halvern to it and exports the result. Audacity's
# scan marks a bundle that does not instantiate "Valid=0" (and asks about
# "Incompatible plug-ins"); the effect must be valid, enabled and applied.
#   audacity-lv2-test.sh BUNDLE
# Exits 77 (skipped) when Audacity or xvfb-run is not installed.
set -euo pipefail

bundle="$(cd "$1" && pwd)"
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
CFG

python3 - "$work/in.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    w.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                           (int(8000 * math.sin(2 * math.pi * 80 * i / 44100)) for i in range(44100))))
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

# Second start: the scanned plug-in in use.
start_audacity
status=0
if ! timeout 90 python3 "$here/audacity-drive.py" \
        "Import2: Filename=\"$work/in.wav\"" "SelectAll:" "Halvern:" \
        "Export2: Filename=\"$work/out.wav\" NumChannels=2" | tee "$work/drive.log"; then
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
if [ "$(grep -c 'BatchCommand finished: OK' "$work/drive.log" || true)" != 4 ]; then
    echo "FAIL: not every command finished OK"
    status=1
fi

python3 - "$work/in.wav" "$work/out.wav" <<'PY' || status=1
import struct, sys, wave
def frames(path):
    with wave.open(path) as w:
        return w.getnframes(), struct.unpack("<%dh" % (2 * w.getnframes()), w.readframes(w.getnframes()))
try:
    (n_in, a), (n_out, b) = frames(sys.argv[1]), frames(sys.argv[2])
except (OSError, EOFError, wave.Error) as e:
    sys.exit(f"FAIL: no exported file: {e}")
# Mix is 0 by default: the tone comes back, in 16 bits as Audacity exports it.
peak = max(abs(v) for v in b)
print(f"exported {n_out} frames (input {n_in}), peak {peak}")
if n_out != n_in or not 7000 < peak < 9000:
    sys.exit("FAIL: the processed file is not the tone")
PY
exit "$status"

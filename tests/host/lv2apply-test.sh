#!/usr/bin/env bash
# The built LV2 bundle in lilv's lv2apply, a host of control and audio ports
# alone: a 32-bit float file rendered with control values given on its
# command line (by the ports' symbols) must equal halvern-render's with the
# same settings sample for sample (lv2apply runs blocks of one frame and does
# not compensate the latency, so halvern-render runs without compensation).
#   lv2apply-test.sh BUNDLE HALVERN_RENDER
# Exits 77 (skipped) when lv2apply is not installed.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

bundle="$(cd "$1" && pwd)"
render="$2"
if ! command -v lv2apply >/dev/null; then
    echo "SKIP: lv2apply is not installed (lilv-utils; the test command installs it)"
    exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/lv2"
cp -r "$bundle" "$work/lv2/Halvern.lv2"

python3 - "$work/in.wav" <<'PY'
import math, struct, sys
n, rate = 24000, 48000
data = b"".join(struct.pack("<ff", 0.4 * math.sin(2 * math.pi * 70 * i / rate),
                            0.25 * math.sin(2 * math.pi * 45 * i / rate)) for i in range(n))
fmt = struct.pack("<HHIIHHH", 3, 2, rate, rate * 8, 8, 32, 0)
with open(sys.argv[1], "wb") as f:
    f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE")
    f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)
PY

# name | lv2apply's controls | halvern-render's settings
cases=(
    "mix-drive-style|BOOST_ID 70 DRIVE_ID 80 FREQUENCY_ID 120 STYLE_ID 3 LINK_ID 1 OUTPUT_ID -3.5|BOOST_ID=70 DRIVE_ID=80 FREQUENCY_ID=120 STYLE_ID=48db LINK_ID=on OUTPUT_ID=-3.5"
    "position-solo|BOOST_ID 55 TONE_ID 20 POSITION_ACTIVE_ID 1 POSITION_ID -20 SOLO_ID 1 INPUT_ID 2.5 STYLE_ID 0|BOOST_ID=55 TONE_ID=20 POSITION_ACTIVE_ID=on POSITION_ID=-20 SOLO_ID=on INPUT_ID=2.5 STYLE_ID=6db"
)
status=0
for case in "${cases[@]}"; do
    IFS='|' read -r name controls settings <<<"$case"
    args=()
    read -r -a words <<<"$controls"
    for ((i = 0; i < ${#words[@]}; i += 2)); do
        args+=(-c "${words[i]}" "${words[i + 1]}")
    done
    if ! LV2_PATH="$work/lv2" lv2apply -i "$work/in.wav" -o "$work/$name.wav" "${args[@]}" urn:tarn-audio:halvern \
            >"$work/lv2apply.log" 2>&1; then
        cat "$work/lv2apply.log"
        echo "FAIL: lv2apply could not render $name"
        status=1
        continue
    fi
    sets=()
    for s in $settings; do sets+=(--set "$s"); done
    "$render" "$work/in.wav" "$work/$name-render.wav" --bits 32f --no-latency-compensation "${sets[@]}" \
        >"$work/render.log" 2>&1 || { cat "$work/render.log"; echo "FAIL: halvern-render refused $name"; status=1; continue; }
    python3 "$here/compare-float-wavs.py" "$work/in.wav" "$work/$name.wav" "$work/$name-render.wav" "$name" lv2apply \
        || status=1
done
exit "$status"

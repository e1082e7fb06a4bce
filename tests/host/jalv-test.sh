#!/usr/bin/env bash
# The built LV2 bundle in jalv (console), on a private JACK server with the
# dummy driver: jalv's "controls" must list each parameter once, by its
# port's symbol, with its true value: the defaults at start, values given on
# jalv's command line (-c), a value set by its "set" command, and the values
# of a state loaded with -l (a factory preset's port values and state).
#   jalv-test.sh BUNDLE
# Exits 77 (skipped) when jalv or jackd is not installed.
set -euo pipefail

bundle="$(cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! command -v jalv >/dev/null || ! command -v jackd >/dev/null; then
    echo "SKIP: jalv or jackd is not installed (the test command installs them)"
    exit 77
fi
work="$(mktemp -d)"
jackd_pid=""
cleanup() {
    if [ -n "$jackd_pid" ]; then
        kill "$jackd_pid" 2>/dev/null || true
        wait "$jackd_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/lv2"
cp -r "$bundle" "$work/lv2/Halvern.lv2"
export HOME="$work/home" LV2_PATH="$work/lv2" JACK_NO_AUDIO_RESERVATION=1
export JACK_DEFAULT_SERVER="halvern-jalv-test-$$"
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
sleep 2

# Phone Speaker as a saved state folder, as jalv loads one: the preset's
# port values and state, from the bundle's presets.ttl.
mkdir "$work/state"
python3 - "$bundle/presets.ttl" "$work/state" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
prefixes = "".join(l + "\n" for l in text.splitlines() if l.startswith("@prefix"))
block = re.search(r"<urn:tarn-audio:halvern:preset:phone-speaker>\n(.*?\.)\n", text, re.S)[1]
open(sys.argv[2] + "/state.ttl", "w").write(prefixes + "\n<>\n" + block + "\n")
open(sys.argv[2] + "/manifest.ttl", "w").write(
    prefixes + "\n<state.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:tarn-audio:halvern> ;\n"
    "\trdfs:seeAlso <state.ttl> .\n")
PY

# Runs jalv with the arguments given, types "controls", "set BOOST_ID 33"
# and "controls" again, and prints what jalv printed.
run_jalv() {
    { sleep 2; echo controls; sleep 1; echo "set BOOST_ID 33"; sleep 1; echo controls; sleep 1; } |
        timeout 30 jalv -n "halvern-jalv-$1" "${@:2}" urn:tarn-audio:halvern 2>&1 || true
}

status=0
check() { # NAME OUTPUT EXPECTED-VALUES-AT-THE-FIRST-CONTROLS (ID=VALUE ...)
    python3 - "$1" "$2" "${@:3}" <<'PY' || status=1
import re, sys
name, output, expected = sys.argv[1], sys.argv[2], dict(a.split("=") for a in sys.argv[3:])
# Each "controls" answer is one line per control after a prompt.
answers = [re.findall(r"^(?:> )*(\w+) = ([-0-9.]+)$", chunk, re.M) for chunk in output.split("> ")]
answers = [a for a in answers if len(a) > 1]
if len(answers) < 3:
    sys.exit(f"FAIL: {name}: jalv printed its controls {len(answers)} times, expected 3 (start, controls, controls)\n{output}")
ids = ["INPUT_ID", "OUTPUT_ID", "BOOST_ID", "FREQUENCY_ID", "DRIVE_ID", "TONE_ID", "POSITION_ID",
       "POSITION_ACTIVE_ID", "STYLE_ID", "LINK_ID", "SOLO_ID"]
for answer, changes in ((answers[-2], {}), (answers[-1], {"BOOST_ID": "33"})):
    symbols = [s for s, _ in answer]
    if sorted(symbols) != sorted(ids):
        sys.exit(f"FAIL: {name}: jalv's controls are {symbols}, expected each parameter once: {ids}")
    values = dict(answer)
    for pid, value in {**expected, **changes}.items():
        if float(values[pid]) != float(value):
            sys.exit(f"FAIL: {name}: jalv shows {pid} = {values[pid]}, expected {value}\n{output}")
print(f"{name}: jalv shows each parameter once with its value")
PY
}

defaults="INPUT_ID=0 OUTPUT_ID=0 BOOST_ID=0 FREQUENCY_ID=170 DRIVE_ID=50 TONE_ID=50 POSITION_ID=0 POSITION_ACTIVE_ID=0 STYLE_ID=1 LINK_ID=0 SOLO_ID=0"
check defaults "$(run_jalv defaults)" $defaults
check command-line "$(run_jalv command-line -c STYLE_ID=3 -c FREQUENCY_ID=95 -c LINK_ID=1)" \
    $defaults STYLE_ID=3 FREQUENCY_ID=95 LINK_ID=1
check state "$(run_jalv state -l "$work/state")" \
    INPUT_ID=0 OUTPUT_ID=-4 FREQUENCY_ID=220 DRIVE_ID=65 TONE_ID=10 STYLE_ID=2 LINK_ID=1 SOLO_ID=0
exit "$status"

#!/usr/bin/env bash
# Qtractor's own plug-in scanner (Debian's qtractor) on the built Halvern.clap:
# it must list Halvern with stereo audio in and out, twelve control inputs
# (the eleven parameters and the bypass), a GUI and state.
#
#   qtractor-scan-test.sh PATH/TO/Halvern.clap
#
# Exit 77 (skipped) when the scanner is not installed.
set -euo pipefail

clap_file="$1"
scanner=""
for candidate in /usr/lib/*/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan; do
    if [ -x "$candidate" ]; then
        scanner="$candidate"
        break
    fi
done
if [ -z "$scanner" ]; then
    echo "Qtractor's plug-in scanner is missing: apt-get install qtractor" >&2
    exit 77
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
output="$(echo "CLAP:$clap_file" | HOME="$home" QT_QPA_PLATFORM=offscreen timeout 120 "$scanner" 2>&1)"
echo "$output"

# CLAP|name|audio in:out|MIDI in:out|controls in:out|flags|file|index|id
line="$(printf '%s\n' "$output" | grep '^CLAP|' | head -n1)"
if [ -z "$line" ]; then
    echo "FAIL: the scanner listed no CLAP plug-in in $clap_file" >&2
    exit 1
fi
IFS='|' read -r _ name audio midi controls flags file _ <<< "$line"
fail=0
check() {
    if [ "$2" != "$3" ]; then
        echo "FAIL: Qtractor sees $1 \"$2\", expected \"$3\"" >&2
        fail=1
    fi
}
check "the name" "$name" "Halvern"
check "audio inputs:outputs" "$audio" "2:2"
check "MIDI inputs:outputs" "$midi" "0:0"
check "control inputs:outputs" "$controls" "12:0"
check "the file" "$file" "$clap_file"
for flag in GUI EXT; do
    case ",$flags," in
    *",$flag,"*) ;;
    *)
        echo "FAIL: Qtractor does not see $flag among its flags ($flags): GUI is the editor, EXT the state" >&2
        fail=1
        ;;
    esac
done
[ "$fail" -eq 0 ] && echo "Qtractor lists Halvern: $line"
exit "$fail"

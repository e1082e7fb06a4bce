#!/usr/bin/env bash
# The built LV2 bundle's metadata, as LV2's own tools read it: lv2_validate
# finds no error in any of its Turtle files, and lv2info shows no empty IRI
# (which it would print as the Turtle file's own address) and a preset menu
# without blank entries.
#   lv2-metadata-test.sh BUNDLE PLUGIN_URI PRESET_COUNT
set -euo pipefail

bundle="$(cd "$1" && pwd)" uri="$2" count="$3"
status=0

validation="$(lv2_validate "$bundle"/*.ttl 2>&1 | grep -v '^Skipping file' || true)"
echo "$validation"
if ! grep -q '^Found 0 errors' <<<"$validation"; then
    echo "FAIL: lv2_validate reports errors"
    status=1
fi

info="$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri" 2>&1)"
if grep -E '^[[:space:]]*[A-Za-z ]+:[[:space:]]+file://.*\.ttl$' <<<"$info" | grep -v 'Data URIs:'; then
    echo "FAIL: lv2info shows empty IRIs (resolved to the Turtle file itself) above"
    status=1
fi
presets="$(sed -n '/^\tPresets:/,/^$/p' <<<"$info" | tail -n +2 | sed -e 's/^[[:space:]]*//' -e '/^$/d')"
echo "Presets:"
echo "$presets"
listed="$(grep -c . <<<"$presets" || true)"
if [ "$listed" != "$count" ]; then
    echo "FAIL: lv2info lists $listed presets, the source has $count"
    status=1
fi
if sed -n '/^\tPresets:/,/^$/p' <<<"$info" | tail -n +2 | grep -qE '^[[:space:]]+$'; then
    echo "FAIL: a preset without a label"
    status=1
fi
exit "$status"

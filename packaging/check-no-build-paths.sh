#!/usr/bin/env bash
# Fails when a binary in the Debian package carries one of the given folders
# (the build machine's source or build paths) in its strings or its ELF
# sections:
#
#   packaging/check-no-build-paths.sh PACKAGE.deb FOLDER...
set -euo pipefail

deb="$1"
shift
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

status=0
while IFS= read -r -d '' binary; do
    if ! head -c 4 "$binary" | grep -q "ELF"; then
        continue
    fi
    for folder in "$@"; do
        found="$( (strings -a "$binary"; readelf --string-dump=.rodata --debug-dump=info "$binary" 2>/dev/null) |
            grep -F -m 3 -- "$folder" || true)"
        if [ -n "$found" ]; then
            echo "check-no-build-paths: ${binary#"$unpacked"} holds the build path $folder:" >&2
            echo "$found" | sed 's/^/    /' >&2
            status=1
        fi
    done
done < <(find "$unpacked" -type f -print0)

if [ "$status" = 0 ]; then
    echo "No build path ($*) in the package's binaries."
fi
exit "$status"

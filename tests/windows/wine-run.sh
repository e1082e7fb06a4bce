#!/usr/bin/env bash
# Runs a Windows test program under Wine for CTest (the cross build's
# emulator). When Wine fails without the program writing a single byte, it
# never started the program (seen once in a burst of Wine tests starting
# together in a fresh prefix), so that run is retried; a program that ran
# and failed always printed something and is reported as it is.
set -uo pipefail

wine="${HALVERN_WINE:-wine}"
log="$(mktemp "${TMPDIR:-/tmp}/halvern-wine-run.XXXXXX")"
trap 'rm -f "$log"' EXIT

for attempt in 1 2 3; do
    "$wine" "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ -s "$log" ]; then
        exit "$status"
    fi
    echo "wine-run: Wine ended with status $status before $1 wrote anything (attempt $attempt of 3)" >&2
    sleep 1
done
exit "$status"

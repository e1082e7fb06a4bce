#!/usr/bin/env bash
# tests/windows/wine-run.sh with a stand-in for Wine: a start in which Wine
# ran nothing (failure, no output) is retried; a program that printed and
# failed is not, and its status and output come through unchanged.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-in fails silently as many times as $work/silent says, then
# prints its arguments and exits with $work/status.
cat > "$work/wine" <<'FAKE'
#!/usr/bin/env bash
dir="$(dirname "$0")"
n=$(cat "$dir/silent")
if [ "$n" -gt 0 ]; then echo $((n - 1)) > "$dir/silent"; exit 5; fi
echo "ran $*"
exit "$(cat "$dir/status")"
FAKE
chmod +x "$work/wine"

check() { # name silent-starts program-status expected-status expected-output
    echo "$2" > "$work/silent"; echo "$3" > "$work/status"
    out="$(HALVERN_WINE="$work/wine" "$here/wine-run.sh" prog.exe --flag 2> /dev/null)"
    status=$?
    if [ "$status" != "$4" ] || [ "$out" != "$5" ]; then
        echo "FAIL $1: status $status (want $4), output '$out' (want '$5')"; failures=$((failures + 1))
    else
        echo "ok   $1: status $status, output '$out'"
    fi
}

check "a clean run passes through" 0 0 0 "ran prog.exe --flag"
check "a failing test keeps its status and output" 0 3 3 "ran prog.exe --flag"
check "one silent start is retried" 1 0 0 "ran prog.exe --flag"
check "two silent starts are retried" 2 0 0 "ran prog.exe --flag"
check "three silent starts fail with Wine's status" 3 0 5 ""
exit $((failures > 0))

#!/usr/bin/env bash
# Measures the browser edition's page with Lighthouse as a phone sees it
# (its default: a mid-range phone on slow 4G), served compressed by
# tools/web/serve.py from this computer:
#   scripts/lighthouse-web.sh [SITE] [RUNS]
# SITE is a built site (default build/web-site/, which the build makes);
# RUNS (default 3) runs, each printed, then the median of each category.
# Lighthouse (npm's, pinned below) is installed once into
# build/lighthouse-node/ (HALVERN_LIGHTHOUSE_DIR=DIR to choose); Chromium is
# Debian's (scripts/install-web-test-deps.sh installs it). A measurement,
# not a test: the figures depend on this machine's speed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${1:-$root/build/web-site}"
runs="${2:-3}"
tools="${HALVERN_LIGHTHOUSE_DIR:-$root/build/lighthouse-node}"
version="12.8.2"

[ -f "$site/index.html" ] || { echo "lighthouse-web.sh: $site holds no built site: build first (cmake --build build)" >&2; exit 2; }
case "$runs" in '' | *[!0-9]*) echo "lighthouse-web.sh: RUNS must be a number, not \"$runs\"" >&2; exit 2 ;; esac
command -v chromium >/dev/null 2>&1 || "$root/scripts/install-web-test-deps.sh"
if [ ! -f "$tools/node_modules/lighthouse/package.json" ] ||
    [ "$(node -p "require('$tools/node_modules/lighthouse/package.json').version")" != "$version" ]; then
    mkdir -p "$tools"
    npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "lighthouse@$version" >&2
fi

work="$(mktemp -d)"
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free port from a random one up; its first line names it.
/usr/bin/python3 "$root/tools/web/serve.py" "$site" "$((20000 + RANDOM % 20000))" >"$work/serve.out" 2>"$work/serve.err" &
server=$!
for _ in $(seq 50); do
    url="$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.out" || true)"
    [ -n "$url" ] && break
    sleep 0.1
done
[ -n "$url" ] || { echo "lighthouse-web.sh: the server did not start: $(cat "$work/serve.err")" >&2; exit 1; }

mkdir -p "$work/home"
for k in $(seq "$runs"); do
    HOME="$work/home" CHROME_PATH="$(command -v chromium)" node "$tools/node_modules/lighthouse/cli/index.js" "$url" --quiet \
        --chrome-flags="--headless=new --no-sandbox" --output=json --output-path="$work/run-$k.json" >&2
done
node - "$work" "$runs" <<'JS'
const [work, runs] = process.argv.slice(2);
const reports = Array.from({ length: Number(runs) }, (_, k) => require(`${work}/run-${k + 1}.json`));
const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const metrics = ['first-contentful-paint', 'largest-contentful-paint', 'cumulative-layout-shift', 'total-blocking-time'];
reports.forEach((r, k) => console.log(`run ${k + 1}: ` + Object.values(r.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(', ') +
    '; ' + metrics.map((m) => `${r.audits[m].title} ${r.audits[m].displayValue}`).join(', ')));
const ids = Object.keys(reports[0].categories);
console.log(`median of ${runs} (Lighthouse ${reports[0].lighthouseVersion}, ${reports[0].configSettings.formFactor}): ` +
    ids.map((id) => `${reports[0].categories[id].title} ${median(reports.map((r) => Math.round(r.categories[id].score * 100)))}`).join(', '));
JS

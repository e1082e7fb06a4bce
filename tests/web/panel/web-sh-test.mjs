// WebSite.WebShServesTheSiteAndRunsTwice: scripts/web.sh builds the site
// (here from a prebuilt engine module, HALVERN_WASM) and serves it on
// 127.0.0.1 with the types a browser needs, printing the URL; a second run
// while the first serves takes the next port and both serve; a bad port is
// refused with a message.
//
//   node web-sh-test.mjs WASM_MODULE

import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
const script = join(root, 'scripts/web.sh');
const wasm = process.argv[2];

const types = [
    ['/', 'text/html; charset=utf-8'],
    ['/ui/app.mjs', 'text/javascript; charset=utf-8'],
    ['/audio/halvern-worklet.js', 'text/javascript; charset=utf-8'],
    ['/engine/halvern-engine.wasm', 'application/wasm'],
    ['/style.css', 'text/css; charset=utf-8'],
    ['/artwork/bgFull.svg', 'image/svg+xml'],
    ['/artwork/book.ttf', 'font/ttf'],
    ['/parameters.json', 'application/json; charset=utf-8'],
];

function fail(message) {
    console.error(`FAILED: ${message}`);
    process.exitCode = 1;
    throw new Error(message);
}

// A port that is free now, with the one after it free too.
async function freePort() {
    for (;;) {
        const port = await new Promise((ok) => {
            const s = createServer();
            s.listen(0, '127.0.0.1', () => {
                const p = s.address().port;
                s.close(() => ok(p));
            });
        });
        if (port < 65000) return port;
    }
}

function serve(env, port) {
    const child = spawn(script, [String(port)], { env: { ...process.env, ...env }, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (err += d));
    const url = new Promise((ok, no) => {
        const timer = setTimeout(() => no(new Error(`scripts/web.sh printed no URL within 5 minutes:\n${out}\n${err}`)), 300000);
        child.stdout.on('data', () => {
            const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
            if (m) {
                clearTimeout(timer);
                ok(m[0]);
            }
        });
        child.on('exit', (code) => {
            clearTimeout(timer);
            no(new Error(`scripts/web.sh ended (status ${code}) before serving:\n${out}\n${err}`));
        });
    });
    return { child, url, stop: () => { try { process.kill(-child.pid, 'SIGTERM'); } catch { /* gone */ } } };
}

async function checkTypes(url) {
    for (const [path, type] of types) {
        const response = await fetch(new URL(path.slice(1), url));
        const got = response.headers.get('content-type');
        if (!response.ok || got !== type) fail(`${url}${path.slice(1)}: HTTP ${response.status}, type "${got}", expected 200 and "${type}"`);
    }
}

const work = mkdtempSync(join(tmpdir(), 'halvern-web-sh-'));
const env = { HALVERN_WASM: wasm, HALVERN_WEB_SITE_DIR: join(work, 'site') };
const runs = [];
try {
    const bad = spawnSync(script, ['80x'], { env: { ...process.env, ...env }, encoding: 'utf8' });
    if (bad.status !== 2 || !/port/.test(bad.stderr)) fail(`scripts/web.sh 80x: status ${bad.status}, "${bad.stderr.trim()}", expected 2 and a message about the port`);

    const port = await freePort();
    runs.push(serve(env, port));
    const first = await runs[0].url;
    if (first !== `http://127.0.0.1:${port}/`) fail(`the first run serves on ${first}, expected port ${port}`);
    await checkTypes(first);

    // Again while the first serves: the site is built again in its place,
    // and the second takes another port.
    runs.push(serve(env, port));
    const second = await runs[1].url;
    if (second === first) fail(`the second run claims the first's URL ${first}`);
    await checkTypes(second);
    await checkTypes(first);
    console.log(`served on ${first} and ${second}`);
} finally {
    for (const r of runs) r.stop();
    rmSync(work, { recursive: true, force: true });
}

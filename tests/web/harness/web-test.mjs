// The frame of every browser test (tests/web/*/): reads the command line
// that tests/web/CMakeLists.txt gives, skips (exit 77, naming the command
// that installs what is missing) when Chromium or the npm packages are
// absent, serves the built site and the tests' own pages, launches
// Chromium, runs the test's body and closes everything.
//
//   import { main, assert } from '../harness/web-test.mjs';
//   main(async ({ url, browser, open, run, mount, args }) => {
//       const text = await run('/tests/render/render-test.html', () => document.title);
//   });
//
// Command line: --node-modules DIR (install.sh's DEST) --site DIR (the built
// site, served at /) --tests DIR (tests/web/, served at /tests/), then the
// test's own arguments (args); --mount /PREFIX/=DIR serves more folders. A body that throws fails the test with its
// message; assert() gives readable failures.

import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { existsSync } from 'node:fs';
import { startServer } from './server.mjs';
import { chromiumPath, launchChromium, loadPuppeteer } from './browser.mjs';
import { openPage, runInPage } from './page.mjs';

export const skipCode = 77;
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

function skip(what) {
    console.log(`SKIPPED: ${what}`);
    process.exit(skipCode);
}

export function assert(condition, message) {
    if (!condition) throw new Error(typeof message === 'function' ? message() : message);
}

export function parseCommandLine(argv = process.argv.slice(2)) {
    const { values, positionals } = parseArgs({
        args: argv,
        options: {
            'node-modules': { type: 'string' },
            site: { type: 'string' },
            tests: { type: 'string', default: resolve(root, 'tests/web') },
            mount: { type: 'string', multiple: true, default: [] },
        },
        allowPositionals: true,
        strict: false,
    });
    return { values, positionals };
}

export async function webTest(body, { mounts = {} } = {}) {
    const { values, positionals } = parseCommandLine();
    if (!values['node-modules'] || !values.site) {
        console.error('usage: node TEST.mjs --node-modules DIR --site DIR [--tests DIR] [test arguments]');
        process.exit(2);
    }
    const nodeModules = resolve(values['node-modules']);
    const site = resolve(values.site);
    values.tests = resolve(values.tests);
    const executable = chromiumPath();
    if (!executable) skip(`Chromium is missing: run ${root}/scripts/install-web-test-deps.sh`);
    const puppeteer = loadPuppeteer(nodeModules);
    if (!puppeteer)
        skip(`puppeteer-core is not installed in ${nodeModules}: run ${root}/scripts/install-web-test-deps.sh, ` +
            `then ${root}/tests/web/harness/install.sh ${nodeModules}`);
    if (!existsSync(resolve(site, 'engine/halvern-engine.wasm')))
        throw new Error(`${site} holds no built site: build the target halvern_web_site (or run scripts/build-web-site.sh ${site})`);

    const extra = Object.fromEntries(values.mount.map((m) => [m.slice(0, m.indexOf('=')), m.slice(m.indexOf('=') + 1)]));
    const served = { '/': site, '/tests/': values.tests, ...extra, ...mounts };
    const server = await startServer(served);
    let browser = null;
    try {
        browser = await launchChromium(puppeteer, executable);
        const at = (path) => new URL(path, server.url).href;
        await body({
            url: server.url,
            browser,
            args: positionals,
            options: values,
            open: (path) => openPage(browser, at(path)),
            run: (path, fn, ...fnArgs) => runInPage(browser, at(path), fn, ...fnArgs),
            // Serves one more folder from now on (a test's own files, say).
            mount(prefix, dir) {
                if (!prefix.startsWith('/') || !prefix.endsWith('/') || prefix === '/')
                    throw new Error(`mount: "${prefix}" must start and end with "/"`);
                served[prefix] = dir;
            },
        });
    } finally {
        await browser?.close().catch(() => {});
        await server.close();
    }
}

// Runs webTest and turns a thrown error into a failed test with its message.
export function main(body, options) {
    webTest(body, options).then(
        () => process.exit(0),
        (error) => {
            console.error(`FAILED: ${error?.stack ?? error}`);
            process.exit(1);
        },
    );
}

// The browser tests' harness itself: the server's types and refusals, a
// page that streams and runs the built engine, and a failing page function
// whose error carries what the page printed.

import { main, assert } from './web-test.mjs';

const expectedTypes = [
    ['/engine/halvern-engine.wasm', 'application/wasm'],
    ['/engine/halvern-engine.mjs', 'text/javascript; charset=utf-8'],
    ['/parameters.json', 'application/json; charset=utf-8'],
    ['/panel.json', 'application/json; charset=utf-8'],
    ['/presets.json', 'application/json; charset=utf-8'],
    ['/artwork/bgFull.svg', 'image/svg+xml'],
    ['/artwork/book.ttf', 'font/ttf'],
    ['/tests/harness/harness-test.html', 'text/html; charset=utf-8'],
];
const refused = ['/tests/../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/no-such-file.js', '/tests/%00'];

main(async ({ url, run }) => {
    for (const [path, type] of expectedTypes) {
        const response = await fetch(url + path);
        assert(response.ok, `${path}: HTTP ${response.status}, expected 200`);
        const got = response.headers.get('content-type');
        assert(got === type, `${path}: Content-Type "${got}", expected "${type}"`);
    }
    for (const path of refused) {
        const response = await fetch(url + path);
        assert(response.status === 404, `${path}: HTTP ${response.status}, expected 404`);
    }
    const post = await fetch(url + '/parameters.json', { method: 'POST', body: 'x' });
    assert(post.status === 405, `POST: HTTP ${post.status}, expected 405`);

    const page = '/tests/harness/harness-test.html';
    const result = await run(page, async () => {
        const { module } = await WebAssembly.instantiateStreaming(fetch('/engine/halvern-engine.wasm'), {
            wasi_snapshot_preview1: { proc_exit() {} },
        });
        const { loadEngine } = await import('/engine/halvern-engine.mjs');
        const engine = await loadEngine(module);
        const e = engine.create();
        e.prepare(48000, 64);
        e.left.fill(0.25);
        e.process(64, false);
        const finite = e.left.every(Number.isFinite);
        e.destroy();
        return {
            parameters: engine.parameterIds.length,
            finite,
            offline: typeof OfflineAudioContext === 'function',
            worklet: typeof AudioWorkletNode === 'function',
        };
    });
    const listed = (await (await fetch(url + '/parameters.json')).json()).parameters.length;
    assert(result.parameters === listed, `the engine in the page has ${result.parameters} parameters, the site's ` +
        `parameters.json ${listed}: rewrite tools/parameters.json from engine/ParameterTable.h ` +
        `(HALVERN_WRITE_PARAMETER_LIST=1 build/tests/halvern_unit_tests --gtest_filter='*.JsonCopyIsCurrent') and rebuild`);
    assert(result.finite, 'the engine in the page gave non-finite samples');
    assert(result.offline && result.worklet, `no Web Audio in the page: ${JSON.stringify(result)}`);

    let failure = null;
    try {
        await run(page, () => {
            console.log('said before failing');
            throw new Error('failed on purpose');
        });
    } catch (error) {
        failure = String(error.message);
    }
    assert(failure !== null, 'a throwing page function did not fail');
    assert(failure.includes('failed on purpose') && failure.includes('said before failing'),
        `the failure does not carry the page's error and console:\n${failure}`);
});

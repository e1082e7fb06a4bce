// The browser edition's speed in headless Chromium (a measurement, not a
// test: no assertion on time):
//   - the engine on the benchmark's workload (web/engine/bench-workload.mjs),
//     ns per stereo sample, as bench-engine.mjs measures it under Node.js;
//   - the page's offline render of a 12 s stereo 48 kHz file, the WAV
//     written too (session.render), in ms.
//
//   node tests/web/bench/engine-bench.mjs --node-modules build/tests/web/node --site build/web-site

import { fileURLToPath } from 'node:url';
import { dirname, resolve } from 'node:path';
import { main } from '../harness/web-test.mjs';

const engineSource = resolve(dirname(fileURLToPath(import.meta.url)), '../../../web/engine');

main(async ({ open, mount }) => {
    mount('/engine-source/', engineSource);
    const page = await open('/tests/render/render-test.html');
    const result = await page.run(async () => {
        const { loadEngine } = await import('/engine/halvern-engine.mjs');
        const { benchEngine } = await import('/engine-source/bench-workload.mjs');
        const bytes = await (await fetch('/engine/halvern-engine.wasm')).arrayBuffer();
        const engine = await loadEngine(bytes);
        const nsPerSample = benchEngine(engine, () => performance.now() * 1e6);

        const session = await window.sessionReady;
        const rate = 48000, frames = 12 * rate;
        const wav = new Uint8Array(44 + frames * 8);
        const view = new DataView(wav.buffer);
        [..."RIFF"].forEach((c, i) => (wav[i] = c.charCodeAt(0)));
        view.setUint32(4, wav.length - 8, true);
        [..."WAVEfmt "].forEach((c, i) => (wav[8 + i] = c.charCodeAt(0)));
        view.setUint32(16, 16, true);
        view.setUint16(20, 3, true);
        view.setUint16(22, 2, true);
        view.setUint32(24, rate, true);
        view.setUint32(28, rate * 8, true);
        view.setUint16(32, 8, true);
        view.setUint16(34, 32, true);
        [..."data"].forEach((c, i) => (wav[36 + i] = c.charCodeAt(0)));
        view.setUint32(40, frames * 8, true);
        for (let i = 0; i < frames; ++i) {
            view.setFloat32(44 + 8 * i, 0.5 * Math.sin((2 * Math.PI * 55 * i) / rate), true);
            view.setFloat32(48 + 8 * i, 0.4 * Math.sin((2 * Math.PI * 82 * i) / rate), true);
        }
        let started = performance.now();
        await session.openFile(wav.buffer, 'bench.wav');
        const openMs = performance.now() - started;
        session.applyPreset('Bass Guitar');
        const renders = [];
        for (let k = 0; k < 3; ++k) {
            started = performance.now();
            await session.render({ bits: 24 });
            renders.push(performance.now() - started);
        }
        return { nsPerSample, openMs, renderMs: Math.min(...renders) };
    });
    await page.close();
    console.log(`Chromium: engine ${result.nsPerSample.toFixed(2)} ns per stereo sample (best of 5 runs); ` +
        `12 s stereo 48 kHz float WAV: decoded in ${result.openMs.toFixed(0)} ms, ` +
        `rendered to 24-bit WAV in ${result.renderMs.toFixed(0)} ms (best of 3)`);
});

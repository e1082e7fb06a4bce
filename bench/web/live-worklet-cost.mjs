// Times the live path's AudioWorklet (web/page/audio/halvern-worklet.js) in
// headless Chromium: the render time of an OfflineAudioContext running it on
// 30 s of stereo at 48 kHz with every setting at a non-trivial value (the
// workload of web/engine/bench-engine.mjs), less that of the same context
// playing the same buffer without it, per stereo sample; and the engine
// alone on the page's main thread in blocks of 128. Best of 5 runs each.
//
//   node bench/web/live-worklet-cost.mjs --node-modules $PWD/build/tests/web/node --site $PWD/build/web-site
//
// (the site and the npm packages as the build's browser tests have them).

import { main } from '../../tests/web/harness/web-test.mjs';

const settings = { BOOST_ID: 50, DRIVE_ID: 70, TONE_ID: 60, FREQUENCY_ID: 90, POSITION_ID: 10,
    POSITION_ACTIVE_ID: 1, STYLE_ID: 2, LINK_ID: 1 };

main(async ({ run }) => {
    const result = await run('/tests/live/live-test.html', async (settings) => {
        const { createHalvernNode } = await import('/audio/live-player.mjs');
        const { loadEngine } = await import('/engine/halvern-engine.mjs');
        const module = await WebAssembly.compileStreaming(fetch('/engine/halvern-engine.wasm'));
        const sampleRate = 48000, frames = 30 * sampleRate;
        const source = [0, 1].map((c) => Float32Array.from({ length: frames }, (_, i) => {
            const t = i / sampleRate;
            return c === 0 ? 0.5 * Math.sin(2 * Math.PI * 55 * t) + 0.1 * Math.sin(t * 9000) : 0.4 * Math.sin(2 * Math.PI * 82 * t);
        }));
        const timeRender = async (withWorklet, speaker) => {
            const context = new OfflineAudioContext({ numberOfChannels: 2, length: frames, sampleRate });
            if (withWorklet) {
                await context.audioWorklet.addModule('/audio/halvern-worklet.js');
                createHalvernNode(context, { wasmModule: module, parameters: settings,
                    source, playing: true, speaker }).connect(context.destination, 0);
            } else {
                const buffer = context.createBuffer(2, frames, sampleRate);
                source.forEach((x, c) => buffer.copyToChannel(x, c));
                const node = context.createBufferSource();
                node.buffer = buffer;
                node.connect(context.destination);
                node.start();
            }
            const start = performance.now();
            await context.startRendering();
            return performance.now() - start;
        };
        const best = async (f) => {
            let top = Infinity;
            for (let r = 0; r < 5; ++r) top = Math.min(top, await f());
            return top;
        };
        // Interleaved, so that a busy moment of the machine does not fall on one alone.
        let baseline = Infinity, worklet = Infinity, phone = Infinity;
        for (let r = 0; r < 5; ++r) {
            baseline = Math.min(baseline, await timeRender(false));
            worklet = Math.min(worklet, await timeRender(true, 'off'));
            phone = Math.min(phone, await timeRender(true, 'phone'));
        }

        const engine = (await loadEngine(module)).create();
        for (const [id, value] of Object.entries(settings)) engine.setParameterById(id, value);
        engine.prepare(sampleRate, 128);
        const engineAlone = await best(async () => {
            const start = performance.now();
            for (let at = 0; at + 128 <= frames; at += 128) {
                engine.left.set(source[0].subarray(at, at + 128));
                engine.right.set(source[1].subarray(at, at + 128));
                engine.process(128, true);
            }
            return performance.now() - start;
        });
        engine.destroy();
        const ns = (ms) => (ms * 1e6) / frames;
        return { baseline: ns(baseline), worklet: ns(worklet - baseline), phone: ns(phone - baseline),
            engine: ns(engineAlone), seconds: frames / sampleRate, renderMs: worklet, baselineMs: baseline };
    }, settings);
    console.log(`${result.seconds} s of stereo at 48 kHz, best of 5:`);
    console.log(`  the worklet (engine, A/B, bypass delay, speaker filters): ${result.worklet.toFixed(1)} ns per stereo sample` +
        ` (${result.renderMs.toFixed(0)} ms offline render, the context alone ${result.baselineMs.toFixed(0)} ms)`);
    console.log(`  the same with the phone model playing: ${result.phone.toFixed(1)} ns per stereo sample`);
    console.log(`  the engine alone on the main thread, blocks of 128: ${result.engine.toFixed(1)} ns per stereo sample`);
});

// The session object as the panel and the live player use it: its
// parameters and presets as the site's files give them, legal values and
// 'change' events, presets by name, files from a File, a Blob or bytes,
// the render's file name, and clear errors for what cannot work (an
// unknown parameter or preset, a render without a file, a site without its
// engine, a browser without WebAssembly SIMD), none of which changes
// anything.

import { mkdtempSync, rmSync, writeFileSync, cpSync, rmSync as remove } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { main, assert } from '../harness/web-test.mjs';
import { bassSignal, writeTestWav } from './test-inputs.mjs';

main(async ({ open, mount, options }) => {
    const dir = mkdtempSync(join(tmpdir(), 'halvern-web-session-'));
    try {
        writeTestWav(join(dir, 'take 1.wav'), bassSignal(2000, 44100, 1), 44100, { bits: 16 });
        // The site without its engine.
        cpSync(options.site, join(dir, 'broken-site'), { recursive: true });
        remove(join(dir, 'broken-site', 'engine', 'halvern-engine.wasm'));
        mount('/data/', dir);

        const page = await open('/tests/render/render-test.html');
        const r = await page.run(async () => {
            const session = await window.sessionReady;
            const out = {};
            const table = (await (await fetch('/parameters.json')).json()).parameters;
            out.rowsMatch = JSON.stringify(session.parameters) === JSON.stringify(table.map((p) => ({
                id: p.id, name: p.name, label: p.label, start: p.start, end: p.end, step: p.step, defaultValue: p.default, text: p.text, texts: p.texts })));
            out.defaultsStored = session.parameters.every((p) => session.get(p.id) === p.defaultValue);
            const presets = (await (await fetch('/presets.json')).json()).presets;
            out.presetNames = session.presets.map((p) => p.name).join() === presets.map((p) => p.name).join();

            const events = [];
            session.addEventListener('change', (e) => events.push(e.detail));
            out.setClamped = session.set('FREQUENCY_ID', 1000);
            out.setOnGrid = session.set('INPUT_ID', 3.14159);
            out.setNaN = session.set('DRIVE_ID', NaN);
            out.events = events.slice();
            out.typed = session.set('FREQUENCY_ID', session.textToValue('FREQUENCY_ID', '90 hz'));
            out.text = session.valueText('FREQUENCY_ID');
            const failing = (f) => { try { f(); return null; } catch (e) { return e.message; } };
            const before = JSON.stringify(session.snapshot());
            out.unknownParameter = failing(() => session.set('NO_SUCH_ID', 1));
            out.unknownPreset = failing(() => session.applyPreset('No Such Preset'));
            out.unchanged = JSON.stringify(session.snapshot()) === before;
            session.applyPreset('phone speaker');
            const phone = session.presets.find((p) => p.name === 'Phone Speaker');
            out.presetApplied = Object.entries(phone.values).every(([id, v]) => session.get(id) === session.legalValue(id, v));

            out.renderWithoutFile = await session.render({ bits: 24 }).then(() => null, (e) => e.message);
            const bytes = await (await fetch('/data/take 1.wav')).arrayBuffer();
            const fromFile = await session.openFile(new File([bytes], 'take 1.wav'));
            const fromBlob = await session.openFile(new Blob([bytes]), 'blob.wav');
            const fromBytes = await session.openFile(new Uint8Array(bytes), 'bytes.wav');
            out.files = [fromFile, fromBlob, fromBytes];
            await session.openFile(new File([bytes], 'take 1.wav'));
            out.snapshotFile = session.snapshot().file;
            const rendered = await session.render({ bits: '32f' });
            out.render = { fileName: rendered.fileName, length: rendered.bytes.length };
            out.badBits = await session.render({ bits: 16 }).then(() => null, (e) => e.message);
            out.snapshot = session.snapshot();

            const { HalvernSession } = await import('/audio/session.mjs');
            out.brokenSite = await HalvernSession.create({ baseUrl: '/data/broken-site/' }).then(() => null, (e) => e.message);
            const validate = WebAssembly.validate;
            WebAssembly.validate = () => false;
            out.noSimd = await HalvernSession.create({ baseUrl: '/' }).then(() => null, (e) => e.message);
            WebAssembly.validate = validate;
            return out;
        });
        await page.close();

        const checks = [
            [r.rowsMatch, 'session.parameters are not the rows of parameters.json in table order'],
            [r.defaultsStored, 'a new session does not hold every default'],
            [r.presetNames, 'session.presets are not presets.json\'s, in order'],
            [r.setClamped === 320, `set(FREQUENCY_ID, 1000) stored ${r.setClamped}, expected 320`],
            [Math.abs(r.setOnGrid - 3.1) < 1e-4, `set(INPUT_ID, 3.14159) stored ${r.setOnGrid}, expected 3.1`],
            [r.setNaN === 50, `set(DRIVE_ID, NaN) stored ${r.setNaN}, expected the value kept (50)`],
            [JSON.stringify(r.events.map((e) => e.id)) === '["FREQUENCY_ID","INPUT_ID"]' && r.events[0].value === 320,
                `'change' events ${JSON.stringify(r.events)}, expected FREQUENCY_ID 320 then INPUT_ID (none for NaN)`],
            [r.typed === 90 && r.text === '90 hz', `typing "90 hz" stored ${r.typed} shown "${r.text}"`],
            [/unknown parameter "NO_SUCH_ID"/.test(r.unknownParameter), `unknown parameter: ${r.unknownParameter}`],
            [/no factory preset "No Such Preset" \(one of Phone Speaker/.test(r.unknownPreset), `unknown preset: ${r.unknownPreset}`],
            [r.unchanged, 'a refused set or preset changed the session'],
            [r.presetApplied, 'applyPreset("phone speaker") did not store the preset\'s values'],
            [/no file is open/.test(r.renderWithoutFile), `render without a file: ${r.renderWithoutFile}`],
            [r.files.map((f) => `${f.name} ${f.sampleRate} ${f.channels} ${f.frames} ${f.format}`).join('|') ===
                'take 1.wav 44100 1 2000 wav|blob.wav 44100 1 2000 wav|bytes.wav 44100 1 2000 wav', `files: ${JSON.stringify(r.files)}`],
            [r.snapshotFile?.name === 'take 1.wav', `snapshot().file: ${JSON.stringify(r.snapshotFile)}`],
            [r.render.fileName === 'take 1-halvern.wav' && r.render.length === 104 + 2000 * 4,
                `render: ${JSON.stringify(r.render)}, expected "take 1-halvern.wav" of ${104 + 8000} bytes`],
            [/24-bit or 32-bit float/.test(r.badBits), `render({bits: 16}): ${r.badBits}`],
            [r.snapshot.playing === false && r.snapshot.bypassed === false && r.snapshot.speaker === 'off',
                `snapshot without a player: ${JSON.stringify(r.snapshot)}`],
            [/engine\/halvern-engine\.wasm.*HTTP 404/.test(r.brokenSite), `a site without its engine: ${r.brokenSite}`],
            [/no WebAssembly SIMD/.test(r.noSimd), `a browser without SIMD: ${r.noSimd}`],
        ];
        const failed = checks.filter(([ok]) => !ok).map(([, message]) => message);
        assert(failed.length === 0, () => `the session breaks its contract:\n  ${failed.join('\n  ')}`);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

// The page's render against the real halvern-render, byte for byte, over a
// table of settings (defaults, extremes, Solo, Position, every Style, Link,
// the factory presets) and input files (WAV incl. extensible, RF64 and
// streamed, AIFF, AIFF-C float, FLAC; 8 to 32-bit, float; 44.1, 48, 96 kHz;
// mono and stereo; silent tails; a NaN), in both output formats. halvern-render renders each table row as one batch
// (--out-dir); the page renders the same files with the same settings
// through its session and compares the bytes itself.
//
// Arguments: --render PATH (halvern-render).

import { mkdtempSync, mkdirSync, rmSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';
import { main, assert } from '../harness/web-test.mjs';
import { bassSignal, writeTestWav, soxConvert, reshapeWav } from './test-inputs.mjs';
import { writeFileSync } from 'node:fs';

const { values: options } = parseArgs({ options: { render: { type: 'string' } }, strict: false });
const renderTool = options.render;

// Inputs: name, rate, channels, how it is made.
function makeInputs(dir) {
    const seconds = 0.35;
    const made = [];
    const wav = (name, rate, channels, bits, isFloat = false, shape = {}) => {
        const frames = Math.round(rate * (shape.seconds ?? seconds)) + 1;
        writeTestWav(join(dir, name), bassSignal(frames, rate, channels, shape), rate, { bits, isFloat });
        made.push(name);
        return name;
    };
    const tmp = join(dir, 'sources');
    mkdirSync(tmp);
    const converted = (name, rate, channels, bits, isFloat, args) => {
        const source = join(tmp, name + '.wav');
        const frames = Math.round(rate * seconds) + 1;
        writeTestWav(source, bassSignal(frames, rate, channels), rate, { bits, isFloat });
        soxConvert(source, join(dir, name), args);
        made.push(name);
    };
    wav('w16-44k-stereo.wav', 44100, 2, 16);
    wav('w16-48k-mono.wav', 48000, 1, 16);
    wav('w24-48k-mono.wav', 48000, 1, 24);
    wav('w24-96k-stereo.wav', 96000, 2, 24);
    wav('f32-96k-stereo.wav', 96000, 2, 32, true);
    wav('f32-44k-mono.wav', 44100, 1, 32, true);
    wav('w8-44k-mono.wav', 44100, 1, 8);
    wav('w32-48k-stereo.wav', 48000, 2, 32);
    // A burst, then silence in which the filters decay through subnormal
    // numbers (with the busy settings the output falls below 2^-126 and is
    // flushed to zero about 0.37 s in); and a file with a NaN.
    wav('tails-48k-stereo.wav', 48000, 2, 32, true, { silentAfter: 2000, seconds: 0.5 });
    wav('tails-44k-mono.wav', 44100, 1, 24, false, { silentAfter: 1500, seconds: 0.5 });
    wav('nan-48k-stereo.wav', 48000, 2, 32, true, { nanAt: 3001 });
    // Sizes left open by a streaming recorder; RF64; float in the extensible format.
    const plain = writeTestWav(join(tmp, 'plain.wav'), bassSignal(Math.round(44100 * seconds), 44100, 2), 44100, { bits: 16 });
    writeFileSync(join(dir, 'streamed-44k-stereo.wav'), reshapeWav(plain, 'streamed'));
    writeFileSync(join(dir, 'rf64-44k-stereo.wav'), reshapeWav(plain, 'rf64'));
    made.push('streamed-44k-stereo.wav', 'rf64-44k-stereo.wav');
    const float = writeTestWav(join(tmp, 'float.wav'), bassSignal(Math.round(48000 * seconds), 48000, 1), 48000, { bits: 32, isFloat: true });
    writeFileSync(join(dir, 'extf32-48k-mono.wav'), reshapeWav(float, 'extensible'));
    made.push('extf32-48k-mono.wav');
    // sox writes 24-bit WAV as WAVE_FORMAT_EXTENSIBLE.
    converted('ext24-44k-stereo.wav', 44100, 2, 24, false, ['-b', '24']);
    converted('a16-44k-stereo.aiff', 44100, 2, 16, false, ['-b', '16']);
    converted('a24-96k-mono.aif', 96000, 1, 24, false, ['-b', '24']);
    converted('af32-48k-stereo.aiff', 48000, 2, 32, true, ['-e', 'floating-point', '-b', '32']);
    converted('a8-44k-mono.aiff', 44100, 1, 8, false, ['-b', '8']);
    converted('a32-48k-stereo.aiff', 48000, 2, 32, false, ['-b', '32']);
    converted('fl8-48k-mono.flac', 48000, 1, 8, false, ['-b', '8']);
    converted('fl16-44k-stereo.flac', 44100, 2, 16, false, ['-b', '16']);
    converted('fl16-48k-mono.flac', 48000, 1, 16, false, ['-b', '16']);
    converted('fl24-96k-stereo.flac', 96000, 2, 24, false, ['-b', '24']);
    converted('fl24-44k-mono.flac', 44100, 1, 24, false, ['-b', '24']);
    return made;
}

// Settings rows: [label, [[ID, value as halvern-render takes it, plain value], ...]].
const busy = [['BOOST_ID', '70', 70], ['DRIVE_ID', '80', 80], ['TONE_ID', '30', 30], ['FREQUENCY_ID', '90', 90],
    ['INPUT_ID', '-12.3', -12.3], ['OUTPUT_ID', '7.7', 7.7]];
const mix = ['BOOST_ID', '60', 60];
const settingsRows = [
    ['defaults', []],
    ['busy', busy],
    ['lowest', [['INPUT_ID', '-48', -48], ['OUTPUT_ID', '-48', -48], ['BOOST_ID', '100', 100], ['DRIVE_ID', '0', 0],
        ['TONE_ID', '0', 0], ['FREQUENCY_ID', '20', 20], ['STYLE_ID', '6db', 0]]],
    ['highest', [['INPUT_ID', '48', 48], ['OUTPUT_ID', '48', 48], ['BOOST_ID', '100', 100], ['DRIVE_ID', '100', 100],
        ['TONE_ID', '100', 100], ['FREQUENCY_ID', '320', 320], ['STYLE_ID', '48db', 3]]],
    ['solo', [mix, ['SOLO_ID', 'on', 1]]],
    ['position -50 ms', [mix, ['POSITION_ID', '-50', -50], ['POSITION_ACTIVE_ID', 'on', 1]]],
    ['position +50 ms', [mix, ['POSITION_ID', '50', 50], ['POSITION_ACTIVE_ID', 'on', 1]]],
    ['position 37 ms inactive', [mix, ['POSITION_ID', '37', 37]]],
    ['style 6db', [mix, ['STYLE_ID', '6db', 0]]],
    ['style 12db', [mix, ['STYLE_ID', '12db', 1]]],
    ['style 24db', [mix, ['STYLE_ID', '24db', 2]]],
    ['style 48db', [mix, ['STYLE_ID', '48db', 3]]],
    ['link on', [...busy, ['LINK_ID', 'on', 1]]],
];
// Factory presets (--preset NAME; the page's applyPreset), one with a --set after it.
const presets = ['Phone Speaker', 'Laptop Speaker', 'Earbuds Subtle', '808 Sub', 'Bass Guitar', 'Kick Punch', 'Harmonics Only'];
const presetRows = [...presets.map((name) => [name, []]), ['808 Sub', [['BOOST_ID', '33', 33], ['STYLE_ID', '6db', 0]]]];
// Every input with these; the other rows on a few inputs.
const everyInputRows = new Set(['defaults', 'busy']);
const fewInputs = ['w16-44k-stereo.wav', 'w24-48k-mono.wav', 'fl24-96k-stereo.flac'];

main(async ({ open, mount }) => {
    assert(renderTool, 'give halvern-render as --render PATH');
    const dir = mkdtempSync(join(tmpdir(), 'halvern-web-render-'));
    try {
        const inputs = makeInputs(dir);
        mount('/data/', dir);
        const cases = [];
        const rows = [
            ...settingsRows.map(([label, settings]) => ({ label, settings, inputs: everyInputRows.has(label) ? inputs : fewInputs })),
            ...presetRows.map(([preset, settings]) => ({ label: `preset ${preset}${settings.length ? ' with --set' : ''}`,
                preset, settings, inputs: fewInputs.slice(0, 2) })),
        ];
        for (const { label, settings, preset, inputs: rowInputs } of rows) {
            for (const bits of ['24', '32f']) {
                const outDir = join(dir, 'expected', `${cases.length}`);
                mkdirSync(outDir, { recursive: true });
                const args = ['--out-dir', outDir, '--format', 'wav', '--bits', bits, '--quiet', '--jobs', '4',
                    ...(preset ? ['--preset', preset] : []),
                    ...settings.flatMap(([id, text]) => ['--set', `${id}=${text}`]), ...rowInputs.map((i) => join(dir, i))];
                try {
                    execFileSync(renderTool, args, { stdio: ['ignore', 'pipe', 'pipe'] });
                } catch (error) {
                    throw new Error(`halvern-render ${args.join(' ')} failed: ${error.stderr}`);
                }
                const written = new Set(readdirSync(outDir));
                for (const input of rowInputs) {
                    const expected = input.replace(/\.[^.]+$/, '.wav');
                    assert(written.has(expected), `halvern-render wrote no ${expected} in ${outDir}`);
                    cases.push({ index: cases.length, label, bits, input, preset, expected: `expected/${outDir.split('/').pop()}/${expected}`,
                        settings: settings.map(([id, , plain]) => [id, plain]) });
                }
            }
        }

        const page = await open('/tests/render/render-test.html');
        const { failures, inWorker } = await page.run(async (cases) => {
            const session = await window.sessionReady;
            const failed = [];
            const hex = (b, at) => Array.from(b.subarray(at, at + 12), (x) => x.toString(16).padStart(2, '0')).join(' ');
            const compare = (c, bytes, expected, where) => {
                let at = -1;
                const n = Math.min(bytes.length, expected.length);
                for (let i = 0; i < n && at < 0; ++i) if (bytes[i] !== expected[i]) at = i;
                if (at < 0 && bytes.length !== expected.length) at = n;
                if (at < 0) return;
                const frame = Math.floor((at - 104) / ((c.bits === '24' ? 3 : 4) * session.file.channels));
                failed.push(`${c.input}, ${c.label}, --bits ${c.bits}${where}: ${bytes.length} bytes, halvern-render ` +
                    `${expected.length}; first difference at byte ${at}${at >= 104 ? ` (frame ${frame})` : ' (header)'}` +
                    `: page ${hex(bytes, at)}, halvern-render ${hex(expected, at)}`);
            };
            for (const c of cases) {
                const input = await (await fetch(`/data/${c.input}`)).arrayBuffer();
                const expected = new Uint8Array(await (await fetch(`/data/${c.expected}`)).arrayBuffer());
                await session.openFile(input, c.input);
                for (const p of session.parameters) session.set(p.id, p.defaultValue);
                if (c.preset) session.applyPreset(c.preset);
                for (const [id, plain] of c.settings) session.set(id, plain);
                // In the session's worker; every fourth case also on the page's own thread.
                const bits = c.bits === '24' ? 24 : '32f';
                compare(c, (await session.render({ bits })).bytes, expected, '');
                if (c.index % 4 === 0) compare(c, (await session.render({ bits, worker: false })).bytes, expected, ' (on the page\'s thread)');
            }
            return { failures: failed, inWorker: session.worker.running };
        }, cases);
        await page.close();
        console.log(`${cases.length - failures.length} of ${cases.length} renders equal halvern-render's bytes`);
        assert(failures.length === 0, () => `${failures.length} renders differ from halvern-render:\n  ${failures.join('\n  ')}`);
        assert(inWorker, 'the session worked on the page\'s thread: its audio worker did not run');
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

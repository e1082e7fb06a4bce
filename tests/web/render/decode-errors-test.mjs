// Crafted and damaged files opened in the page: each gives a clear error
// (naming the file and what is wrong with it) within its time, and leaves
// the session's open file as it was. A 64-bit float WAV, which the page
// reads too, gives the samples of its 32-bit float twin.

import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { main, assert } from '../harness/web-test.mjs';
import { bassSignal, writeTestWav, soxConvert } from './test-inputs.mjs';

const u32le = (b, at, v) => new DataView(b.buffer, b.byteOffset).setUint32(at, v >>> 0, true);
const u16le = (b, at, v) => new DataView(b.buffer, b.byteOffset).setUint16(at, v, true);
const u32be = (b, at, v) => new DataView(b.buffer, b.byteOffset).setUint32(at, v >>> 0, false);
const u16be = (b, at, v) => new DataView(b.buffer, b.byteOffset).setUint16(at, v, false);
const edit = (bytes, change) => {
    const copy = new Uint8Array(bytes);
    change(copy);
    return copy;
};
const ascii = (text) => new Uint8Array([...text].map((c) => c.charCodeAt(0)));
const concat = (...parts) => {
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    let at = 0;
    for (const p of parts) out.set(p, (at += p.length) - p.length);
    return out;
};
// The byte offset of a chunk's header (AIFF: after the 12-byte FORM).
const chunkAt = (bytes, id, from = 12) => {
    for (let i = from; i + 4 <= bytes.length; ++i)
        if (String.fromCharCode(...bytes.subarray(i, i + 4)) === id) return i;
    throw new Error(`no ${id} chunk in the test's own file`);
};

function craftedFiles(dir) {
    const rate = 48000, frames = 4800;
    const signal = bassSignal(frames, rate, 2);
    const wav = writeTestWav(join(dir, 'good.wav'), signal, rate, { bits: 16 });
    writeTestWav(join(dir, 'good24.wav'), signal, rate, { bits: 24 });
    soxConvert(join(dir, 'good.wav'), join(dir, 'good.aiff'), ['-b', '16']);
    soxConvert(join(dir, 'good24.wav'), join(dir, 'good.flac'), ['-b', '24']);
    const aiff = new Uint8Array(readFileSync(join(dir, 'good.aiff')));
    const flac = new Uint8Array(readFileSync(join(dir, 'good.flac')));
    const comm = chunkAt(aiff, 'COMM') + 8;
    const ssnd = chunkAt(aiff, 'SSND');
    const flacHalf = flac.length >> 1;

    // [file name, bytes, what the error must say]
    return [
        ['empty.wav', new Uint8Array(0), /is empty/],
        ['text.wav', ascii('not audio at all, just some text'), /unsupported format/],
        ['riff-only.wav', wav.subarray(0, 12), /no fmt chunk/],
        ['cut-header.wav', wav.subarray(0, 30), /its fmt chunk is cut short/],
        ['cut-data.wav', wav.subarray(0, 44 + 1000), /damaged: its header claims 4800 frames, the file holds 250/],
        ['lying-data-size.wav', edit(wav, (b) => u32le(b, 40, 0x7ffffff0)), /damaged: its header claims \d+ frames, the file holds 4800/],
        ['zero-channels.wav', edit(wav, (b) => u16le(b, 22, 0)), /0 channels/],
        ['three-channels.wav', edit(wav, (b) => { u16le(b, 22, 3); u16le(b, 32, 6); }), /3 channels; the plug-in takes mono or stereo/],
        ['huge-channels.wav', edit(wav, (b) => u16le(b, 22, 65535)), /65535 channels/],
        ['zero-rate.wav', edit(wav, (b) => u32le(b, 24, 0)), /0 Hz/],
        ['huge-rate.wav', edit(wav, (b) => u32le(b, 24, 2000000000)), /sample rate 2000000000 Hz is not supported/],
        ['wide-align.wav', edit(wav, (b) => u16le(b, 32, 6)), /6 bytes per frame for 2 channels of 16 bits/],
        ['float16.wav', edit(wav, (b) => u16le(b, 20, 3)), /16-bit float samples are not supported/],
        ['mp3-in-wav.wav', edit(wav, (b) => u16le(b, 20, 0x55)), /compressed \(format 0x55\)/],
        ['huge-chunk.wav', concat(edit(wav.subarray(0, 36), (b) => u32le(b, 4, 0xfffffff0)), ascii('JUNK'),
            new Uint8Array([0xf0, 0xff, 0xff, 0xff]), wav.subarray(36)), /is damaged: its "JUNK" chunk at byte 36 claims 4294967280 bytes/],
        ['rf64-without-ds64.wav', edit(wav, (b) => b.set(ascii('RF64'), 0)), /RF64 file without a whole ds64 chunk/],
        ['cut.aiff', aiff.subarray(0, 20), /is damaged: its "\w+" chunk at byte 12 claims \d+ bytes, the file ends/],
        ['zero-channels.aiff', edit(aiff, (b) => u16be(b, comm, 0)), /0 channels/],
        ['lying-frames.aiff', edit(aiff, (b) => u32be(b, comm + 2, 0x7ffffff0)), /damaged: its header claims \d+ frames, the file holds 4800/],
        ['cut-data.aiff', aiff.subarray(0, ssnd + 16 + 400), /damaged: its header claims 4800 frames, the file holds 100/],
        ['huge-rate.aiff', edit(aiff, (b) => { b[comm + 8] = 0x40; b[comm + 9] = 0x30; }), /sample rate \d+ Hz is not supported/],
        ['no-ssnd.aiff', edit(aiff, (b) => b.set(ascii('XXXX'), ssnd)), /no SSND chunk/],
        ['cut-metadata.flac', flac.subarray(0, 20), /metadata is cut short/],
        ['cut-frames.flac', flac.subarray(0, flacHalf), /damaged: its header claims 4800 frames, \d+ decode before the data fails its checks/],
        ['bad-crc.flac', edit(flac, (b) => (b[flacHalf] ^= 0x40)), /damaged: .*fails its checks/],
        ['huge-length.flac', edit(flac, (b) => { b[8 + 13] |= 0x0f; u32be(b, 8 + 14, 0xffffffff); }), /more than the file can hold/],
        ['zero-rate.flac', edit(flac, (b) => { b[8 + 10] = 0; b[8 + 11] = 0; b[8 + 12] &= 0x0f; }), /0 Hz is not supported/],
        ['not-flac.flac', edit(flac, (b) => b.set(ascii('fLaX'), 0)), /unsupported format/],
    ];
}

main(async ({ open, mount }) => {
    const dir = mkdtempSync(join(tmpdir(), 'halvern-web-decode-'));
    try {
        const crafted = craftedFiles(dir);
        for (const [name, bytes] of crafted) writeFileSync(join(dir, 'crafted-' + name), bytes);
        // A 64-bit float file and its 32-bit twin, of float values.
        const twin = bassSignal(3000, 44100, 2).map((c) => c.map(Math.fround));
        writeTestWav(join(dir, 'f64.wav'), twin, 44100, { bits: 64, isFloat: true });
        writeTestWav(join(dir, 'f32.wav'), twin, 44100, { bits: 32, isFloat: true });
        mount('/data/', dir);

        const page = await open('/tests/render/render-test.html');
        const results = await page.run(async (names) => {
            const session = await window.sessionReady;
            const load = async (name) => (await fetch(`/data/${name}`)).arrayBuffer();
            await session.openFile(await load('good.wav'), 'good.wav');
            const before = JSON.stringify(session.file);
            const audioBefore = session.audio;
            const out = [];
            for (const name of names) {
                const started = performance.now();
                let message = null;
                try {
                    await session.openFile(await load('crafted-' + name), name);
                } catch (error) {
                    message = `${error.name}: ${error.message}`;
                }
                out.push({ name, message, ms: performance.now() - started,
                    unchanged: JSON.stringify(session.file) === before && session.audio === audioBefore });
            }
            const f64 = await session.openFile(await load('f64.wav'), 'f64.wav');
            const a = session.audio.channels;
            await session.openFile(await load('f32.wav'), 'f32.wav');
            const b = session.audio.channels;
            const same = a.length === b.length && a.every((c, i) => c.length === b[i].length && c.every((x, j) => Object.is(x, b[i][j])));
            return { out, f64: { ...f64, same } };
        }, crafted.map(([name]) => name));
        await page.close();

        const problems = [];
        for (const [name, , expected] of crafted) {
            const r = results.out.find((x) => x.name === name);
            if (r.message === null) problems.push(`${name}: opened without an error`);
            else if (!expected.test(r.message) || !r.message.includes(name))
                problems.push(`${name}: the error "${r.message}" does not name the file or match ${expected}`);
            if (!r.unchanged) problems.push(`${name}: the session's open file changed`);
            if (r.message && !r.message.startsWith('AudioFileError')) problems.push(`${name}: not an AudioFileError: ${r.message}`);
        }
        assert(problems.length === 0, () => `${problems.length} crafted files were not refused cleanly:\n  ${problems.join('\n  ')}`);
        assert(results.f64.same && results.f64.frames === 3000 && results.f64.bitsPerSample === 64,
            `the 64-bit float WAV does not give its 32-bit twin's samples: ${JSON.stringify(results.f64)}`);
        for (const r of results.out) console.log(`  ${r.name}: ${r.message}`);
        const slowest = results.out.reduce((a, b) => (a.ms > b.ms ? a : b));
        console.log(`${crafted.length} crafted files refused; the slowest took ${slowest.ms.toFixed(1)} ms (${slowest.name})`);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

// The page's decoders (run here under Node.js, as they are the same modules)
// on thousands of damaged copies of good WAV, AIFF and FLAC files: bytes
// changed in the headers and anywhere, files cut anywhere, from a fixed
// seed. Each must decode or be refused with the decoders' own one-line
// AudioFileError; an error of any other kind, or one that the safety net
// in decodeAudio had to wrap ("cannot be read: ..."), is a fault to mend.
//
//   node decoder-damage-test.mjs --site DIR [--count N]

import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { bassSignal, writeTestWav, soxConvert } from './test-inputs.mjs';

const { values } = parseArgs({ options: { site: { type: 'string' }, count: { type: 'string', default: '12000' } } });
if (!values.site) {
    console.error('usage: node decoder-damage-test.mjs --site DIR [--count N]');
    process.exit(2);
}
const { decodeAudio, AudioFileError } = await import(pathToFileURL(resolve(values.site, 'audio/decode-audio.mjs')).href);

const dir = mkdtempSync(join(tmpdir(), 'halvern-decoder-damage-'));
let goods;
try {
    const signal = bassSignal(3000, 44100, 2);
    writeTestWav(join(dir, 'g16.wav'), signal, 44100, { bits: 16 });
    writeTestWav(join(dir, 'g24.wav'), signal, 44100, { bits: 24 });
    writeTestWav(join(dir, 'gf.wav'), signal, 44100, { bits: 32, isFloat: true });
    soxConvert(join(dir, 'g16.wav'), join(dir, 'g16.aiff'), ['-b', '16']);
    soxConvert(join(dir, 'gf.wav'), join(dir, 'gf.aiff'), ['-e', 'floating-point', '-b', '32']);
    soxConvert(join(dir, 'g24.wav'), join(dir, 'g24.flac'), ['-b', '24']);
    soxConvert(join(dir, 'g16.wav'), join(dir, 'g16.flac'), ['-b', '16']);
    goods = ['g16.wav', 'g24.wav', 'gf.wav', 'g16.aiff', 'gf.aiff', 'g24.flac', 'g16.flac'].map((name) => ({
        name, bytes: new Uint8Array(readFileSync(join(dir, name))) }));
} finally {
    rmSync(dir, { recursive: true, force: true });
}

let seed = 20261226;
const random = () => (seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0) / 2 ** 32;
const faults = [];
let decoded = 0, refused = 0;
const count = Number(values.count);
for (let i = 0; i < count; ++i) {
    const good = goods[i % goods.length];
    const bytes = new Uint8Array(good.bytes);
    const changes = 1 + Math.floor(random() * 8);
    for (let k = 0; k < changes; ++k) {
        // Mostly in the first 200 bytes, where the headers are.
        const span = random() < 0.7 ? Math.min(200, bytes.length) : bytes.length;
        bytes[Math.floor(random() * span)] = Math.floor(random() * 256);
    }
    const damaged = random() < 0.2 ? bytes.subarray(0, Math.floor(random() * bytes.length)) : bytes;
    try {
        decodeAudio(damaged, good.name);
        ++decoded;
    } catch (error) {
        if (!(error instanceof AudioFileError) || error.message.includes(' cannot be read: '))
            faults.push(`copy ${i} of ${good.name} (${changes} bytes changed, ${damaged.length} bytes): ${error?.stack ?? error}`);
        else ++refused;
    }
}
console.log(`${count} damaged files: ${decoded} decoded, ${refused} refused with the decoders' own errors, ${faults.length} faults`);
if (faults.length) {
    console.error(`FAILED: the decoders broke on damaged files (rerun with --count to repeat):\n  ${faults.slice(0, 10).join('\n  ')}`);
    process.exit(1);
}

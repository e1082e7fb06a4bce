// Replays the cases that halvern_wasm_cases rendered on the desktop engine
// (<prefix>.json, <prefix>.bin) on the engine's WebAssembly module and
// compares every output sample, the meter levels and the latency after every
// block bit for bit. With a second module (the build without the software
// flush-to-zero) it also counts what that one gets wrong, for the report.
//
// Usage: node wasm-exactness.mjs <prefix> <halvern-engine.wasm> [<unflushed.wasm>]
// Exit status: 0 when the first module matches in every case, 1 otherwise.

import { readFileSync } from 'node:fs';
import { loadEngine } from '../../web/engine/halvern-engine.mjs';

const [prefix, wasmPath, unflushedPath] = process.argv.slice(2);
if (!prefix || !wasmPath) {
    console.error('usage: node wasm-exactness.mjs <prefix> <halvern-engine.wasm> [<unflushed.wasm>]');
    process.exit(2);
}

const manifest = JSON.parse(readFileSync(`${prefix}.json`, 'utf8'));
const bin = readFileSync(`${prefix}.bin`);
const data = bin.buffer.slice(bin.byteOffset, bin.byteOffset + bin.byteLength);

// Renders one case on a module; returns { left, right, meters } as the
// native program laid them out.
function render(engine, c) {
    const e = engine.create();
    for (const [index, value] of c.settings) e.setParameter(index, value);
    e.prepare(c.sampleRate, manifest.maxBlock);
    const channels = c.stereo ? 2 : 1;
    const input = new Float32Array(data, c.input, channels * c.total);
    const out = [new Float32Array(c.total), new Float32Array(c.stereo ? c.total : 0)];
    const meters = new Float64Array(3 * c.blocks.length);
    let position = 0;
    c.blocks.forEach(([n, bypass, changes], b) => {
        for (const [index, value] of changes) e.setParameter(index, value);
        e.left.set(input.subarray(position, position + n));
        if (c.stereo) e.right.set(input.subarray(c.total + position, c.total + position + n));
        else e.right.set(input.subarray(position, position + n)); // ignored in mono, as natively
        if (bypass) e.processBypassed(n, c.stereo);
        else e.process(n, c.stereo);
        out[0].set(e.left.subarray(0, n), position);
        if (c.stereo) out[1].set(e.right.subarray(0, n), position);
        meters[3 * b] = e.meterLevel(0);
        meters[3 * b + 1] = e.meterLevel(1);
        meters[3 * b + 2] = e.latency();
        position += n;
    });
    const path = e.blockPath();
    e.destroy();
    return { out, meters, path };
}

function bitsOf(value) {
    const f = new Float32Array([value]);
    return new Uint32Array(f.buffer)[0].toString(16).padStart(8, '0');
}

// Counts the differing output samples (by bits) and meter values; notes the
// first difference.
function compare(c, got) {
    const channels = c.stereo ? 2 : 1;
    const expected = new Uint32Array(data, c.output, channels * c.total);
    const expectedFloat = new Float32Array(data, c.output, channels * c.total);
    const expectedMeters = new Float64Array(data, c.meters, 3 * c.blocks.length);
    let samples = 0, zeroSigns = 0, first = null;
    for (let ch = 0; ch < channels; ++ch) {
        const bits = new Uint32Array(got.out[ch].buffer);
        for (let i = 0; i < c.total; ++i) {
            const want = expected[ch * c.total + i];
            if (bits[i] !== want) {
                ++samples;
                if (((bits[i] | want) & 0x7fffffff) === 0) ++zeroSigns;
                if (!first)
                    first = `${ch ? 'right' : 'left'} sample ${i}: ${got.out[ch][i]} (0x${bitsOf(got.out[ch][i])}) ` +
                        `where the desktop gives ${expectedFloat[ch * c.total + i]} ` +
                        `(0x${bitsOf(expectedFloat[ch * c.total + i])})`;
            }
        }
    }
    let meters = 0, latency = 0, firstMeter = null;
    const gotBits = new BigUint64Array(got.meters.buffer);
    const wantBits = new BigUint64Array(data, c.meters, 3 * c.blocks.length);
    for (let b = 0; b < c.blocks.length; ++b) {
        for (let ch = 0; ch < 2; ++ch)
            if (gotBits[3 * b + ch] !== wantBits[3 * b + ch]) {
                ++meters;
                if (!firstMeter)
                    firstMeter = `meter ${ch} after block ${b}: ${got.meters[3 * b + ch]} ` +
                        `where the desktop gives ${expectedMeters[3 * b + ch]}`;
            }
        if (got.meters[3 * b + 2] !== expectedMeters[3 * b + 2]) ++latency;
    }
    return { samples, zeroSigns, meters, latency, first, firstMeter, total: channels * c.total };
}

const engine = await loadEngine(readFileSync(wasmPath));
const unflushed = unflushedPath ? await loadEngine(readFileSync(unflushedPath)) : null;

const rows = [];
let failed = 0;
for (const c of manifest.cases) {
    const result = render(engine, c);
    const r = compare(c, result);
    const before = unflushed ? compare(c, render(unflushed, c)) : null;
    const ok = r.samples === 0 && r.meters === 0 && r.latency === 0 && result.path === 1;
    if (!ok) ++failed;
    rows.push({ c, r, before, ok, path: result.path });
}

const pad = (s, n) => String(s).padEnd(n);
console.log(pad('case', 26) + pad('samples', 9) + (unflushed ? pad('unflushed: differ (±0 only) meters', 37) : '') +
    'flushed: differ meters latency');
for (const { c, r, before, ok, path } of rows) {
    console.log(pad(c.name, 26) + pad(r.total, 9) +
        (before ? pad(`${before.samples} (${before.zeroSigns}) ${before.meters}`, 37) : '') +
        `${r.samples} ${r.meters} ${r.latency}${ok ? '' : '   FAILED'}`);
    if (!ok) {
        if (r.first) console.log(`    first differing sample: ${r.first}`);
        if (r.firstMeter) console.log(`    first differing meter: ${r.firstMeter}`);
        if (r.latency) console.log(`    the latency differs after ${r.latency} blocks`);
        if (path !== 1) console.log(`    the module runs block path ${path}, not the software flush (1)`);
    }
}
if (failed) {
    console.log(`${failed} of ${rows.length} cases differ from the desktop engine: the WebAssembly arithmetic ` +
        `must emulate the desktop's flush-to-zero there (dsp/Flush.h, dsp/StereoPair.h)`);
    process.exit(1);
}
console.log(`all ${rows.length} cases equal the desktop engine bit for bit`);

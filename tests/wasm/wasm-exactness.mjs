// Replays the cases that halvern_wasm_cases rendered on the desktop engine
// (<prefix>.json, <prefix>.bin) on the engine's WebAssembly module and
// compares every output sample, the meter levels and the latency after every
// block bit for bit. With a second module (the build without the software
// flush-to-zero) it also counts what that one gets wrong, for the report.
//
// With the flush-ops test module, first the emulation's operations on their
// own: the block path's products, sums and differences and the float
// conversions on a table of operands around the smallest normal numbers,
// against the processor's FTZ and DAZ.
//
// Usage: node wasm-exactness.mjs <prefix> <halvern-engine.wasm> [<unflushed.wasm> [<halvern-flush-ops.wasm>]]
// Exit status: 0 when the first module matches in every case, 1 otherwise.

import { existsSync, readFileSync } from 'node:fs';
import { loadEngine } from '../../web/engine/halvern-engine.mjs';

const [prefix, wasmPath, unflushedPath, flushOpsPath] = process.argv.slice(2);
if (!prefix || !wasmPath) {
    console.error('usage: node wasm-exactness.mjs <prefix> <halvern-engine.wasm> [<unflushed.wasm> [<halvern-flush-ops.wasm>]]');
    process.exit(2);
}

for (const path of [wasmPath, unflushedPath, flushOpsPath].filter(Boolean))
    if (!existsSync(path)) {
        console.error(`${path} is missing: build the target halvern_wasm (part of the default build)`);
        process.exit(1);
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
    let meters = 0, metersBeyond = 0, latency = 0, firstMeter = null;
    const gotBits = new BigUint64Array(got.meters.buffer);
    const wantBits = new BigUint64Array(data, c.meters, 3 * c.blocks.length);
    for (let b = 0; b < c.blocks.length; ++b) {
        for (let ch = 0; ch < 2; ++ch)
            if (gotBits[3 * b + ch] !== wantBits[3 * b + ch]) {
                ++meters;
                const beyond = !(Math.abs(got.meters[3 * b + ch] - expectedMeters[3 * b + ch]) <= meterTolerance);
                if (beyond) ++metersBeyond;
                if (!firstMeter || (beyond && metersBeyond === 1))
                    firstMeter = `meter ${ch} after block ${b}: ${got.meters[3 * b + ch]} ` +
                        `where the desktop gives ${expectedMeters[3 * b + ch]}`;
            }
        if (got.meters[3 * b + 2] !== expectedMeters[3 * b + 2]) ++latency;
    }
    return { samples, zeroSigns, meters, metersBeyond, latency, first, firstMeter, total: channels * c.total };
}

// Differences whose cause lies outside the flush-to-zero emulation, named:
// at most this many samples of the case, each only in the sign of a zero. A
// case with such an allowance fails when it comes out equal too: the
// allowance then goes.
const known = {};

// The meter levels may differ in their last bits: std::log10 of the meter
// values rounds differently in musl (WebAssembly) and glibc. A difference
// larger than this is a fault.
const meterTolerance = 2 ** -40;

const engine = await loadEngine(readFileSync(wasmPath));
const unflushed = unflushedPath ? await loadEngine(readFileSync(unflushedPath)) : null;

if (flushOpsPath) {
    const f = manifest.flushOps;
    const { instance } = await WebAssembly.instantiate(readFileSync(flushOpsPath), {
        wasi_snapshot_preview1: { proc_exit(code) { throw new Error(`exit ${code}`); } },
    });
    const x = instance.exports;
    x._initialize();
    const n = 2 * f.numPairs, m = f.numValues;
    const room = (bytes) => x.malloc(bytes);
    const [a, b, products, sums, differences, doubles, widened] = [n, n, n, n, n, m, m].map((k) => room(8 * k));
    const [floats, narrowed] = [room(4 * m), room(4 * m)];
    const heap = () => x.memory.buffer;
    new Uint8Array(heap(), a, 8 * n).set(new Uint8Array(data, f.a, 8 * n));
    new Uint8Array(heap(), b, 8 * n).set(new Uint8Array(data, f.b, 8 * n));
    new Uint8Array(heap(), floats, 4 * m).set(new Uint8Array(data, f.floats, 4 * m));
    new Uint8Array(heap(), doubles, 8 * m).set(new Uint8Array(data, f.doubles, 8 * m));
    x.halvern_flush_ops(a, b, f.numPairs, products, sums, differences, floats, widened, doubles, narrowed, m);
    const A = new Float64Array(data, f.a, n), B = new Float64Array(data, f.b, n);
    const D = new Float64Array(data, f.doubles, m), F = new Float32Array(data, f.floats, m);
    const wrong = [];
    const compareBits = (name, got, want, count, operands) => {
        let differ = 0;
        for (let i = 0; i < count; ++i)
            if (got[i] !== want[i]) {
                if (++differ === 1) wrong.push(`${name} of ${operands(i)}: the desktop's bits 0x${want[i].toString(16)}, ` +
                    `here 0x${got[i].toString(16)}`);
            }
        if (differ) wrong.push(`${name}: ${differ} of ${count} differ`);
    };
    const u64 = (p, k) => new BigUint64Array(heap(), p, k), want64 = (o, k) => new BigUint64Array(data, o, k);
    const pair = (i) => `${A[i]} and ${B[i]}`;
    compareBits('products', u64(products, n), want64(f.products, n), n, pair);
    compareBits('sums', u64(sums, n), want64(f.sums, n), n, pair);
    compareBits('differences', u64(differences, n), want64(f.differences, n), n, pair);
    compareBits('floats read', u64(widened, m), want64(f.widened, m), m, (i) => `${F[i]}`);
    compareBits('doubles written as float', new Uint32Array(heap(), narrowed, m), new Uint32Array(data, f.narrowed, m), m,
        (i) => `${D[i]}`);
    console.log(`Flush emulation (dsp/Flush.h, dsp/StereoPair.h): ${n} products, sums and differences, ${m} float ` +
        `reads and writes against the processor's FTZ and DAZ: ${wrong.length ? 'DIFFERENT' : 'all equal'}`);
    if (wrong.length) {
        for (const w of wrong) console.log(`    ${w}`);
        process.exit(1);
    }

    // The plain operations where the check of dsp/StereoPair.h finds every
    // value clear: the same bits as the emulated ones, on chains built at
    // the check's bounds.
    const clear = room(4);
    const chains = 300000;
    const differ = x.halvern_checked_chains(chains, clear);
    const clearChains = new Int32Array(heap(), clear, 1)[0];
    console.log(`Checked plain operations (StereoPair::SmallValues): ${3 * chains} chains, ${clearChains} found clear, ` +
        `${differ} of them different from the emulated operations`);
    if (differ !== 0 || clearChains === 0) {
        console.log('    the check lets through values that the plain operations round otherwise: raise ' +
            'SmallValues::valueBound or coefficientBound, or note the operands that the proof misses');
        process.exit(1);
    }
}

// The C interface on bad input: clear refusals that change nothing.
{
    const problems = [];
    const check = (what, ok) => { if (!ok) problems.push(what); };
    const e = engine.create();
    const ids = engine.parameterIds;
    const desktop = manifest.parameterIds;
    check(`the desktop engine's ${desktop.length} parameters in its table's order (engine/ParameterTable.h), ` +
        `where the module has ${ids.length}: ${ids.join(', ')} (rebuild the module, web/: the build's halvern_wasm)`,
        ids.length === desktop.length && ids.every((id, i) => id === desktop[i]));
    check('an unknown index returns NaN', Number.isNaN(e.setParameter(ids.length, 1)) && Number.isNaN(e.setParameter(-1, 1)));
    check('an unknown ID returns NaN', Number.isNaN(e.setParameterById('NO_SUCH_ID', 1)));
    check('a value is made legal', e.setParameterById('BOOST_ID', 250.4) === 100 && Math.abs(e.setParameter(0, 3.14159) - 3.1) < 1e-5);
    check('by ID and by index reach the same parameter', e.getParameter(2) === 100);
    engine.exports.halvern_process(0, 64, 1); // a null engine
    check('no buffers before prepare', engine.exports.halvern_left(0) === 0);
    let refused = 0;
    for (const [rate, block] of [[0, 512], [NaN, 512], [1e9, 512], [48000, 0], [48000, 1 << 20]])
        try { e.prepare(rate, block); } catch { ++refused; }
    check('bad rates and block sizes are refused', refused === 5 && engine.exports.halvern_left(0) === 0);
    e.prepare(48000, 128);
    e.left.fill(0.25);
    e.process(129, true); // longer than prepared: nothing happens
    e.process(-1, true);
    check('a block longer than prepared changes nothing', e.left.every((v) => v === 0.25));
    e.destroy();
    if (problems.length) {
        console.log(`The C interface (web/engine/HalvernWasm.cpp) fails: ${problems.join('; ')}`);
        process.exit(1);
    }
}

const rows = [];
let failed = 0;
for (const c of manifest.cases) {
    const result = render(engine, c);
    const r = compare(c, result);
    const before = unflushed ? compare(c, render(unflushed, c)) : null;
    const allowed = known[c.name];
    const samplesOk = allowed ? r.samples > 0 && r.samples <= allowed.zeroSigns && r.zeroSigns === r.samples
        : r.samples === 0;
    const ok = samplesOk && r.metersBeyond === 0 && r.latency === 0 && result.path === 1;
    if (!ok) ++failed;
    rows.push({ c, r, before, ok, path: result.path, allowed });
}

const pad = (s, n) => String(s).padEnd(n);
console.log('Samples differing from the desktop engine (of them only in the sign of a zero), meter levels differing');
console.log('(in the last bits from log10 / beyond that), blocks with another latency:');
console.log(pad('case', 26) + pad('samples', 9) + (unflushed ? pad('without the flush emulation', 30) : '') +
    'with it');
for (const { c, r, before, ok, path, allowed } of rows) {
    console.log(pad(c.name, 26) + pad(r.total, 9) +
        (before ? pad(`${before.samples} (${before.zeroSigns}), ${before.meters}`, 30) : '') +
        `${r.samples} (${r.zeroSigns}), ${r.meters - r.metersBeyond}/${r.metersBeyond}, ${r.latency}` +
        (allowed ? `   known: up to ${allowed.zeroSigns} zero signs from ${allowed.cause}` : '') +
        (ok ? '' : '   FAILED'));
    if (allowed && r.samples === 0)
        console.log('    equal now: remove its allowance in wasm-exactness.mjs');
    else if (allowed && (r.samples > allowed.zeroSigns || r.zeroSigns !== r.samples))
        console.log(`    ${r.samples} samples differ, ${r.samples - r.zeroSigns} of them in value: more than the known cause gives`);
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
console.log(`all ${rows.length} cases give the desktop engine's samples and latency bit for bit` +
    (Object.keys(known).length ? ' (but for the known differences named above)' : '') +
    `, the meter levels within ${meterTolerance}`);

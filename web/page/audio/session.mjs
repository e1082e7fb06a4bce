// One user's session of the browser edition: the parameters and their
// values, the factory presets, the open file (decoded exactly as
// halvern-render reads it), the live player and the offline render.
//
//   const session = await HalvernSession.create({ baseUrl: new URL('./', location.href) });
//   session.set('FREQUENCY_ID', 90);      // the stored (legal) value: 90
//   session.valueText('FREQUENCY_ID');    // "90 hz"
//   await session.openFile(file);         // File, Blob or ArrayBuffer
//   const { bytes, fileName } = await session.render({ bits: 24 });
//
// Events: 'change' {detail: {id, value}} after every set (also from a
// preset), 'file' {detail: file} after a file opened, 'player' {detail:
// player} once the live player exists.

import { loadEngine } from '../engine/halvern-engine.mjs';
import { decodeAudio, AudioFileError } from './decode-audio.mjs';
import { OfflineRender } from './offline-render.mjs';
import { WavWriter, wavBitsOf } from './wav-writer.mjs';
import { checkDecodedSize, maxDecodedBytes, release } from './memory-limits.mjs';
import { valueText, textToValue } from './value-texts.mjs';
import { AudioWorkerClient } from './audio-worker-client.mjs';
import { integratedLoudness, LoudnessMeter } from './loudness.mjs';

export { AudioFileError };

// The smallest module that uses a SIMD instruction: (func (result v128) v128.const 0).
const simdProbe = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0, 253, 12, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 11,
]);

export function hasWebAssemblySimd() {
    return typeof WebAssembly === 'object' && typeof WebAssembly.validate === 'function' &&
        WebAssembly.validate(simdProbe);
}

async function fetchOrFail(url, what) {
    let response;
    try {
        response = await fetch(url);
    } catch (error) {
        throw new Error(`cannot load ${what} (${url}): ${error?.message ?? error}`);
    }
    if (!response.ok) throw new Error(`cannot load ${what} (${url}): HTTP ${response.status}`);
    return response;
}

async function bytesOf(fileOrBytes) {
    if (fileOrBytes instanceof ArrayBuffer) return new Uint8Array(fileOrBytes.slice(0));
    if (ArrayBuffer.isView(fileOrBytes))
        return new Uint8Array(fileOrBytes.buffer.slice(fileOrBytes.byteOffset, fileOrBytes.byteOffset + fileOrBytes.byteLength));
    if (fileOrBytes && typeof fileOrBytes.arrayBuffer === 'function') return new Uint8Array(await fileOrBytes.arrayBuffer());
    throw new TypeError('openFile takes a File, a Blob or an ArrayBuffer');
}

// Where the page is cross-origin isolated (served with COOP and COEP, as
// tools/web/serve.py serves it), the samples move into SharedArrayBuffers:
// the live player's worklet then reads the session's own samples instead of
// holding a copy of them. Elsewhere they stay as they are.
function shareable(decoded) {
    if (!globalThis.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') return decoded;
    // A channel at a time, each freed once copied, so that the file is held
    // at most one channel more than once.
    const channels = decoded.channels.map((c) => {
        const shared = new Float32Array(new SharedArrayBuffer(c.byteLength));
        shared.set(c);
        if (c.byteOffset === 0 && c.byteLength === c.buffer.byteLength) release(c.buffer);
        return shared;
    });
    return { ...decoded, channels };
}

function outputName(inputName) {
    const base = String(inputName || 'audio').replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '') || 'audio';
    return `${base}-halvern.wav`;
}

export class HalvernSession extends EventTarget {
    // Loads engine/halvern-engine.wasm, parameters.json and presets.json from
    // baseUrl (the site's folder). Throws an Error naming what is missing.
    static async create({ baseUrl } = {}) {
        const base = new URL(baseUrl ?? './', globalThis.location?.href);
        if (typeof WebAssembly !== 'object')
            throw new Error('This browser has no WebAssembly: Halvern needs a browser with WebAssembly and its SIMD instructions');
        if (!hasWebAssemblySimd())
            throw new Error('This browser has no WebAssembly SIMD: Halvern needs it (Chrome 91, Firefox 89, Safari 16.4 or later)');
        const [wasm, parameters, presets] = await Promise.all([
            fetchOrFail(new URL('engine/halvern-engine.wasm', base), 'the engine (engine/halvern-engine.wasm)')
                .then((r) => r.arrayBuffer()),
            fetchOrFail(new URL('parameters.json', base), 'the parameter list (parameters.json)').then((r) => r.json()),
            fetchOrFail(new URL('presets.json', base), 'the factory presets (presets.json)').then((r) => r.json()),
        ]);
        const wasmModule = await WebAssembly.compile(wasm);
        const engineLibrary = await loadEngine(wasmModule);
        return new HalvernSession({ base, wasmModule, engineLibrary, parameterList: parameters, presetList: presets });
    }

    constructor({ base, wasmModule, engineLibrary, parameterList, presetList }) {
        super();
        this.baseUrl = base;
        this.wasmModule = wasmModule;
        this.engineLibrary = engineLibrary;
        this.parameters = parameterList.parameters.map((p) => ({
            id: p.id, name: p.name, label: p.label, start: p.start, end: p.end, step: p.step,
            defaultValue: p.default, text: p.text, texts: p.texts,
        }));
        const ids = this.parameters.map((p) => p.id);
        if (ids.join() !== engineLibrary.parameterIds.join())
            throw new Error(`parameters.json (${ids.join(', ')}) does not match the engine (${engineLibrary.parameterIds.join(', ')})`);
        this.presets = presetList.presets.map((p) => ({ name: p.name, purpose: p.purpose, values: { ...p.values } }));
        this.rows = new Map(this.parameters.map((p, index) => [p.id, { ...p, index }]));
        // An engine that only stores values: its legal values are the engine's own.
        this.legal = engineLibrary.create();
        this.values = new Map(this.parameters.map((p) => [p.id, this.legal.setParameter(this.rowOf(p.id).index, p.defaultValue)]));
        this.file = null;
        this.audio = null;
        // The largest decoded file (float32 bytes) the page takes (memory-limits.mjs).
        this.maxDecodedBytes = maxDecodedBytes;
        this.player = null;
        this.playerPromise = null;
        this.worker = new AudioWorkerClient(new URL('./audio-worker.mjs', import.meta.url));
    }

    rowOf(id) {
        const row = this.rows.get(id);
        if (!row) throw new Error(`unknown parameter "${id}" (one of ${[...this.rows.keys()].join(', ')})`);
        return row;
    }

    get(id) {
        this.rowOf(id);
        return this.values.get(id);
    }

    // Stores the legal value nearest to plain (NaN changes nothing) and
    // returns what is stored.
    set(id, plain) {
        const row = this.rowOf(id);
        const wanted = Number(plain);
        if (Number.isNaN(wanted)) return this.values.get(id);
        const value = this.legalValue(id, wanted);
        this.values.set(id, value);
        this.player?.setParameter(id, value);
        this.dispatchEvent(new CustomEvent('change', { detail: { id, value } }));
        return value;
    }

    // The legal value nearest to plain (in the range, on the step grid), as
    // the engine and the plug-in's parameters make it.
    legalValue(id, plain) {
        return this.legal.setParameter(this.rowOf(id).index, Number(plain));
    }

    // The plug-in's text of a value: like the plug-in, of the legal value
    // nearest to it.
    valueText(id, plain = this.get(id)) {
        const row = this.rowOf(id);
        return valueText(row, Number.isNaN(Number(plain)) ? plain : this.legalValue(id, plain));
    }

    textToValue(id, text) {
        return textToValue(this.rowOf(id), text);
    }

    // A factory preset by its name (any case): all its values, in the
    // table's order.
    applyPreset(name) {
        const wanted = String(name).toLowerCase();
        const preset = this.presets.find((p) => p.name.toLowerCase() === wanted);
        if (!preset) throw new Error(`no factory preset "${name}" (one of ${this.presets.map((p) => p.name).join(', ')})`);
        for (const p of this.parameters) if (p.id in preset.values) this.set(p.id, preset.values[p.id]);
        return preset;
    }

    // Decodes the file; on any failure throws (an AudioFileError for a file
    // that cannot be read) and changes nothing.
    async openFile(fileOrBytes, name = fileOrBytes?.name ?? 'audio file') {
        let bytes = await bytesOf(fileOrBytes);
        // The bytes go to the worker (transferred: this thread keeps none);
        // where no worker runs they are still here, or read again when a
        // worker took them and then failed to start.
        const inWorker = await this.worker.run({ job: 'decode', bytes, name: String(name), maxDecodedBytes: this.maxDecodedBytes },
            [bytes.buffer]);
        if (!inWorker && bytes.buffer.byteLength === 0) bytes = await bytesOf(fileOrBytes);
        const decoded = inWorker ? inWorker.decoded : decodeAudio(bytes, String(name));
        if (!inWorker) checkDecodedSize(decoded.channels.length, decoded.frames, this.maxDecodedBytes);
        const file = {
            name: String(name),
            sampleRate: decoded.sampleRate,
            channels: decoded.channels.length,
            frames: decoded.frames,
            format: decoded.format,
            bitsPerSample: decoded.bitsPerSample,
            isFloat: decoded.isFloat,
        };
        this.audio = shareable(decoded);
        this.file = file;
        this.dispatchEvent(new CustomEvent('file', { detail: file }));
        // The player takes the new file (at a new rate, in a new context of
        // its own); should it fail, the file stays open here for the render.
        await this.player?.load(this.audio.channels, decoded.sampleRate);
        return file;
    }

    // The live player (web-live's LivePlayer), made on the first call, which
    // must come from a user gesture (browsers start audio only then). Loads
    // the open file into it and gives it every value.
    async startPlayer() {
        if (this.player) return this.player;
        if (!this.playerPromise) {
            this.playerPromise = (async () => {
                const { LivePlayer } = await import('./live-player.mjs');
                const player = await LivePlayer.create({
                    wasmModule: this.wasmModule,
                    workletUrl: new URL('audio/halvern-worklet.js', this.baseUrl).href,
                    sampleRate: this.file?.sampleRate ?? 48000,
                    parameters: Object.fromEntries(this.values),
                });
                // Values set while the player was being made reach it now.
                for (const [id, value] of this.values) player.setParameter(id, value);
                if (this.audio) await player.load(this.audio.channels, this.audio.sampleRate);
                this.player = player;
                this.dispatchEvent(new CustomEvent('player', { detail: player }));
                return player;
            })();
            this.playerPromise.catch(() => {
                this.playerPromise = null;
            });
        }
        return this.playerPromise;
    }

    // The open file through the engine, as halvern-render IN OUT --bits B
    // renders it with these values: { bytes, fileName, latency, clipped,
    // nonFinite, peak, samples } (samples: the output's, all channels).
    // Runs in the worker where the browser has module workers (worker:
    // false renders on this thread), with the values and the file as they
    // are when it is called; the input goes there in chunks, and the WAV's
    // bytes are written block by block.
    async render({ bits = 24, worker = true } = {}) {
        wavBitsOf(bits);
        if (!this.audio) throw new Error('no file is open: open one before rendering');
        const audio = this.audio;
        const job = this.renderJob(audio, { job: 'render', bits });
        const fileName = outputName(this.file.name);
        const samples = job.numChannels * job.length;
        const inWorker = worker ? await this.worker.runChunked({ ...job, wasmModule: this.wasmModule }, audio.channels) : null;
        if (inWorker) return { ...inWorker.result, fileName, samples };
        const writer = new WavWriter(job.length, job.numChannels, job.sampleRate, bits);
        const render = new OfflineRender(this.engineLibrary, { ...job, emit: (blocks, n) => writer.write(blocks, n) });
        render.feed(audio.channels);
        const done = render.finish();
        return { bytes: writer.bytes, fileName, latency: done.latency, clipped: writer.clipped, nonFinite: done.nonFinite,
            peak: done.peak, samples };
    }

    renderJob(audio, extra) {
        return { numChannels: audio.channels.length, length: audio.frames, sampleRate: audio.sampleRate,
            values: this.parameters.map((p) => this.values.get(p.id)), ...extra };
    }

    // The integrated loudness (BS.1770, LUFS) of the open file and of its
    // render with the current values: { input, output, values } (the values
    // measured, in the table's order). In the worker where it runs. The
    // file's own is measured once per file. isStale(), asked between the
    // chunks, gives a measurement whose settings have changed up: it then
    // throws.
    async measureLoudness({ isStale = () => false } = {}) {
        if (!this.audio) throw new Error('no file is open: open one before measuring its loudness');
        const audio = this.audio;
        const measureInput = this.inputLoudness?.audio !== audio;
        const job = this.renderJob(audio, { job: 'loudness', measureInput });
        const inWorker = await this.worker.runChunked({ ...job, wasmModule: this.wasmModule }, audio.channels, isStale);
        if (inWorker?.abandoned) throw new Error('the settings changed while the loudness was measured');
        let measured = inWorker?.loudness;
        if (!measured) {
            const output = new LoudnessMeter(job.numChannels, job.sampleRate);
            const render = new OfflineRender(this.engineLibrary, { ...job, emit: (blocks, n) => output.push(blocks, n) });
            render.feed(audio.channels);
            render.finish();
            measured = { output: output.value(), input: measureInput ? integratedLoudness(audio.channels, audio.sampleRate) : undefined };
        }
        if (measureInput) this.inputLoudness = { audio, value: measured.input };
        const input = this.inputLoudness?.audio === audio ? this.inputLoudness.value : integratedLoudness(audio.channels, audio.sampleRate);
        return { input, output: measured.output, values: job.values };
    }

    snapshot() {
        return {
            parameters: Object.fromEntries(this.values),
            file: this.file ? { ...this.file } : null,
            playing: this.player?.playing ?? false,
            bypassed: this.player?.bypassed ?? false,
            speaker: this.player?.speakerModel ?? 'off',
        };
    }
}

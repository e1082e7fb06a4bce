// The page's long jobs off its main thread (a module worker), so the page
// stays responsive while a long file decodes or renders. Messages:
//   { id, job: 'decode', bytes, name, maxDecodedBytes }   (bytes transferred, not copied)
//       -> { id, decoded } (decodeAudio's result; its channels transferred)
//   { id, job: 'render' | 'loudness', wasmModule, numChannels, length,
//     sampleRate, values, bits (render), measureInput (loudness) }
//       -> { id, ack }, then the input comes in chunks, each acknowledged
//          before the next is sent, so that at most one is on its way:
//   { id, chunk: [Float32Array per channel] } (transferred) -> { id, ack, chunk }
//          (the same buffers transferred back, for the next chunk)
//   { id, abandon: true } -> { id, abandoned } (a job given up)
//   { id, end: true }
//       -> { id, result: { bytes, clipped, latency, nonFinite, peak } }
//          (render: the WAV's bytes, transferred), or
//          { id, loudness: { output, input } } (integrated loudness, LUFS,
//          of the render and, when measureInput, of the file)
// or, when the job fails, { id, error, fileError } (fileError: an
// AudioFileError, a file that cannot be read; tooLong: a file too long for
// the memory the page allows).
//
// The render goes block by block from the chunks into the WAV's bytes (or
// the loudness meters): the worker never holds the whole input or a float
// copy of the whole output.

import { loadEngine } from '../engine/halvern-engine.mjs';
import { decodeAudio, AudioFileError } from './decode-audio.mjs';
import { OfflineRender } from './offline-render.mjs';
import { WavWriter } from './wav-writer.mjs';
import { LoudnessMeter } from './loudness.mjs';
import { checkDecodedSize, isAllocationFailure, release, tooLongMessage } from './memory-limits.mjs';

let engine = null;
const jobs = new Map();

async function startRender(message) {
    const { wasmModule, numChannels, length, sampleRate, values, bits, job } = message;
    engine ??= await loadEngine(wasmModule);
    const state = { job };
    if (job === 'render') {
        state.writer = new WavWriter(length, numChannels, sampleRate, bits);
        state.emit = (blocks, n) => state.writer.write(blocks, n);
    } else {
        state.output = new LoudnessMeter(numChannels, sampleRate);
        state.input = message.measureInput ? new LoudnessMeter(numChannels, sampleRate) : null;
        state.emit = (blocks, n) => state.output.push(blocks, n);
    }
    state.render = new OfflineRender(engine, { numChannels, length, sampleRate, values, emit: state.emit });
    jobs.set(message.id, state);
    return [{ ack: true }, []];
}

function finishRender(id) {
    const state = jobs.get(id);
    jobs.delete(id);
    const done = state.render.finish();
    if (state.job === 'render') {
        const { bytes, clipped } = state.writer;
        return [{ result: { bytes, clipped, latency: done.latency, nonFinite: done.nonFinite, peak: done.peak } }, [bytes.buffer]];
    }
    return [{ loudness: { output: state.output.value(), input: state.input ? state.input.value() : undefined } }, []];
}

async function run(message) {
    if (message.job === 'decode') {
        const decoded = decodeAudio(message.bytes, message.name);
        // The file's bytes are done with: freed before the samples travel on.
        release(message.bytes.buffer);
        checkDecodedSize(decoded.channels.length, decoded.frames, message.maxDecodedBytes);
        return [{ decoded }, decoded.channels.map((c) => c.buffer)];
    }
    if (message.job === 'render' || message.job === 'loudness') return startRender(message);
    const state = jobs.get(message.id);
    if (!state) throw new Error(`no render ${message.id} is running`);
    if (message.abandon) {
        jobs.delete(message.id);
        state.render.abandon();
        return [{ abandoned: true }, []];
    }
    if (message.chunk) {
        state.render.feed(message.chunk);
        state.input?.push(message.chunk, message.chunk[0].length);
        // The buffers go back, for the next chunk.
        return [{ ack: true, chunk: message.chunk }, message.chunk.map((c) => c.buffer)];
    }
    return finishRender(message.id);
}

self.onmessage = async ({ data }) => {
    try {
        const [reply, transfer] = await run(data);
        self.postMessage({ id: data.id, ...reply }, transfer);
    } catch (error) {
        const state = jobs.get(data.id);
        jobs.delete(data.id);
        state?.render?.abandon();
        // An allocation the engine of the browser refused: a file too long.
        const tooLong = isAllocationFailure(error) || error?.tooLong === true;
        self.postMessage({ id: data.id, error: tooLong && !error?.tooLong ? tooLongMessage(0, data.maxDecodedBytes) : String(error?.message ?? error),
            fileError: error instanceof AudioFileError || tooLong, tooLong });
    }
};

// The page's long jobs off its main thread (a module worker), so the page
// stays responsive while a long file decodes or renders. Messages:
//   { id, job: 'decode', bytes, name }
//       -> { id, decoded } (decodeAudio's result; its channels transferred)
//   { id, job: 'render', wasmModule, channels, sampleRate, values, bits }
//       -> { id, result: { bytes, clipped, latency, nonFinite, peak } }
//   { id, job: 'loudness', wasmModule, channels, sampleRate, values, measureInput }
//       -> { id, loudness: { output, input } } (integrated loudness in LUFS of
//          the render with these values and, when measureInput, of the file)
// or, when the job fails, { id, error, fileError } (fileError: an
// AudioFileError, a file that cannot be read).

import { loadEngine } from '../engine/halvern-engine.mjs';
import { decodeAudio, AudioFileError } from './decode-audio.mjs';
import { renderOffline } from './offline-render.mjs';
import { writeWav } from './wav-writer.mjs';
import { integratedLoudness } from './loudness.mjs';

let engine = null;

async function run(message) {
    if (message.job === 'decode') {
        const decoded = decodeAudio(message.bytes, message.name);
        return [{ decoded }, decoded.channels.map((c) => c.buffer)];
    }
    const { wasmModule, channels, sampleRate, values, bits } = message;
    engine ??= await loadEngine(wasmModule);
    const rendered = renderOffline(engine, { channels, sampleRate, values });
    if (message.job === 'loudness') {
        const output = integratedLoudness(rendered.channels, sampleRate);
        const input = message.measureInput ? integratedLoudness(channels, sampleRate) : undefined;
        return [{ loudness: { output, input } }, []];
    }
    const { bytes, clipped } = writeWav(rendered.channels, sampleRate, bits);
    return [{ result: { bytes, clipped, latency: rendered.latency, nonFinite: rendered.nonFinite, peak: rendered.peak } },
        [bytes.buffer]];
}

self.onmessage = async ({ data }) => {
    try {
        const [reply, transfer] = await run(data);
        self.postMessage({ id: data.id, ...reply }, transfer);
    } catch (error) {
        self.postMessage({ id: data.id, error: String(error?.message ?? error), fileError: error instanceof AudioFileError });
    }
};

// The offline render off the page's main thread (a module worker), so the
// page stays responsive while a long file renders. Messages:
//   in:  { id, wasmModule, channels, sampleRate, values, bits }
//   out: { id, bytes, clipped, latency, nonFinite } or { id, error }

import { loadEngine } from '../engine/halvern-engine.mjs';
import { renderOffline } from './offline-render.mjs';
import { writeWav } from './wav-writer.mjs';

let engine = null;

self.onmessage = async ({ data }) => {
    const { id, wasmModule, channels, sampleRate, values, bits } = data;
    try {
        engine ??= await loadEngine(wasmModule);
        const rendered = renderOffline(engine, { channels, sampleRate, values });
        const { bytes, clipped } = writeWav(rendered.channels, sampleRate, bits);
        self.postMessage({ id, bytes, clipped, latency: rendered.latency, nonFinite: rendered.nonFinite }, [bytes.buffer]);
    } catch (error) {
        self.postMessage({ id, error: String(error?.message ?? error) });
    }
};

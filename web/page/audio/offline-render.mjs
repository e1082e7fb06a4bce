// The whole file through the engine, as halvern-render renders it: every
// parameter set before the engine is prepared, blocks of 512 samples, the
// input run to its length plus the latency (silence after it flushes the
// delayed output) and the first `latency` samples dropped, so the output
// has the input's length and timing.
//
//   const out = renderOffline(engineLibrary, { channels, sampleRate, values });
//   out.channels   // Float32Array per channel, the input's length
//   out.latency    // samples compensated
//   out.nonFinite  // input samples that were NaN or infinite
//   out.peak       // the output's largest magnitude (1 is full scale)

export const renderBlockSize = 512;

// values: plain values in the table's order (engineLibrary.parameterIds).
export function renderOffline(engineLibrary, { channels, sampleRate, values, blockSize = renderBlockSize }) {
    const numChannels = channels.length;
    if (numChannels < 1 || numChannels > 2) throw new Error(`renderOffline: ${numChannels} channels (mono or stereo)`);
    const stereo = numChannels === 2;
    const length = channels[0].length;
    const engine = engineLibrary.create();
    try {
        values.forEach((value, index) => engine.setParameter(index, value));
        engine.prepare(sampleRate, blockSize);
        const latency = engine.latency();
        const out = Array.from({ length: numChannels }, () => new Float32Array(length));
        const buffers = stereo ? [engine.left, engine.right] : [engine.left];
        let nonFinite = 0;
        for (const c of channels) for (let i = 0; i < length; ++i) if (!Number.isFinite(c[i])) ++nonFinite;

        const total = length + latency;
        let written = 0;
        for (let position = 0; position < total; position += blockSize) {
            const n = Math.min(blockSize, total - position);
            const available = Math.max(0, Math.min(n, length - position));
            for (let c = 0; c < numChannels; ++c) {
                const buffer = buffers[c];
                buffer.fill(0, 0, n);
                if (available > 0) buffer.set(channels[c].subarray(position, position + available));
            }
            engine.process(n, stereo);
            const skip = Math.min(n, Math.max(0, latency - position));
            const keep = Math.min(n - skip, length - written);
            if (keep > 0) {
                for (let c = 0; c < numChannels; ++c) out[c].set(buffers[c].subarray(skip, skip + keep), written);
                written += keep;
            }
        }
        let peak = 0;
        for (const c of out) for (let i = 0; i < length; ++i) peak = Math.max(peak, Math.abs(c[i]));
        return { channels: out, latency, nonFinite, peak };
    } finally {
        engine.destroy();
    }
}

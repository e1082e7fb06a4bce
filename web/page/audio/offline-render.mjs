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
//
// OfflineRender does the same in pieces, so that neither the whole input
// nor the whole output need be held twice: feed() takes the input in
// chunks of any length, `emit(channels, n)` gets each block's output in
// order (views of the engine's buffers, valid during the call), finish()
// ends it.

export const renderBlockSize = 512;

export class OfflineRender {
    // values: plain values in the table's order (engineLibrary.parameterIds).
    constructor(engineLibrary, { numChannels, length, sampleRate, values, blockSize = renderBlockSize, emit }) {
        if (numChannels < 1 || numChannels > 2) throw new Error(`renderOffline: ${numChannels} channels (mono or stereo)`);
        this.stereo = numChannels === 2;
        this.numChannels = numChannels;
        this.length = length;
        this.blockSize = blockSize;
        this.emit = emit;
        const engine = engineLibrary.create();
        this.engine = engine;
        try {
            values.forEach((value, index) => engine.setParameter(index, value));
            engine.prepare(sampleRate, blockSize);
        } catch (error) {
            engine.destroy();
            throw error;
        }
        this.latency = engine.latency();
        this.buffers = this.stereo ? [engine.left, engine.right] : [engine.left];
        this.filled = 0; // input samples in the engine's buffers, waiting for a block
        this.position = 0; // of the next block, in the run of input then silence
        this.written = 0;
        this.fed = 0;
        this.nonFinite = 0;
        this.peak = 0;
    }

    // The next input samples: one array per channel, of equal length.
    feed(channels) {
        const count = channels[0].length;
        for (const c of channels) for (let i = 0; i < count; ++i) if (!Number.isFinite(c[i])) ++this.nonFinite;
        let at = 0;
        while (at < count) {
            const take = Math.min(this.blockSize - this.filled, count - at);
            for (let c = 0; c < this.numChannels; ++c) this.buffers[c].set(channels[c].subarray(at, at + take), this.filled);
            this.filled += take;
            at += take;
            if (this.filled === this.blockSize) this.block(this.blockSize);
        }
        this.fed += count;
    }

    // The rest: silence to the input's length plus the latency. Gives
    // { latency, nonFinite, peak } and frees the engine.
    finish() {
        try {
            const total = this.length + this.latency;
            while (this.position < total) {
                const n = Math.min(this.blockSize, total - this.position);
                for (const b of this.buffers) b.fill(0, this.filled, n);
                this.block(n);
            }
            return { latency: this.latency, nonFinite: this.nonFinite, peak: this.peak };
        } finally {
            this.engine.destroy();
        }
    }

    block(n) {
        this.engine.process(n, this.stereo);
        const skip = Math.min(n, Math.max(0, this.latency - this.position));
        const keep = Math.min(n - skip, this.length - this.written);
        if (keep > 0) {
            const out = this.buffers.map((b) => b.subarray(skip, skip + keep));
            let peak = this.peak;
            for (const c of out) {
                for (let i = 0; i < keep; ++i) {
                    const a = Math.abs(c[i]);
                    if (a > peak) peak = a;
                }
            }
            this.peak = peak;
            this.emit(out, keep);
            this.written += keep;
        }
        this.position += n;
        this.filled = 0;
    }

    // Frees the engine of a render given up before finish().
    abandon() {
        this.engine.destroy();
    }
}

export function renderOffline(engineLibrary, { channels, sampleRate, values, blockSize = renderBlockSize }) {
    const length = channels[0]?.length ?? 0;
    const out = Array.from({ length: channels.length }, () => new Float32Array(length));
    let at = 0;
    const render = new OfflineRender(engineLibrary, { numChannels: channels.length, length, sampleRate, values, blockSize,
        emit: (blocks, n) => {
            blocks.forEach((b, c) => out[c].set(b, at));
            at += n;
        } });
    render.feed(channels);
    return { channels: out, ...render.finish() };
}

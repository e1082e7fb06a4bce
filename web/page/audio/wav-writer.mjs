// WAV files byte for byte as halvern-render writes them (its writer is the
// framework's): a 104-byte header (RIFF, a 52-byte JUNK chunk kept for a
// later RF64 header, a 16-byte fmt chunk, data), the samples, and a pad
// byte when the data's length is odd.
//   24-bit: each sample rounded at 24 bits (x * 2^23 to the nearest, halves
//           away from zero), clipped to the integer range, NaN to 0;
//   32f:    the float samples bit for bit.
// Returns { bytes: Uint8Array, clipped } (samples that did not fit 24 bits).

export const wavHeaderBytes = 104;

export function wavBitsOf(bits) {
    if (bits === 24 || bits === '24') return { bits: 24, isFloat: false };
    if (bits === '32f') return { bits: 32, isFloat: true };
    throw new Error(`WAV output has 24-bit or 32-bit float samples (bits 24 or '32f'), not ${bits}`);
}

export function writeWav(channels, sampleRate, bits) {
    const writer = new WavWriter(channels[0]?.length ?? 0, channels.length, sampleRate, bits);
    writer.write(channels, channels[0].length);
    return { bytes: writer.bytes, clipped: writer.clipped };
}

// The same file written a block at a time (the render's blocks, so that no
// whole-file copy of the output's float samples is needed): the header and
// the whole buffer are made first, write() fills it in order.
export class WavWriter {
    constructor(frames, numChannels, sampleRate, bits) {
        const format = wavBitsOf(bits);
        if (numChannels < 1 || numChannels > 2) throw new Error(`writeWav: ${numChannels} channels (mono or stereo)`);
        const bytesPerSample = format.bits / 8;
        const bytesPerFrame = numChannels * bytesPerSample;
        const dataSize = frames * bytesPerFrame;
        if (dataSize > 0xffffffff - wavHeaderBytes) throw new Error('writeWav: more than 4 GB of samples');
        const pad = dataSize & 1;
        const bytes = new Uint8Array(wavHeaderBytes + dataSize + pad);
        const view = new DataView(bytes.buffer);
        const id = (at, text) => {
            for (let i = 0; i < 4; ++i) bytes[at + i] = text.charCodeAt(i);
        };
        id(0, 'RIFF');
        view.setUint32(4, 96 + dataSize + pad, true);
        id(8, 'WAVE');
        id(12, 'JUNK');
        view.setUint32(16, 52, true);
        id(72, 'fmt ');
        view.setUint32(76, 16, true);
        view.setUint16(80, format.isFloat ? 3 : 1, true);
        view.setUint16(82, numChannels, true);
        view.setUint32(84, Math.trunc(sampleRate), true);
        view.setUint32(88, Math.trunc(bytesPerFrame * sampleRate), true);
        view.setUint16(92, bytesPerFrame, true);
        view.setUint16(94, format.bits, true);
        id(96, 'data');
        view.setUint32(100, dataSize, true);
        Object.assign(this, { bytes, view, format, numChannels, clipped: 0, p: wavHeaderBytes });
    }

    // The next n frames, from channels (Float32Arrays, one per channel).
    write(channels, n) {
        const { bytes, view, numChannels } = this;
        let p = this.p;
        if (this.format.isFloat) {
            const words = channels.map((c) => new Uint32Array(c.buffer, c.byteOffset, c.length));
            for (let i = 0; i < n; ++i)
                for (let c = 0; c < numChannels; ++c, p += 4) view.setUint32(p, words[c][i], true);
            this.p = p;
            return;
        }
        let clipped = this.clipped;
        const scale = 2 ** 23, highest = scale - 1, lowest = -scale;
        for (let i = 0; i < n; ++i) {
            for (let c = 0; c < numChannels; ++c, p += 3) {
                const x = channels[c][i];
                let q = 0;
                if (Number.isNaN(x)) {
                    ++clipped;
                } else {
                    const scaled = x * scale;
                    // std::round: halves away from zero.
                    q = scaled < 0 ? -Math.round(-scaled) : Math.round(scaled);
                    if (q > highest || q < lowest) {
                        ++clipped;
                        q = q > highest ? highest : lowest;
                    }
                }
                bytes[p] = q & 0xff;
                bytes[p + 1] = (q >> 8) & 0xff;
                bytes[p + 2] = (q >> 16) & 0xff;
            }
        }
        this.clipped = clipped;
        this.p = p;
    }
}

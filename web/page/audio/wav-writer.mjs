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
    const format = wavBitsOf(bits);
    const numChannels = channels.length;
    if (numChannels < 1 || numChannels > 2) throw new Error(`writeWav: ${numChannels} channels (mono or stereo)`);
    const frames = channels[0].length;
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

    let clipped = 0;
    let p = wavHeaderBytes;
    if (format.isFloat) {
        const words = channels.map((c) => new Uint32Array(c.buffer, c.byteOffset, c.length));
        for (let i = 0; i < frames; ++i)
            for (let c = 0; c < numChannels; ++c, p += 4) view.setUint32(p, words[c][i], true);
        return { bytes, clipped };
    }
    const scale = 2 ** 23, highest = scale - 1, lowest = -scale;
    for (let i = 0; i < frames; ++i) {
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
    return { bytes, clipped };
}

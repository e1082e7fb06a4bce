// What the decoders share: the error they throw for a file that cannot be
// read, the limits halvern-render puts on an input, and the conversion of
// integer samples to float as halvern-render's readers do it (the sample
// shifted to the top of a 32-bit integer, times 2^-31: s / 2^(bits-1)).

export class AudioFileError extends Error {
    constructor(message) {
        super(message);
        this.name = 'AudioFileError';
    }
}

export const minSampleRate = 8000;
export const maxSampleRate = 384000;

// Mono or stereo, at a rate the plug-in takes (as halvern-render checks).
export function checkLayout(name, channels, sampleRate) {
    if (channels < 1 || channels > 2)
        throw new AudioFileError(`${name} has ${channels} channels; the plug-in takes mono or stereo`);
    if (!(sampleRate >= minSampleRate && sampleRate <= maxSampleRate))
        throw new AudioFileError(`${name}: sample rate ${sampleRate} Hz is not supported (8000 to 384000 Hz)`);
}

// Deinterleaves `frames` frames of `channels` integer or float samples from
// `bytes` at `offset` into one Float32Array per channel. `bits` is the
// container's width (a 12-bit sample in 16 bits is read as 16: its low bits
// are zero).
//   bits 8 (unsigned for WAV, signed for AIFF), 16, 24, 32 integers;
//   float: 32 (bit for bit) or 64 (rounded to float).
export function deinterleave(bytes, offset, frames, channels, { bits, isFloat, littleEndian, unsigned8 = false }) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const out = Array.from({ length: channels }, () => new Float32Array(frames));
    const step = bits / 8;
    const le = littleEndian;
    let p = offset;
    if (isFloat && bits === 32) {
        // The bits as they are (NaN payloads and subnormals included).
        const words = Array.from(out, (c) => new Uint32Array(c.buffer));
        for (let i = 0; i < frames; ++i)
            for (let c = 0; c < channels; ++c, p += 4) words[c][i] = view.getUint32(p, le);
        return out;
    }
    if (isFloat && bits === 64) {
        for (let i = 0; i < frames; ++i)
            for (let c = 0; c < channels; ++c, p += 8) out[c][i] = view.getFloat64(p, le);
        return out;
    }
    const scale = 1 / 2 ** (bits - 1);
    for (let i = 0; i < frames; ++i) {
        for (let c = 0; c < channels; ++c, p += step) {
            let s;
            switch (bits) {
                case 8:
                    s = unsigned8 ? view.getUint8(p) - 128 : view.getInt8(p);
                    break;
                case 16:
                    s = view.getInt16(p, le);
                    break;
                case 24:
                    s = le
                        ? (view.getInt8(p + 2) << 16) | (view.getUint8(p + 1) << 8) | view.getUint8(p)
                        : (view.getInt8(p) << 16) | (view.getUint8(p + 1) << 8) | view.getUint8(p + 2);
                    break;
                default:
                    s = view.getInt32(p, le);
            }
            // Exact: a power-of-two scale, one rounding to float (32-bit only).
            out[c][i] = s * scale;
        }
    }
    return out;
}

// The sample formats halvern-render's reader handles: integers of 1 to 32
// bits in whole-byte containers of up to 32 bits, float of 32 or 64 bits.
export function checkSampleFormat(name, format, containerBits, validBits, isFloat) {
    const ok = isFloat
        ? (containerBits === 32 || containerBits === 64) && validBits === containerBits
        : validBits >= 1 && validBits <= containerBits && containerBits <= 32;
    if (!ok)
        throw new AudioFileError(`${name} cannot be read as ${format}: ${validBits}-bit ${isFloat ? 'float' : 'integer'} ` +
            `samples${containerBits !== validBits ? ` in ${containerBits} bits` : ''} are not supported ` +
            '(integers of 1 to 32 bits, float of 32 or 64)');
}

// The refusal of a chunk that runs past the end of the file before the
// samples are found.
export function chunkPastTheEnd(name, type, at, length, left) {
    const id = Array.from(type, (ch) => {
        const code = ch.charCodeAt(0);
        return code >= 0x20 && code < 0x7f ? ch : `\\x${code.toString(16).padStart(2, '0')}`;
    }).join('');
    return `${name} is damaged: its "${id}" chunk at byte ${at} claims ${length} bytes, the file ends ${left} ` +
        'bytes after its header';
}

export function fourCC(bytes, at) {
    if (at + 4 > bytes.length) return '';
    return String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
}

// FLAC decoded in the page, exactly: every frame's checksums checked, every
// sample given as halvern-render's reader gives it (s / 2^(bits-1)). A
// frame that fails its checks within the length the header claims, a
// prediction that leaves the sample range, or a file that ends before the
// claimed length, is refused as halvern-render refuses it; what follows the
// last frame (a tag) is ignored. A header that gives 0 total samples (a
// FLAC written to a pipe) is read to its last frame. Any ID3v2 tags before
// the stream are skipped.

import { AudioFileError, checkLayout, fourCC } from './pcm.mjs';
import { BitReader, EndOfData, crc8, crc16 } from './flac-bits.mjs';

class Damaged extends Error {}

function skipId3(bytes) {
    let at = 0;
    for (let tags = 0; tags < 16 && at + 10 <= bytes.length && fourCC(bytes, at).slice(0, 3) === 'ID3'; ++tags) {
        const b = bytes.subarray(at, at + 10);
        const size = ((b[6] & 0x7f) << 21) | ((b[7] & 0x7f) << 14) | ((b[8] & 0x7f) << 7) | (b[9] & 0x7f);
        at += 10 + size + (b[5] & 0x10 ? 10 : 0);
    }
    return at;
}

// A prediction (or a wasted-bits shift) whose samples leave the range of
// `bits`-bit integers is damage, as the reference decoder has it.
function checkRange(s, blockSize, bits) {
    const lo = -(2 ** (bits - 1)), hi = 2 ** (bits - 1) - 1;
    for (let i = 0; i < blockSize; ++i)
        if (s[i] < lo || s[i] > hi) throw new Damaged(`a prediction outside the ${bits}-bit sample range`);
}

function readStreamInfo(bytes, name) {
    let pos = skipId3(bytes);
    if (fourCC(bytes, pos) !== 'fLaC') throw new AudioFileError(`${name} is not a FLAC file (no fLaC marker)`);
    pos += 4;
    let info = null;
    for (let last = false; !last; ) {
        if (pos + 4 > bytes.length) throw new AudioFileError(`${name} is damaged: its metadata is cut short`);
        last = (bytes[pos] & 0x80) !== 0;
        const type = bytes[pos] & 0x7f;
        const length = (bytes[pos + 1] << 16) | (bytes[pos + 2] << 8) | bytes[pos + 3];
        pos += 4;
        if (pos + length > bytes.length) throw new AudioFileError(`${name} is damaged: its metadata is cut short`);
        if (info === null && type !== 0) throw new AudioFileError(`${name} is damaged: it does not start with its STREAMINFO`);
        if (type === 0) {
            if (length < 34) throw new AudioFileError(`${name} is damaged: its STREAMINFO is too short`);
            const r = new BitReader(bytes, pos);
            const minBlock = r.read(16), maxBlock = r.read(16);
            r.read(24);
            r.read(24);
            const sampleRate = r.read(20);
            const channels = r.read(3) + 1;
            const bits = r.read(5) + 1;
            const frames = r.read(4) * 2 ** 32 + r.read(32);
            info = { minBlock, maxBlock, sampleRate, channels, bits, frames };
        }
        pos += length;
    }
    return { info, framesStart: pos };
}

const blockSizes = [0, 192, 576, 1152, 2304, 4608, -8, -16, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768];
const sampleSizes = [0, 8, 12, 0, 16, 20, 24, 32];

function readResidual(r, out, blockSize, order) {
    const method = r.read(2);
    if (method > 1) throw new Damaged('a reserved residual coding');
    const paramBits = method === 0 ? 4 : 5;
    const escape = method === 0 ? 15 : 31;
    const partitionOrder = r.read(4);
    const partitions = 1 << partitionOrder;
    const perPartition = blockSize >> partitionOrder;
    if (perPartition << partitionOrder !== blockSize || perPartition < order)
        throw new Damaged('a residual partition that does not fit the block');
    let i = order;
    for (let p = 0; p < partitions; ++p) {
        const count = p === 0 ? perPartition - order : perPartition;
        const k = r.read(paramBits);
        if (k === escape) {
            const n = r.read(5);
            for (let j = 0; j < count; ++j) out[i++] = r.readSigned(n);
        } else {
            r.readRiceRun(out, i, count, k);
            i += count;
        }
    }
}

function restoreFixed(s, blockSize, order) {
    for (let i = order; i < blockSize; ++i) {
        switch (order) {
            case 1: s[i] += s[i - 1]; break;
            case 2: s[i] += 2 * s[i - 1] - s[i - 2]; break;
            case 3: s[i] += 3 * s[i - 1] - 3 * s[i - 2] + s[i - 3]; break;
            case 4: s[i] += 4 * s[i - 1] - 6 * s[i - 2] + 4 * s[i - 3] - s[i - 4]; break;
            default: break;
        }
    }
}

function restoreLpc(s, blockSize, coefficients, shift, wide) {
    const order = coefficients.length;
    if (!wide) {
        // Exact in doubles (the sum stays below 2^53); the shift is a
        // multiplication by a power of two, then the floor.
        const c = Float64Array.from(coefficients), scale = 2 ** -shift;
        for (let i = order; i < blockSize; ++i) {
            let sum = 0;
            for (let j = 0, t = i - 1; j < order; ++j, --t) sum += c[j] * s[t];
            s[i] += Math.floor(sum * scale);
        }
        return;
    }
    // Sums beyond 2^53: exactly, in big integers.
    const c = coefficients.map(BigInt);
    const bigShift = BigInt(shift);
    for (let i = order; i < blockSize; ++i) {
        let sum = 0n;
        for (let j = 0; j < order; ++j) sum += c[j] * BigInt(s[i - 1 - j]);
        s[i] += Number(sum >> bigShift);
    }
}

function readSubframe(r, s, blockSize, bps) {
    if (r.read(1) !== 0) throw new Damaged('a subframe without its zero bit');
    const type = r.read(6);
    let wasted = 0;
    if (r.read(1) === 1) wasted = r.readUnary() + 1;
    if (wasted >= bps) throw new Damaged('more wasted bits than the samples have');
    const bits = bps - wasted;
    if (type === 0) {
        s.fill(r.readSigned(bits), 0, blockSize);
    } else if (type === 1) {
        for (let i = 0; i < blockSize; ++i) s[i] = r.readSigned(bits);
    } else if (type >= 8 && type <= 12) {
        const order = type - 8;
        if (order > blockSize) throw new Damaged('a predictor longer than its block');
        for (let i = 0; i < order; ++i) s[i] = r.readSigned(bits);
        readResidual(r, s, blockSize, order);
        restoreFixed(s, blockSize, order);
    } else if (type >= 32) {
        const order = type - 31;
        if (order > blockSize) throw new Damaged('a predictor longer than its block');
        for (let i = 0; i < order; ++i) s[i] = r.readSigned(bits);
        const precision = r.read(4) + 1;
        if (precision === 16) throw new Damaged('an invalid predictor precision');
        const shift = r.readSigned(5);
        if (shift < 0) throw new Damaged('a negative predictor shift');
        const coefficients = Array.from({ length: order }, () => r.readSigned(precision));
        readResidual(r, s, blockSize, order);
        restoreLpc(s, blockSize, coefficients, shift, precision + bits + Math.ceil(Math.log2(order)) + 1 > 52);
    } else {
        throw new Damaged(`a reserved subframe type (${type})`);
    }
    checkRange(s, blockSize, bits);
    if (wasted > 0) for (let i = 0; i < blockSize; ++i) s[i] *= 2 ** wasted;
}

// One frame at pos: its samples into work[c][0 .. blockSize); returns
// { blockSize, end }.
function readFrame(bytes, pos, info, work) {
    const r = new BitReader(bytes, pos);
    if (r.read(14) !== 0x3ffe) throw new Damaged('no frame where one should start');
    if (r.read(1) !== 0) throw new Damaged('a reserved bit set in a frame header');
    r.read(1);
    const blockCode = r.read(4);
    const rateCode = r.read(4);
    const channelCode = r.read(4);
    const sizeCode = r.read(3);
    if (r.read(1) !== 0) throw new Damaged('a reserved bit set in a frame header');
    // The frame or sample number, UTF-8 style (1 to 7 bytes).
    const lead = r.read(8);
    let extra = 0;
    if (lead >= 0x80) {
        if (lead >= 0xc0 && lead < 0xe0) extra = 1;
        else if (lead < 0xf0 && lead >= 0xe0) extra = 2;
        else if (lead < 0xf8 && lead >= 0xf0) extra = 3;
        else if (lead < 0xfc && lead >= 0xf8) extra = 4;
        else if (lead < 0xfe && lead >= 0xfc) extra = 5;
        else if (lead === 0xfe) extra = 6;
        else throw new Damaged('a bad frame number');
    }
    for (let i = 0; i < extra; ++i) if ((r.read(8) & 0xc0) !== 0x80) throw new Damaged('a bad frame number');
    let blockSize = blockSizes[blockCode];
    if (blockSize === 0) throw new Damaged('a reserved block size');
    if (blockSize === -8) blockSize = r.read(8) + 1;
    else if (blockSize === -16) blockSize = r.read(16) + 1;
    if (rateCode === 12) r.read(8);
    else if (rateCode === 13 || rateCode === 14) r.read(16);
    else if (rateCode === 15) throw new Damaged('an invalid sample rate in a frame header');
    const headerEnd = r.pos;
    if (r.read(8) !== crc8(bytes, pos, headerEnd)) throw new Damaged('a frame header that fails its checksum');

    let bps = sizeCode === 0 ? info.bits : sampleSizes[sizeCode];
    if (bps === 0) throw new Damaged('a reserved sample size');
    if (bps !== info.bits) throw new Damaged(`a frame of ${bps}-bit samples in a ${info.bits}-bit stream`);
    const channels = channelCode < 8 ? channelCode + 1 : channelCode <= 10 ? 2 : 0;
    if (channels === 0) throw new Damaged('a reserved channel assignment');
    if (channels !== info.channels) throw new Damaged(`a frame of ${channels} channels in a ${info.channels}-channel stream`);
    if (blockSize > work[0].length) throw new Damaged('a block larger than 65536 samples');

    for (let c = 0; c < channels; ++c) {
        const side = (channelCode === 8 && c === 1) || (channelCode === 9 && c === 0) || (channelCode === 10 && c === 1);
        readSubframe(r, work[c], blockSize, bps + (side ? 1 : 0));
    }
    const [a, b] = work;
    if (channelCode === 8) {
        for (let i = 0; i < blockSize; ++i) b[i] = a[i] - b[i];
    } else if (channelCode === 9) {
        for (let i = 0; i < blockSize; ++i) a[i] += b[i];
    } else if (channelCode === 10) {
        for (let i = 0; i < blockSize; ++i) {
            const side = b[i];
            const mid = a[i] * 2 + (side % 2 !== 0 ? 1 : 0);
            a[i] = Math.floor((mid + side) / 2);
            b[i] = Math.floor((mid - side) / 2);
        }
    }
    for (let c = 0; c < channels; ++c) checkRange(work[c], blockSize, bps);
    r.alignToByte();
    const crcAt = r.pos;
    if (r.read(16) !== crc16(bytes, pos, crcAt)) throw new Damaged('a frame that fails its checksum');
    return { blockSize, end: r.pos };
}

// Whether a whole frame decodes anywhere from `from` on.
function laterFrameDecodes(bytes, from, info, work) {
    for (let p = from; p + 1 < bytes.length; ++p) {
        if (bytes[p] !== 0xff || (bytes[p + 1] & 0xfe) !== 0xf8) continue;
        try {
            readFrame(bytes, p, info, work);
            return true;
        } catch (error) {
            if (!(error instanceof Damaged || error instanceof EndOfData)) throw error;
        }
    }
    return false;
}

export function decodeFlac(bytes, name = 'the file') {
    let header;
    try {
        header = readStreamInfo(bytes, name);
    } catch (error) {
        if (error instanceof EndOfData) throw new AudioFileError(`${name} is damaged: its metadata is cut short`);
        throw error;
    }
    const { info, framesStart } = header;
    checkLayout(name, info.channels, info.sampleRate);
    if (info.bits < 4 || info.bits > 32) throw new AudioFileError(`${name}: ${info.bits}-bit FLAC samples are not supported`);
    // 0 total samples: the length is not known (a pipe cannot be rewound to
    // write it), so every frame is read.
    const unknown = info.frames === 0;
    const limit = unknown ? Infinity : info.frames;
    // A frame of at most 65536 samples takes at least 8 bytes: a claim beyond
    // that is refused before anything decodes.
    if (info.frames > (bytes.length / 8 + 1) * 65536)
        throw new AudioFileError(`${name} is damaged: its header claims ${info.frames} frames, more than the file can hold`);

    // The output grows with what decodes, so a false claim allocates nothing.
    let out = Array.from({ length: info.channels }, () => new Float32Array(Math.min(limit, 1 << 18)));
    const work = Array.from({ length: info.channels }, () => new Float64Array(65536));
    const toTop = 2 ** (32 - info.bits), scale = 2 ** -31;
    let done = 0, pos = framesStart;
    try {
        while (done < limit) {
            if (pos >= bytes.length) break;
            let frame;
            try {
                frame = readFrame(bytes, pos, info, work);
            } catch (error) {
                // Of a stream of unknown length, what cannot be a frame after
                // the last one is a tag; a frame that fails among others is
                // damage.
                if (unknown && (error instanceof Damaged || error instanceof EndOfData) && done > 0 &&
                    !laterFrameDecodes(bytes, pos + 1, info, work))
                    break;
                throw error;
            }
            const n = Math.min(frame.blockSize, limit - done);
            if (done + n > out[0].length) {
                const capacity = Math.min(limit, Math.max(done + n, out[0].length * 2));
                out = out.map((c) => {
                    const grown = new Float32Array(capacity);
                    grown.set(c.subarray(0, done));
                    return grown;
                });
            }
            for (let c = 0; c < info.channels; ++c) {
                const from = work[c], to = out[c];
                // As the desktop's reader: shifted to the top of 32 bits
                // (wrapping as its integers do), times 2^-31.
                for (let i = 0; i < n; ++i) to[done + i] = ((from[i] * toTop) | 0) * scale;
            }
            done += n;
            pos = frame.end;
        }
    } catch (error) {
        if (!(error instanceof Damaged || error instanceof EndOfData)) throw error;
        const why = error instanceof EndOfData ? 'a frame cut short' : error.message;
        throw new AudioFileError(`${name} is damaged: its header claims ${info.frames} frames, ${done} decode ` +
            `before the data fails its checks (${why})`);
    }
    if (unknown) out = out.map((c) => c.slice(0, done));
    if (done < info.frames)
        throw new AudioFileError(`${name} is damaged: its header claims ${info.frames} frames, the file holds ${done}`);
    return { format: 'flac', sampleRate: info.sampleRate, bitsPerSample: info.bits, isFloat: false, frames: done, channels: out };
}

// AIFF and AIFF-C (uncompressed: NONE, twos, sowt little-endian, fl32 float)
// read as halvern-render reads it: the chunks walked as its reader walks
// them, the sample rate from the COMM chunk's 80-bit number as that reader
// takes it (a whole number of hertz), and every frame the header claims
// really in the file.

import { AudioFileError, checkLayout, checkSampleFormat, deinterleave, fourCC } from './pcm.mjs';

export function decodeAiff(bytes, name = 'the file') {
    const size = bytes.length;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const u32 = (at) => (at + 4 <= size ? view.getUint32(at, false) : 0);
    const i32 = (at) => (at + 4 <= size ? view.getInt32(at, false) : 0);
    const u16 = (at) => (at + 2 <= size ? view.getUint16(at, false) : 0);

    if (fourCC(bytes, 0) !== 'FORM') throw new AudioFileError(`${name} is not an AIFF file (it does not start with FORM)`);
    const end = 8 + i32(4);
    const kind = fourCC(bytes, 8);
    if (kind !== 'AIFF' && kind !== 'AIFC') throw new AudioFileError(`${name} is not an AIFF file (no AIFF or AIFC form)`);

    let channels = 0, frames = 0, bits = 0, bytesPerFrame = 0, sampleRate = 0;
    let littleEndian = false, isFloat = false, dataStart = -1;
    let gotVersion = false, gotData = false, gotCommon = false;
    let problem = null;
    let pos = 12;
    while (pos < end) {
        const type = fourCC(bytes, pos);
        const length = u32(pos + 4);
        pos += 8;
        const chunkEnd = pos + length;
        if (type === 'FVER') {
            gotVersion = true;
            const version = u32(pos);
            if (version !== 0 && version !== 0xa2805140) {
                problem = `an unknown AIFF-C version (0x${version.toString(16)})`;
                break;
            }
        } else if (type === 'COMM') {
            gotCommon = true;
            channels = u16(pos);
            frames = i32(pos + 2);
            bits = u16(pos + 6);
            bytesPerFrame = (channels * bits) >>> 3;
            const rate = bytes.subarray(pos + 8, pos + 18);
            if (rate.length < 10) {
                problem = 'a COMM chunk cut short';
                break;
            }
            const b0 = rate[0];
            if ((b0 & 0x80) !== 0 || b0 <= 0x3f || b0 > 0x40 || (b0 === 0x40 && rate[1] > 0x1c)) {
                problem = 'a sample rate out of range';
                sampleRate = 0;
                break;
            }
            const mantissa = ((rate[2] << 24) | (rate[3] << 16) | (rate[4] << 8) | rate[5]) >>> 0;
            const shift = 16414 - ((rate[0] << 8) | rate[1]);
            sampleRate = Math.floor(mantissa / 2 ** shift);
            if (length > 18) {
                const compression = fourCC(bytes, pos + 18);
                if (compression === 'NONE' || compression === 'twos') {
                    littleEndian = false;
                } else if (compression === 'sowt') {
                    littleEndian = true;
                } else if (compression === 'fl32' || compression === 'FL32') {
                    littleEndian = false;
                    isFloat = true;
                } else {
                    problem = `compressed samples ("${compression}")`;
                    sampleRate = 0;
                    break;
                }
            }
        } else if (type === 'SSND') {
            gotData = true;
            dataStart = pos + 8 + u32(pos);
            frames = bytesPerFrame > 0 ? Math.min(frames, Math.floor(length / bytesPerFrame)) : 0;
        } else if (!['MARK', 'COMT', 'INST', 'basc', 'cate'].includes(type)) {
            if ((gotVersion && gotData && gotCommon) || chunkEnd < pos || pos >= size) break;
        }
        // Each turn moves on by at least one chunk header, so this ends.
        pos = chunkEnd + (chunkEnd & 1);
        if (pos > size) break;
    }

    if (problem) throw new AudioFileError(`${name} cannot be read as AIFF: ${problem}`);
    if (!gotCommon) throw new AudioFileError(`${name} cannot be read as AIFF: it has no COMM chunk`);
    if (sampleRate <= 0 || channels === 0)
        throw new AudioFileError(`${name} cannot be read as AIFF: its COMM chunk gives ${channels} channels, ${sampleRate} Hz`);
    checkLayout(name, channels, sampleRate);
    checkSampleFormat(name, bits, isFloat);
    if (isFloat && bits !== 32) throw new AudioFileError(`${name}: fl32 samples of ${bits} bits`);
    if (!gotData || dataStart < 0) throw new AudioFileError(`${name} holds no sample data (no SSND chunk)`);
    if (frames < 0) throw new AudioFileError(`${name} is damaged: its header claims ${frames} frames`);

    const real = dataStart > size ? 0 : Math.floor((size - dataStart) / bytesPerFrame);
    if (real < frames)
        throw new AudioFileError(`${name} is damaged: its header claims ${frames} frames, the file holds ${real}`);
    return {
        format: 'aiff',
        sampleRate,
        bitsPerSample: bits,
        isFloat,
        frames,
        channels: deinterleave(bytes, dataStart, frames, channels, { bits, isFloat, littleEndian }),
    };
}

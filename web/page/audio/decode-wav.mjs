// WAV (RIFF and RF64; PCM, IEEE float and WAVE_FORMAT_EXTENSIBLE) read as
// halvern-render reads it: the chunks walked as its reader walks them, the
// sample data taken where it says, and every frame the header claims
// really in the file (a file whose sizes were left open, as a recorder
// streaming it leaves them, is read to its end).

import { AudioFileError, checkLayout, checkSampleFormat, deinterleave, fourCC } from './pcm.mjs';

const pcmGuidTail = [0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71];
// KSDATAFORMAT_SUBTYPE_AMBISONIC_B_FORMAT_PCM
const ambisonicGuid = [0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00];

function subFormatOf(bytes, at) {
    const g = Array.from(bytes.subarray(at, at + 16));
    if (g.length < 16) return 'unknown';
    const tailIsPcm = pcmGuidTail.every((b, i) => g[i + 2] === b);
    if (tailIsPcm && g[0] === 1 && g[1] === 0) return 'pcm';
    if (tailIsPcm && g[0] === 3 && g[1] === 0) return 'float';
    if (ambisonicGuid.every((b, i) => g[i] === b)) return 'pcm';
    return 'unknown';
}

export function decodeWav(bytes, name = 'the file') {
    const size = bytes.length;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const u32 = (at) => (at + 4 <= size ? view.getUint32(at, true) : 0);
    const u16 = (at) => (at + 2 <= size ? view.getUint16(at, true) : 0);
    const i32 = (at) => (at + 4 <= size ? view.getInt32(at, true) : 0);
    const u64 = (at) => (at + 8 <= size ? Number(view.getBigUint64(at, true)) : 0);

    const first = fourCC(bytes, 0);
    let end = 0, isRF64 = false, dataLength = 0;
    if (first === 'RF64') {
        isRF64 = true;
    } else if (first === 'RIFF') {
        end = u32(4) + 8;
    } else {
        throw new AudioFileError(`${name} is not a WAV file (it does not start with RIFF)`);
    }
    if (fourCC(bytes, 8) !== 'WAVE') throw new AudioFileError(`${name} is not a WAV file (no WAVE form)`);
    let pos = 12;
    if (isRF64) {
        if (fourCC(bytes, 12) !== 'ds64') throw new AudioFileError(`${name}: an RF64 file without its ds64 chunk`);
        const length = u32(16);
        if (length < 28) throw new AudioFileError(`${name}: its ds64 chunk is too short`);
        end = u64(20) + 8;
        dataLength = u64(28);
        pos = 20 + length + (length & 1);
    }

    let format = -1, channels = 0, sampleRate = 0, bits = 0, bytesPerFrame = 0, isFloat = false;
    let dataStart = -1, frames = 0, dataSizeOpen = false;
    // Each turn moves on by at least one chunk header, so this ends.
    while (pos < end && pos < size) {
        const type = fourCC(bytes, pos);
        const length = u32(pos + 4);
        pos += 8;
        let chunkEnd = pos + length + (length & 1);
        if (type === 'fmt ') {
            if (pos + 16 > size) throw new AudioFileError(`${name} is damaged: its fmt chunk is cut short`);
            format = u16(pos);
            channels = u16(pos + 2);
            sampleRate = i32(pos + 4);
            const bytesPerSecond = i32(pos + 8);
            bits = u16(pos + 14);
            if (bits > 64 && sampleRate !== 0) {
                bytesPerFrame = Math.trunc(bytesPerSecond / sampleRate);
                if (channels !== 0) bits = Math.floor((8 * bytesPerFrame) / channels);
            } else {
                bytesPerFrame = Math.floor((channels * bits) / 8);
            }
            isFloat = false;
            if (format === 3) {
                isFloat = true;
            } else if (format === 0xfffe) {
                if (length < 40) {
                    bytesPerFrame = 0;
                } else {
                    const sub = subFormatOf(bytes, pos + 24);
                    if (sub === 'float') isFloat = true;
                    else if (sub !== 'pcm') bytesPerFrame = 0;
                }
            } else if (format !== 1) {
                bytesPerFrame = 0;
            }
        } else if (type === 'data') {
            if (isRF64) {
                if (dataLength > 0) chunkEnd = pos + dataLength + (dataLength & 1);
            } else {
                dataLength = length;
                dataSizeOpen = length === 0xffffffff && u32(4) === 0xffffffff;
            }
            dataStart = pos;
            frames = bytesPerFrame > 0 ? Math.floor(dataLength / bytesPerFrame) : 0;
        } else if (chunkEnd <= pos) {
            break;
        }
        pos = chunkEnd;
    }

    if (format < 0) throw new AudioFileError(`${name} cannot be read as WAV: it has no fmt chunk`);
    if (format !== 1 && format !== 3 && format !== 0xfffe)
        throw new AudioFileError(`${name} cannot be read as WAV: its samples are compressed (format 0x${format.toString(16)})`);
    if (sampleRate <= 0 || channels === 0 || bytesPerFrame <= 0)
        throw new AudioFileError(`${name} cannot be read as WAV: its fmt chunk gives ${channels} channels, ` +
            `${sampleRate} Hz, ${bits}-bit samples`);
    checkLayout(name, channels, sampleRate);
    checkSampleFormat(name, bits, isFloat);
    if (bytesPerFrame !== (channels * bits) / 8)
        throw new AudioFileError(`${name} cannot be read as WAV: ${bytesPerFrame} bytes per frame for ${channels} ` +
            `channels of ${bits} bits`);
    if (dataStart < 0) throw new AudioFileError(`${name} holds no sample data (no data chunk)`);

    const real = Math.max(0, Math.floor((size - dataStart) / bytesPerFrame));
    if (real < frames) {
        if (!dataSizeOpen)
            throw new AudioFileError(`${name} is damaged: its header claims ${frames} frames, the file holds ${real}`);
        frames = real;
    }
    return {
        format: 'wav',
        sampleRate,
        bitsPerSample: bits,
        isFloat,
        frames,
        channels: deinterleave(bytes, dataStart, frames, channels, { bits, isFloat, littleEndian: true, unsigned8: true }),
    };
}

// WAV (RIFF and RF64; PCM, IEEE float and WAVE_FORMAT_EXTENSIBLE) read by
// the rules halvern-render's reader follows (tools/render/PcmLayout.h):
// the chunks walked to the end of the file (a RIFF size that is too small
// is a writer's slip), fmt before or after data, a chunk that runs past the
// end before the samples are found refused as damage; integer samples of
// any width up to 32 bits in whole-byte containers (12 bits in 16, 20 in
// 24: the container's value is the sample), float of 32 or 64 bits; every
// frame the header claims really in the file (a file whose sizes were left
// open, as a recorder streaming it leaves them, is read to its end).

import { AudioFileError, checkLayout, checkSampleFormat, chunkPastTheEnd, deinterleave, fourCC } from './pcm.mjs';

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
    const u64 = (at) => (at + 8 <= size ? Number(view.getBigUint64(at, true)) : 0);

    const first = fourCC(bytes, 0);
    if ((first !== 'RIFF' && first !== 'RF64') || fourCC(bytes, 8) !== 'WAVE')
        throw new AudioFileError(`${name} cannot be read as WAV: no WAVE form after its RIFF header`);
    const isRF64 = first === 'RF64';
    const riffSizeOpen = u32(4) === 0xffffffff;
    let pos = 12, rf64DataLength = 0;
    if (isRF64) {
        if (fourCC(bytes, 12) !== 'ds64' || u32(16) < 28 || size < 48)
            throw new AudioFileError(`${name} cannot be read as WAV: an RF64 file without a whole ds64 chunk`);
        rf64DataLength = u64(28);
        const length = u32(16);
        pos = 20 + length + (length & 1);
    }

    let fmt = -1, fmtLength = 0, dataStart = -1, dataLength = 0, dataSizeOpen = false;
    // Each turn moves on by at least one chunk header, so this ends.
    while (pos + 8 <= size) {
        const type = fourCC(bytes, pos);
        const length = u32(pos + 4);
        const body = pos + 8;
        const end = body + length + (length & 1);
        if (type === 'fmt ' && fmt < 0) {
            if (length < 16 || body + 16 > size) throw new AudioFileError(`${name} is damaged: its fmt chunk is cut short`);
            fmt = body;
            fmtLength = length;
        } else if (type === 'data' && dataStart < 0) {
            dataStart = body;
            dataLength = isRF64 && length === 0xffffffff ? rf64DataLength : length;
            dataSizeOpen = !isRF64 && length === 0xffffffff && riffSizeOpen;
            if (dataSizeOpen || body + dataLength > size) break;
            pos = body + dataLength + (dataLength % 2);
            continue;
        }
        if (end > size) {
            if (fmt >= 0 && dataStart >= 0) break;
            throw new AudioFileError(chunkPastTheEnd(name, type, pos, length, size - body));
        }
        pos = end;
    }

    if (fmt < 0) throw new AudioFileError(`${name} cannot be read as WAV: it has no fmt chunk`);
    const format = u16(fmt);
    const channels = u16(fmt + 2);
    const sampleRate = u32(fmt + 4);
    const blockAlign = u16(fmt + 12);
    const bits = u16(fmt + 14);
    checkLayout(name, channels, sampleRate);

    const containerBits = 8 * Math.ceil(bits / 8);
    let validBits = bits, isFloat = false;
    if (format === 3) {
        isFloat = true;
    } else if (format === 0xfffe) {
        if (fmtLength < 40) throw new AudioFileError(`${name} cannot be read as WAV: its extensible fmt chunk is cut short`);
        const sub = subFormatOf(bytes, fmt + 24);
        if (sub === 'float') isFloat = true;
        else if (sub !== 'pcm')
            throw new AudioFileError(`${name} cannot be read as WAV: its samples are compressed (an unknown sub-format)`);
        const valid = u16(fmt + 18);
        validBits = valid === 0 ? bits : valid;
    } else if (format !== 1) {
        throw new AudioFileError(`${name} cannot be read as WAV: its samples are compressed (format 0x${format.toString(16)})`);
    }
    checkSampleFormat(name, 'WAV', containerBits, validBits, isFloat);
    const bytesPerFrame = channels * (containerBits / 8);
    if (blockAlign !== bytesPerFrame)
        throw new AudioFileError(`${name} cannot be read as WAV: ${blockAlign} bytes per frame for ${channels} ` +
            `channels of ${containerBits} bits`);
    if (dataStart < 0) throw new AudioFileError(`${name} holds no sample data (no data chunk)`);

    const held = Math.floor(Math.max(0, size - dataStart) / bytesPerFrame);
    let frames = held;
    if (!dataSizeOpen) {
        frames = Math.floor(dataLength / bytesPerFrame);
        if (held < frames)
            throw new AudioFileError(`${name} is damaged: its header claims ${frames} frames, the file holds ${held}`);
    }
    return {
        format: 'wav',
        sampleRate,
        bitsPerSample: containerBits,
        isFloat,
        frames,
        channels: deinterleave(bytes, dataStart, frames, channels,
            { bits: containerBits, isFloat, littleEndian: true, unsigned8: true }),
    };
}

// AIFF and AIFF-C (uncompressed: NONE, twos, sowt little-endian, fl32 and
// fl64 float) read by the rules halvern-render's reader follows
// (tools/render/PcmLayout.h): the chunks walked to the end of the file, a
// chunk that runs past the end before the samples are found refused as
// damage; the sample rate from the COMM chunk's 80-bit number, in whole
// hertz; integer samples of 1 to 32 bits left-justified in whole bytes (12
// bits in 16, 20 in 24); every frame the COMM chunk claims really in the
// file.

import { AudioFileError, checkLayout, checkSampleFormat, chunkPastTheEnd, deinterleave, fourCC } from './pcm.mjs';

export function decodeAiff(bytes, name = 'the file') {
    const size = bytes.length;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const u32 = (at) => (at + 4 <= size ? view.getUint32(at, false) : 0);
    const u16 = (at) => (at + 2 <= size ? view.getUint16(at, false) : 0);

    const kind = fourCC(bytes, 8);
    if (fourCC(bytes, 0) !== 'FORM' || (kind !== 'AIFF' && kind !== 'AIFC'))
        throw new AudioFileError(`${name} cannot be read as AIFF: no AIFF or AIFC form after its FORM header`);
    const aifc = kind === 'AIFC';

    let comm = -1, commLength = 0, dataStart = -1, dataLength = 0;
    let pos = 12;
    // Each turn moves on by at least one chunk header, so this ends.
    while (pos + 8 <= size) {
        const type = fourCC(bytes, pos);
        const length = u32(pos + 4);
        const body = pos + 8;
        const end = body + length + (length & 1);
        if (type === 'COMM' && comm < 0) {
            if (length < 18 || body + 18 > size)
                throw new AudioFileError(`${name} cannot be read as AIFF: its COMM chunk is cut short (${length} bytes)`);
            comm = body;
            commLength = length;
        } else if (type === 'SSND' && dataStart < 0) {
            if (length < 8 || body + 8 > size) throw new AudioFileError(`${name} is damaged: its SSND chunk is cut short`);
            const offset = u32(body);
            dataStart = body + 8 + offset;
            dataLength = length - 8 >= offset ? length - 8 - offset : 0;
            if (end > size) break;
        }
        if (end > size) {
            if (comm >= 0 && dataStart >= 0) break;
            throw new AudioFileError(chunkPastTheEnd(name, type, pos, length, size - body));
        }
        pos = end;
    }

    if (comm < 0) throw new AudioFileError(`${name} cannot be read as AIFF: it has no COMM chunk`);
    const channels = u16(comm);
    const claimed = u32(comm + 2);
    const bits = u16(comm + 6);
    // The 80-bit rate: sign, 15-bit exponent, 64-bit mantissa; the whole
    // hertz below it.
    const r = bytes.subarray(comm + 8, comm + 18);
    const exponent = (((r[0] & 0x7f) << 8) | r[1]) - 16383;
    let sampleRate = 0;
    if ((r[0] & 0x80) === 0 && exponent >= 0 && exponent < 63) {
        let mantissa = 0n;
        for (let i = 0; i < 8; ++i) mantissa = (mantissa << 8n) | BigInt(r[2 + i]);
        sampleRate = Number(mantissa >> BigInt(63 - exponent));
    }
    checkLayout(name, channels, sampleRate);

    let littleEndian = false, isFloat = false;
    if (aifc && commLength >= 22) {
        const type = fourCC(bytes, comm + 18);
        if (type === 'sowt') littleEndian = true;
        else if (['fl32', 'FL32', 'fl64', 'FL64'].includes(type)) isFloat = true;
        else if (type !== 'NONE' && type !== 'twos')
            throw new AudioFileError(`${name} cannot be read as AIFF: its samples are compressed ("${type}")`);
        if (isFloat && bits !== (type[2] === '3' ? 32 : 64))
            throw new AudioFileError(`${name} cannot be read as AIFF: ${type} samples of ${bits} bits`);
    }
    const containerBits = 8 * Math.ceil(bits / 8);
    checkSampleFormat(name, 'AIFF', containerBits, bits, isFloat);
    if (dataStart < 0) throw new AudioFileError(`${name} holds no sample data (no SSND chunk)`);

    const bytesPerFrame = channels * (containerBits / 8);
    const held = Math.floor(Math.min(Math.max(0, size - dataStart), dataLength) / bytesPerFrame);
    if (held < claimed)
        throw new AudioFileError(`${name} is damaged: its header claims ${claimed} frames, the file holds ${held}`);
    return {
        format: 'aiff',
        sampleRate,
        bitsPerSample: containerBits,
        isFloat,
        frames: claimed,
        channels: deinterleave(bytes, dataStart, claimed, channels, { bits: containerBits, isFloat, littleEndian }),
    };
}

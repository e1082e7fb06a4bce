// 32-bit float WAV files for the live path's tests (node side): written as
// halvern-render reads them, read back from what it writes.

import { readFileSync, writeFileSync } from 'node:fs';

export function writeFloatWav(path, channels, sampleRate) {
    const count = channels.length, frames = channels[0].length;
    const bytes = Buffer.alloc(44 + 4 * count * frames);
    bytes.write('RIFF', 0, 'ascii');
    bytes.writeUInt32LE(36 + 4 * count * frames, 4);
    bytes.write('WAVEfmt ', 8, 'ascii');
    bytes.writeUInt32LE(16, 16);
    bytes.writeUInt16LE(3, 20);
    bytes.writeUInt16LE(count, 22);
    bytes.writeUInt32LE(sampleRate, 24);
    bytes.writeUInt32LE(sampleRate * 4 * count, 28);
    bytes.writeUInt16LE(4 * count, 32);
    bytes.writeUInt16LE(32, 34);
    bytes.write('data', 36, 'ascii');
    bytes.writeUInt32LE(4 * count * frames, 40);
    for (let i = 0; i < frames; ++i)
        for (let c = 0; c < count; ++c) bytes.writeFloatLE(channels[c][i], 44 + 4 * (i * count + c));
    writeFileSync(path, bytes);
}

// The channels of a 32-bit float WAV (plain or extensible format).
export function readFloatWav(path) {
    const bytes = readFileSync(path);
    if (bytes.toString('ascii', 0, 4) !== 'RIFF' || bytes.toString('ascii', 8, 12) !== 'WAVE')
        throw new Error(`${path} is not a WAV file`);
    let format = null;
    for (let at = 12; at + 8 <= bytes.length; ) {
        const id = bytes.toString('ascii', at, at + 4), size = bytes.readUInt32LE(at + 4), body = at + 8;
        if (id === 'fmt ') {
            format = { tag: bytes.readUInt16LE(body), channels: bytes.readUInt16LE(body + 2),
                sampleRate: bytes.readUInt32LE(body + 4), bits: bytes.readUInt16LE(body + 14) };
            if (format.tag === 0xfffe) format.tag = bytes.readUInt16LE(body + 24);
        } else if (id === 'data') {
            if (!format || format.tag !== 3 || format.bits !== 32)
                throw new Error(`${path} is not 32-bit float: ${JSON.stringify(format)}`);
            const frames = Math.floor(size / (4 * format.channels));
            const channels = Array.from({ length: format.channels }, () => new Float32Array(frames));
            for (let i = 0; i < frames; ++i)
                for (let c = 0; c < format.channels; ++c)
                    channels[c][i] = bytes.readFloatLE(body + 4 * (i * format.channels + c));
            return { sampleRate: format.sampleRate, channels };
        }
        at = body + size + (size & 1);
    }
    throw new Error(`${path} has no data chunk`);
}

// Planar float32 (channel after channel) for the page to fetch.
export function writePlanar(path, channels) {
    const all = new Float32Array(channels.length * channels[0].length);
    channels.forEach((c, k) => all.set(c, k * c.length));
    writeFileSync(path, Buffer.from(all.buffer));
}

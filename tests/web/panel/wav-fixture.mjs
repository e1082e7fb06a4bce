// Small audio files for the panel's test, written here: a stereo 16-bit
// WAV of a low sine, and files no reader can use.

import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export function writeSineWav(path, { rate = 48000, seconds = 0.5, channels = 2, hz = 60 } = {}) {
    const frames = Math.round(rate * seconds);
    const data = frames * channels * 2;
    const b = Buffer.alloc(44 + data);
    b.write('RIFF', 0, 'ascii');
    b.writeUInt32LE(36 + data, 4);
    b.write('WAVEfmt ', 8, 'ascii');
    b.writeUInt32LE(16, 16);
    b.writeUInt16LE(1, 20);
    b.writeUInt16LE(channels, 22);
    b.writeUInt32LE(rate, 24);
    b.writeUInt32LE(rate * channels * 2, 28);
    b.writeUInt16LE(channels * 2, 32);
    b.writeUInt16LE(16, 34);
    b.write('data', 36, 'ascii');
    b.writeUInt32LE(data, 40);
    for (let i = 0; i < frames; ++i) {
        const s = Math.round(12000 * Math.sin((2 * Math.PI * hz * i) / rate));
        for (let c = 0; c < channels; ++c) b.writeInt16LE(s, 44 + (i * channels + c) * 2);
    }
    writeFileSync(path, b);
    return { path, rate, frames, channels };
}

// A file that claims to be a WAV and is not.
export function writeBrokenWav(dir) {
    const path = join(dir, 'broken.wav');
    writeFileSync(path, Buffer.concat([Buffer.from('RIFF\x10\x00\x00\x00WAVEjunk', 'latin1'), Buffer.alloc(7, 0x55)]));
    return path;
}

// The chunks of a WAV file: its format, and the data chunk's length.
export function parseWav(bytes) {
    const b = Buffer.from(bytes);
    const fail = (what) => {
        throw new Error(`the downloaded file is not a valid WAV: ${what} (${b.length} bytes, starts ${JSON.stringify(b.subarray(0, 12).toString('latin1'))})`);
    };
    if (b.length < 12 || b.toString('latin1', 0, 4) !== 'RIFF' || b.toString('latin1', 8, 12) !== 'WAVE') fail('no RIFF/WAVE header');
    if (b.readUInt32LE(4) !== b.length - 8) fail(`the RIFF size says ${b.readUInt32LE(4) + 8} bytes`);
    let format = null;
    let dataBytes = null;
    for (let at = 12; at + 8 <= b.length; ) {
        const id = b.toString('latin1', at, at + 4);
        const size = b.readUInt32LE(at + 4);
        if (at + 8 + size > b.length) fail(`chunk "${id}" runs past the end`);
        if (id === 'fmt ') {
            let tag = b.readUInt16LE(at + 8);
            if (tag === 0xfffe && size >= 40) tag = b.readUInt16LE(at + 8 + 24);
            format = {
                tag, channels: b.readUInt16LE(at + 10), rate: b.readUInt32LE(at + 12),
                blockAlign: b.readUInt16LE(at + 20), bits: b.readUInt16LE(at + 22),
            };
        } else if (id === 'data') {
            dataBytes = size;
        }
        at += 8 + size + (size & 1);
    }
    if (!format) fail('no fmt chunk');
    if (dataBytes === null) fail('no data chunk');
    return { ...format, frames: dataBytes / format.blockAlign };
}

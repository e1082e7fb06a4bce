// The render tests' input files, written here from a fixed signal (no
// randomness between runs): WAV of any integer depth or float, mono or
// stereo; AIFF and FLAC are made from them with sox.

import { writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

// A bass line with harmonics and a little deterministic noise, per channel.
export function bassSignal(frames, sampleRate, channels, { silentAfter = Infinity, nanAt = -1 } = {}) {
    let seed = 12345;
    const noise = () => {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        return seed / 2 ** 32 - 0.5;
    };
    return Array.from({ length: channels }, (_, c) => {
        const x = new Float64Array(frames);
        for (let i = 0; i < frames; ++i) {
            const t = i / sampleRate;
            if (i >= silentAfter) continue;
            const f = c === 0 ? 55 : 41.2;
            x[i] = 0.45 * Math.sin(2 * Math.PI * f * t) + 0.2 * Math.sin(2 * Math.PI * 3 * f * t + c) +
                0.05 * noise();
        }
        if (nanAt >= 0 && nanAt < frames) x[nanAt] = NaN;
        return x;
    });
}

// WAV with a plain 16-byte fmt chunk (PCM or IEEE float).
export function writeTestWav(path, channels, sampleRate, { bits, isFloat = false }) {
    const frames = channels[0].length, n = channels.length, step = bits / 8;
    const dataSize = frames * n * step;
    const bytes = new Uint8Array(44 + dataSize + (dataSize & 1));
    const view = new DataView(bytes.buffer);
    const id = (at, s) => [...s].forEach((ch, i) => (bytes[at + i] = ch.charCodeAt(0)));
    id(0, 'RIFF');
    view.setUint32(4, bytes.length - 8, true);
    id(8, 'WAVE');
    id(12, 'fmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, isFloat ? 3 : 1, true);
    view.setUint16(22, n, true);
    view.setUint32(24, sampleRate, true);
    view.setUint32(28, sampleRate * n * step, true);
    view.setUint16(32, n * step, true);
    view.setUint16(34, bits, true);
    id(36, 'data');
    view.setUint32(40, dataSize, true);
    let p = 44;
    const scale = 2 ** (bits - 1);
    for (let i = 0; i < frames; ++i) {
        for (let c = 0; c < n; ++c, p += step) {
            const x = channels[c][i];
            if (isFloat && bits === 32) view.setFloat32(p, x, true);
            else if (isFloat) view.setFloat64(p, x, true);
            else {
                const q = Math.max(-scale, Math.min(scale - 1, Math.round(x * scale)));
                if (bits === 8) view.setUint8(p, q + 128);
                else if (bits === 16) view.setInt16(p, q, true);
                else if (bits === 24) {
                    view.setUint8(p, q & 0xff);
                    view.setUint8(p + 1, (q >> 8) & 0xff);
                    view.setInt8(p + 2, q >> 16);
                } else view.setInt32(p, q, true);
            }
        }
    }
    writeFileSync(path, bytes);
    return bytes;
}

// sox converts without dither, keeping the samples (same depth).
export function soxConvert(from, to, args = []) {
    execFileSync('sox', ['-D', from, ...args, to], { stdio: ['ignore', 'ignore', 'pipe'] });
}

// The same WAV as a recorder streaming it leaves it (RIFF and data sizes
// 0xffffffff), as RF64 (sizes in a ds64 chunk), or in the extensible
// format (WAVE_FORMAT_EXTENSIBLE, its subformat the plain format's tag).
export function reshapeWav(bytes, shape) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const fmt = bytes.subarray(12, 36), data = bytes.subarray(44);
    const dataSize = view.getUint32(40, true);
    if (shape === 'extensible') {
        const out = new Uint8Array(68 + data.length);
        const v = new DataView(out.buffer);
        out.set(bytes.subarray(0, 36));
        v.setUint32(4, out.length - 8, true);
        v.setUint32(16, 40, true);
        v.setUint16(20, 0xfffe, true);
        v.setUint16(36, 22, true);
        v.setUint16(38, view.getUint16(34, true), true);
        v.setUint32(40, view.getUint16(22, true) === 1 ? 4 : 3, true);
        v.setUint16(44, view.getUint16(20, true), true);
        out.set([0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71], 46);
        out.set([0x64, 0x61, 0x74, 0x61], 60);
        v.setUint32(64, dataSize, true);
        out.set(data, 68);
        return out;
    }
    if (shape === 'streamed') {
        const out = new Uint8Array(bytes);
        const v = new DataView(out.buffer);
        v.setUint32(4, 0xffffffff, true);
        v.setUint32(40, 0xffffffff, true);
        return out;
    }
    const out = new Uint8Array(12 + 36 + fmt.length + 8 + data.length);
    const v = new DataView(out.buffer);
    const id = (at, s) => [...s].forEach((ch, i) => (out[at + i] = ch.charCodeAt(0)));
    id(0, 'RF64');
    v.setUint32(4, 0xffffffff, true);
    id(8, 'WAVE');
    id(12, 'ds64');
    v.setUint32(16, 28, true);
    v.setBigUint64(20, BigInt(out.length - 8), true);
    v.setBigUint64(28, BigInt(dataSize), true);
    v.setBigUint64(36, BigInt(dataSize / view.getUint16(32, true)), true);
    v.setUint32(44, 0, true);
    out.set(fmt, 48);
    id(48 + fmt.length, 'data');
    v.setUint32(52 + fmt.length, 0xffffffff, true);
    out.set(data, 56 + fmt.length);
    return out;
}

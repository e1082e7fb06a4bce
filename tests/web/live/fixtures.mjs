// What the live path's browser tests share (node side): the test page, the
// test signals, and the references made by halvern-render with the live
// path's quantum and without latency compensation, which is what a live
// player outputs: the file's samples delayed by the latency.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readFloatWav, writeFloatWav, writePlanar } from './wav-files.mjs';

export const page = '/tests/live/live-test.html';

// A deterministic bass-heavy signal: tones and a little noise.
export function signal(channels, sampleRate, seconds, tones, noiseLevel = 0.02) {
    let seed = 12345;
    const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32 - 0.5) * noiseLevel;
    return Array.from({ length: channels }, (_, c) =>
        Float32Array.from({ length: Math.round(seconds * sampleRate) }, (_, i) =>
            tones.reduce((sum, [hz, amplitude]) => sum + amplitude * Math.sin((2 * Math.PI * hz * (c + 1) * i) / sampleRate + c), 0) +
            noise()));
}

// halvern-render takes switches and the style by their value texts.
export function renderText(id, value) {
    if (id === 'STYLE_ID') return ['6db', '12db', '24db', '48db'][value];
    if (['POSITION_ACTIVE_ID', 'LINK_ID', 'SOLO_ID'].includes(id)) return value ? 'on' : 'off';
    return String(value);
}

export const describeMismatch = (what, r) =>
    `${what}: ${r.count} of ${r.compared} samples differ; first at channel ${r.first?.channel} frame ${r.first?.frame}: ` +
    `${r.first?.got} instead of ${r.first?.want}`;

// A folder for the inputs and references (served at /data/, removed at
// exit) and withReference(name, channels, sampleRate, settings).
export function makeFixtures(renderer) {
    const data = mkdtempSync(join(tmpdir(), 'halvern-live-'));
    process.on('exit', () => rmSync(data, { recursive: true, force: true }));

    // Writes `channels` as name.wav and name.f32; renders name.wav through
    // halvern-render into name-out.f32 with `settings`; gives both.
    const withReference = (name, channels, sampleRate, settings) => {
        const input = join(data, `${name}.wav`), output = join(data, `${name}-out.wav`);
        writeFloatWav(input, channels, sampleRate);
        writePlanar(join(data, `${name}.f32`), channels);
        const set = Object.entries(settings).flatMap(([id, value]) => ['--set', `${id}=${renderText(id, value)}`]);
        execFileSync(renderer, [input, output, '--bits', '32f', '--block', '128', '--no-latency-compensation', ...set],
            { stdio: ['ignore', 'ignore', 'inherit'] });
        const reference = readFloatWav(output).channels;
        writePlanar(join(data, `${name}-out.f32`), reference);
        return { input: `/data/${name}.f32`, reference: `/data/${name}-out.f32`, channels: channels.length,
            frames: channels[0].length, sampleRate, settings };
    };

    return { data, renderer, withReference };
}

// The live path's browser tests (web/page/audio/halvern-worklet.js and
// live-player.mjs) in headless Chromium:
//   node live-test.mjs --node-modules DIR --site DIR --tests DIR CASE HALVERN_RENDER
// CASE is one of the keys of `cases` below. Inputs are made here; the
// references come from halvern-render (the desktop plug-in) with the live
// path's quantum and without latency compensation, which is what a live
// player outputs: the file's samples delayed by the latency.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { main, assert, parseCommandLine } from '../harness/web-test.mjs';
import { readFloatWav, writeFloatWav, writePlanar } from './wav-files.mjs';

const page = '/tests/live/live-test.html';
const cases = { equals: equalsOfflinePath, ab: abWithoutAClick, speaker: speakerModel, glide: glideAndLoop,
    transport: stopAndSeek, meter: meterAndSpectrum, player: playerTransport };

const [caseName, renderer] = parseCommandLine().positionals;
assert(cases[caseName], `unknown case "${caseName}": use one of ${Object.keys(cases).join(', ')}`);
assert(renderer, 'give the halvern-render program after the case');

const data = mkdtempSync(join(tmpdir(), 'halvern-live-'));
process.on('exit', () => rmSync(data, { recursive: true, force: true }));

// A deterministic bass-heavy signal: tones and a little noise.
function signal(channels, sampleRate, seconds, tones, noiseLevel = 0.02) {
    let seed = 12345;
    const noise = () => ((seed = (seed * 1103515245 + 12345) >>> 0) / 2 ** 32 - 0.5) * noiseLevel;
    return Array.from({ length: channels }, (_, c) =>
        Float32Array.from({ length: Math.round(seconds * sampleRate) }, (_, i) =>
            tones.reduce((sum, [hz, amplitude]) => sum + amplitude * Math.sin((2 * Math.PI * hz * (c + 1) * i) / sampleRate + c), 0) +
            noise()));
}

// halvern-render takes switches and the style by their value texts.
function renderText(id, value) {
    if (id === 'STYLE_ID') return ['6db', '12db', '24db', '48db'][value];
    if (['POSITION_ACTIVE_ID', 'LINK_ID', 'SOLO_ID'].includes(id)) return value ? 'on' : 'off';
    return String(value);
}

// Writes `channels` as name.wav and name.f32; renders name.wav through
// halvern-render into name-out.f32 with `settings`; gives both.
function withReference(name, channels, sampleRate, settings) {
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
}

const describeMismatch = (what, r) =>
    `${what}: ${r.count} of ${r.compared} samples differ; first at channel ${r.first?.channel} frame ${r.first?.frame}: ` +
    `${r.first?.got} instead of ${r.first?.want}`;

// The worklet's output, offline and live, equals halvern-render's sample
// for sample, stereo and mono, at two rates, with position active (latency).
async function equalsOfflinePath({ run }) {
    const settings = { BOOST_ID: 60, DRIVE_ID: 70, TONE_ID: 60, FREQUENCY_ID: 90, POSITION_ID: 10,
        POSITION_ACTIVE_ID: 1, STYLE_ID: 2, LINK_ID: 1, INPUT_ID: 3, OUTPUT_ID: -2 };
    const table = [
        withReference('stereo48', signal(2, 48000, 1.5, [[55, 0.5], [130, 0.2]]), 48000, settings),
        withReference('mono44', signal(1, 44100, 1.2, [[70, 0.6], [210, 0.1]]), 44100, { ...settings, STYLE_ID: 3, LINK_ID: 0 }),
    ];
    for (const c of table) {
        const result = await run(page, async (c) => {
            const t = await import('/tests/live/live-cases.mjs');
            const module = await t.engineModule();
            const input = await t.fetchChannels(c.input, c.channels);
            const want = await t.fetchChannels(c.reference, c.channels);
            const offline = await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames,
                parameters: c.settings, state: { source: input, playing: true } });
            const live = await t.recordLive({ module, sampleRate: c.sampleRate, channels: input, parameters: c.settings,
                seconds: c.frames / c.sampleRate });
            // A mono file plays on both sides.
            const both = c.channels === 1 ? [want[0], want[0]] : want;
            return { offline: t.compareExact(offline, both), live: t.compareExact(live.out, both), gaps: live.gaps,
                silent: t.maxStep(want).step === 0 };
        }, c);
        assert(!result.silent, `${c.input}: the reference is silent`);
        assert(result.offline.count === 0, () => describeMismatch(`${c.input}, OfflineAudioContext`, result.offline));
        assert(result.live.count === 0, () => describeMismatch(`${c.input}, real-time AudioContext (${result.gaps} gaps in the recording)`, result.live));
        console.log(`${c.input}: offline and live outputs equal halvern-render's (${result.offline.compared} samples each)`);
    }
}

// A/B: processed → bypassed → latency change while bypassed → processed.
// No step larger than the signals' own; bypassed is exactly the input
// delayed by the latency.
async function abWithoutAClick({ run }) {
    const sampleRate = 48000;
    const settings = { BOOST_ID: 80, DRIVE_ID: 80, FREQUENCY_ID: 120, POSITION_ID: -20 };
    const c = withReference('ab', signal(2, sampleRate, 1.8, [[85, 0.45], [170, 0.2]]), sampleRate, settings);
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const processed = await t.fetchChannels(c.reference, 2);
        const s = (seconds) => Math.round(seconds * c.sampleRate);
        const out = await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames, parameters: c.settings,
            state: { source: input, playing: true }, events: [
                { seconds: 0.4, message: { type: 'bypass', on: true } },
                { seconds: 0.8, message: { type: 'param', id: 'POSITION_ACTIVE_ID', value: 1 } },
                { seconds: 1.3, message: { type: 'bypass', on: false } }] });
        const latency = s(0.05);
        const delayed = input.map((x) => Float32Array.from(x, (_, i) => (i >= latency ? x[i - latency] : 0)));
        const own = Math.max(t.maxStep(input).step, t.maxStep(processed).step);
        return {
            own,
            before: t.compareExact(out, processed, { from: 0, to: s(0.4) }),
            steps: [[0.4, 0.5], [0.8, 0.9], [1.3, 1.4]].map(([a, b]) => ({ at: a, ...t.maxStep(out, s(a), s(b)) })),
            bypassed: t.compareExact(out, input, { from: s(0.5), to: s(0.8) }),
            bypassedLate: t.compareExact(out, delayed, { from: s(0.95), to: s(1.3) }),
            processedAgain: t.compareExact(out, delayed, { from: s(1.45), to: c.frames }),
        };
    }, c);
    assert(result.before.count === 0, () => describeMismatch('before the switch, processed', result.before));
    for (const { at, step, frame } of result.steps)
        assert(step <= result.own, `a step of ${step} at frame ${frame} (switch at ${at} s), larger than the signals' own largest ${result.own}: a click`);
    assert(result.bypassed.count === 0, () => describeMismatch('bypassed, latency 0: not the input', result.bypassed));
    assert(result.bypassedLate.count === 0, () => describeMismatch('bypassed, latency 50 ms: not the input delayed by 2400 frames', result.bypassedLate));
    assert(result.processedAgain.count > result.processedAgain.compared / 2, 'switched back, the output is still the bypassed input');
    console.log(`largest steps at the switches ${result.steps.map((x) => x.step.toFixed(5)).join(', ')}; the signals' own ${result.own.toFixed(5)}`);
}

// The speaker models against the analytic magnitude of a prewarped bilinear
// 4th-order Butterworth high-pass, |H|^2 = 1 / (1 + (tan(pi fc/fs) /
// tan(pi f/fs))^8), measured on tones; switching them does not click.
async function speakerModel({ run }) {
    const sampleRate = 48000;
    const frequencies = [40, 75, 110, 150, 212, 300, 424, 600, 1200, 5000];
    const c = withReference('tones', signal(2, sampleRate, 2, frequencies.map((f) => [f / 2, 0.05]), 0), sampleRate, {});
    const result = await run(page, async (c, frequencies) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const render = (speaker, events = []) => t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames,
            parameters: {}, state: { source: input, playing: true, bypassed: true, speaker }, events });
        const measured = {};
        const steady = {};
        for (const model of ['phone', 'laptop']) {
            const out = await render(model);
            steady[model] = out;
            // Left carries the tones at f/2 * 1, right at f/2 * 2 (signal()).
            const ins = t.toneAmplitudes(input[1], c.sampleRate, frequencies, c.sampleRate, c.frames);
            const outs = t.toneAmplitudes(out[1], c.sampleRate, frequencies, c.sampleRate, c.frames);
            measured[model] = outs.map((o, k) => 20 * Math.log10(o / ins[k]));
        }
        const off = await render('off');
        const switched = await render('off', [
            { seconds: 0.5, message: { type: 'speaker', model: 'phone' } },
            { seconds: 1.0, message: { type: 'speaker', model: 'laptop' } },
            { seconds: 1.5, message: { type: 'speaker', model: 'off' } }]);
        const own = Math.max(t.maxStep(off, 1).step, t.maxStep(steady.phone, 2400).step, t.maxStep(steady.laptop, 2400).step);
        return { measured, own, offEqualsInput: t.compareExact(off, input), switchStep: t.maxStep(switched, 2400) };
    }, c, frequencies);
    const corners = { phone: 300, laptop: 150 };
    for (const [model, fc] of Object.entries(corners)) {
        frequencies.forEach((f, k) => {
            const ratio = Math.tan((Math.PI * fc) / sampleRate) / Math.tan((Math.PI * f) / sampleRate);
            const want = -10 * Math.log10(1 + ratio ** 8), got = result.measured[model][k];
            // The fit on float32 samples is good to ~1e-5 dB down to -70 dB.
            assert(Math.abs(got - want) < 1e-4, `${model} at ${f} Hz: ${got.toFixed(6)} dB, the Butterworth high-pass gives ${want.toFixed(6)} dB`);
        });
        console.log(`${model}: ${frequencies.map((f, k) => `${f} Hz ${result.measured[model][k].toFixed(3)} dB`).join(', ')}`);
    }
    assert(result.offEqualsInput.count === 0, () => describeMismatch('speaker model off, bypassed: not the input', result.offEqualsInput));
    assert(result.switchStep.step <= result.own,
        `switching the speaker model: a step of ${result.switchStep.step} at frame ${result.switchStep.frame}, larger than the signals' own ${result.own}`);
}

// Parameter changes while playing reach the engine and glide; a loop joins
// the file's end to its start exactly (the render of the file four times).
async function glideAndLoop({ run }) {
    const sampleRate = 48000;
    const tone = withReference('tone', signal(2, sampleRate, 1.2, [[100, 0.5]]), sampleRate, {});
    const once = signal(2, sampleRate, 0.25, [[63, 0.4], [97, 0.3]]);
    const fourTimes = once.map((x) => Float32Array.from({ length: 4 * x.length }, (_, i) => x[i % x.length]));
    writePlanar(join(data, 'once.f32'), once);
    const settings = { BOOST_ID: 50, DRIVE_ID: 60, POSITION_ACTIVE_ID: 1, POSITION_ID: 7 };
    const loop = withReference('loop', fourTimes, sampleRate, settings);
    const result = await run(page, async (tone, loop) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(tone.input, 2);
        const s = (seconds) => Math.round(seconds * tone.sampleRate);
        const out = await t.renderOffline({ module, sampleRate: tone.sampleRate, frames: tone.frames, parameters: {},
            state: { source: input, playing: true }, events: [
                { seconds: 0.3, message: { type: 'param', id: 'OUTPUT_ID', value: -20 } },
                { seconds: 0.7, message: { type: 'param', id: 'BOOST_ID', value: 80 } }] });
        const once = await t.fetchChannels('/data/once.f32', 2);
        const looped = await t.renderOffline({ module, sampleRate: loop.sampleRate, frames: loop.frames,
            parameters: loop.settings, state: { source: once, playing: true, loop: true } });
        return {
            own: Math.max(t.maxStep(out, 1, s(0.3)).step, t.maxStep(out, s(1.0), tone.frames).step),
            change: t.maxStep(out, s(0.3), s(1.0)),
            gain: t.rms(out[0], s(0.55), s(0.65)) / t.rms(out[0], s(0.1), s(0.2)),
            louder: t.rms(out[0], s(1.05), s(1.15)) / t.rms(out[0], s(0.55), s(0.65)),
            loop: t.compareExact(looped, await t.fetchChannels(loop.reference, 2)),
        };
    }, tone, loop);
    assert(Math.abs(20 * Math.log10(result.gain) + 20) < 0.001,
        `output gain set to -20 db while playing: the level changed by ${(20 * Math.log10(result.gain)).toFixed(4)} dB`);
    assert(result.louder > 1.05, `mix set to 80 % while playing: the level changed by a factor ${result.louder}, expected louder`);
    assert(result.change.step <= result.own,
        `a parameter change gave a step of ${result.change.step} at frame ${result.change.frame}, larger than the signal's own ${result.own}: it did not glide`);
    assert(result.loop.count === 0, () => describeMismatch('looping a 0.25 s file four times, against the render of it four times in a row', result.loop));
    console.log(`gain change ${(20 * Math.log10(result.gain)).toFixed(5)} dB; largest step while changing ${result.change.step.toFixed(5)}, own ${result.own.toFixed(5)}`);
}

// Seeking while playing, stopping and starting again mid-file fade the
// input: no step above the signal's own; after a stop the output dies away.
async function stopAndSeek({ run }) {
    const sampleRate = 48000;
    const c = withReference('transport', signal(2, sampleRate, 1.5, [[85, 0.5], [170, 0.2]], 0), sampleRate, { BOOST_ID: 40 });
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const processed = await t.fetchChannels(c.reference, 2);
        const s = (seconds) => Math.round(seconds * c.sampleRate);
        const reports = [];
        const out = await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames, parameters: c.settings,
            state: { source: input, playing: true }, reports, events: [
                { seconds: 0.3, message: { type: 'seek', frame: s(0.9) } },
                { seconds: 0.6, message: { type: 'stop' } },
                { seconds: 0.9, message: { type: 'play' } }] });
        const state = reports.filter((r) => r.type === 'state');
        const stopped = state.find((r) => r.frame > s(0.7));
        return {
            // The tone's steepest steps fall between samples differently at
            // another file position: the steady stretch after the seek counts too.
            own: Math.max(t.maxStep(processed).step, t.maxStep(out, s(0.45), s(0.6)).step),
            steps: [0.3, 0.6, 0.9].map((a) => ({ at: a, ...t.maxStep(out, s(a), s(a + 0.1)) })),
            tail: t.rms(out[0], s(0.75), s(0.9)) / t.rms(processed[0], s(0.75), s(0.9)),
            stoppedAt: stopped && { playing: stopped.playing, position: stopped.position / c.sampleRate },
            restarted: out[0].slice(s(0.95), s(0.95) + 8).some((x) => x !== 0),
        };
    }, c);
    // The engine's filters answer a faded cut with a little more slope than
    // the steady tone has (a millionth here); a cut unfaded gives many times it.
    for (const { at, step, frame } of result.steps)
        assert(step <= 1.01 * result.own, `a step of ${step} at frame ${frame} (transport change at ${at} s), larger than the signal's own ${result.own}: a click`);
    assert(result.tail < 1e-3, `stopped, the output is still at ${result.tail} of the playing level`);
    assert(result.stoppedAt && !result.stoppedAt.playing && Math.abs(result.stoppedAt.position - 1.2) < 0.01,
        `after seeking to 0.9 s and playing 0.3 s more then stopping, the worklet reports ${JSON.stringify(result.stoppedAt)}, expected stopped near 1.2 s`);
    assert(result.restarted, 'play after stop: silence');
    console.log(`largest steps at seek, stop, play: ${result.steps.map((x) => x.step.toFixed(5)).join(', ')}; the signal's own ${result.own.toFixed(5)}`);
}

// The meter levels the worklet reports are the engine's, as the plug-in's
// meter reads them (single precision), quantum for quantum; the spectrum
// shows the tone before and its harmonics after, and after = before when
// bypassed.
async function meterAndSpectrum({ run }) {
    const sampleRate = 48000;
    const settings = { BOOST_ID: 80, DRIVE_ID: 80, FREQUENCY_ID: 150, LINK_ID: 0 };
    const tone = Float32Array.from({ length: sampleRate }, (_, i) => 0.4 * Math.sin((2 * Math.PI * 100 * i) / sampleRate));
    // Right at half the level, so that the meter's channels differ.
    const c = withReference('meter', [tone, tone.map((x) => x / 2)], sampleRate, settings);
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const reports = [];
        await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames, parameters: c.settings,
            state: { source: input, playing: true }, reports });
        const replay = await t.meterReplay(module, c.sampleRate, c.settings, input);
        const states = reports.filter((r) => r.type === 'state');
        const wrong = states.filter((r) => {
            const want = replay[r.frame / 128];
            return Math.fround(r.meterLeft) !== want[0] || Math.fround(r.meterRight) !== want[1];
        }).map((r) => ({ frame: r.frame, got: [r.meterLeft, r.meterRight], want: replay[r.frame / 128] }));
        const spectra = await t.spectrumLive({ module, sampleRate: c.sampleRate, channels: input, parameters: c.settings, seconds: 1 });
        return { count: states.length, wrong: wrong.slice(0, 3), wrongCount: wrong.length,
            top: Math.max(...replay.map((x) => x[0])), ...spectra };
    }, c);
    assert(result.count > 50 && result.top > 0.5, `only ${result.count} meter reports, largest level ${result.top}`);
    assert(result.wrongCount === 0, `${result.wrongCount} of ${result.count} meter reports differ from the engine's meter: ${JSON.stringify(result.wrong)}`);
    const { frequencies, before, after } = result.processed;
    const near = (hz) => frequencies.reduce((best, f, k) => (Math.abs(Math.log(f / hz)) < Math.abs(Math.log(frequencies[best] / hz)) ? k : best), 0);
    assert(frequencies.length > 50 && Math.abs(frequencies[0] - 20) < 1e-3 && Math.abs(frequencies.at(-1) - 500) < 1e-2 &&
        frequencies.every((f, k) => k === 0 || Math.abs(f / frequencies[k - 1] - frequencies[1] / frequencies[0]) < 1e-5),
        `the spectrum's frequencies are not log-spaced from 20 to 500 Hz: ${frequencies.slice(0, 3)} ... ${frequencies.at(-1)}`);
    const peak = before.indexOf(Math.max(...before));
    assert(Math.abs(frequencies[peak] / 100 - 1) < 0.03, `the input's spectrum peaks at ${frequencies[peak]} Hz, not at its 100 Hz tone`);
    for (const hz of [200, 300])
        assert(after[near(hz)] > before[near(hz)] + 20, `no harmonic at ${hz} Hz after Halvern: ${after[near(hz)]} dB, before ${before[near(hz)]} dB`);
    const b = result.bypassed;
    assert(Math.abs(b.after[near(100)] - b.before[near(100)]) < 0.1 && b.after[near(300)] < -100,
        `bypassed, the after spectrum is not the before one: at 100 Hz ${b.after[near(100)]} / ${b.before[near(100)]} dB, ` +
        `at 300 Hz ${b.after[near(300)]} dB after`);
    assert(result.meter[0] > 0 && result.meter[0] <= 1, `LivePlayer.meterLevels() while playing: ${result.meter}`);
    console.log(`${result.count} meter reports equal the engine's; at 300 Hz ${after[near(300)].toFixed(1)} dB after, ${before[near(300)].toFixed(1)} dB before`);
}

// LivePlayer's own state: a file at another rate makes the context again at
// that rate; play / stop / seek / loop / the end as the panel sees them,
// with no stale report saying "stopped" right after play().
async function playerTransport({ run }) {
    const sampleRate = 44100;
    writePlanar(join(data, 'short.f32'), signal(2, sampleRate, 1.0, [[60, 0.3]]));
    const seen = await run(page, async (sampleRate) => {
        const t = await import('/tests/live/live-cases.mjs');
        const module = await t.engineModule();
        return t.playerTransport({ module, sampleRate, channels: await t.fetchChannels('/data/short.f32', 2) });
    }, sampleRate);
    const show = JSON.stringify(seen);
    assert(seen.rateBefore === 48000 && seen.rateAfter === 44100 && Math.abs(seen.duration - 1) < 1e-9,
        `loading a 44.1 kHz file into a 48 kHz player: ${show}`);
    assert(seen.flicker === 0, `${seen.flicker} position events said "stopped" while playing: ${show}`);
    assert(!seen.afterStops.playing && seen.afterStops.position > 0.2 && seen.afterStops.position < 0.6,
        `after five plays of 60 ms each: ${JSON.stringify(seen.afterStops)}`);
    assert(seen.seekedAt === 0.5 && seen.playingAfterSeek.playing && seen.playingAfterSeek.position > 0.5 && seen.playingAfterSeek.position < 0.75,
        `seek(0.5) then play 100 ms: ${seen.seekedAt}, then ${JSON.stringify(seen.playingAfterSeek)}`);
    assert(/TypeError: .*radio.*off, phone, laptop/.test(seen.badModel ?? ''), `setSpeakerModel('radio'): ${seen.badModel}`);
    assert(seen.loop === true, 'setLoop(true): loop is not true');
    assert(!seen.atEnd.playing && seen.atEnd.position === 1 && seen.positionsRise, `at the end: ${JSON.stringify(seen.atEnd)}`);
}

main((harness) => cases[caseName](harness), { mounts: { '/data/': data } });

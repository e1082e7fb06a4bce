// The live path's signal: equal to halvern-render offline and live, A/B in
// time without a click, glides, the loop's wrap, the transport's fades.

import { join } from 'node:path';
import { assert } from '../harness/web-test.mjs';
import { describeMismatch, page, signal } from './fixtures.mjs';
import { writePlanar } from './wav-files.mjs';

// The worklet's output, offline and live, equals halvern-render's sample
// for sample, stereo and mono, at two rates, with position active (latency).
export async function equalsOfflinePath({ run }, { data, withReference, renderer }) {
    const settings = { BOOST_ID: 60, DRIVE_ID: 70, TONE_ID: 60, FREQUENCY_ID: 90, POSITION_ID: 10,
        POSITION_ACTIVE_ID: 1, STYLE_ID: 2, LINK_ID: 1, INPUT_ID: 3, OUTPUT_ID: -2 };
    const table = [
        withReference('stereo48', signal(2, 48000, 1.5, [[55, 0.5], [130, 0.2]]), 48000, settings),
        withReference('mono44', signal(1, 44100, 1.2, [[70, 0.6], [210, 0.1]]), 44100, { ...settings, STYLE_ID: 3, LINK_ID: 0 }),
    ];
    for (const c of table) {
        const result = await run(page, async (c) => {
            const t = await import('/tests/live/in-page.mjs');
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
export async function abWithoutAClick({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const settings = { BOOST_ID: 80, DRIVE_ID: 80, FREQUENCY_ID: 120, POSITION_ID: -20 };
    const c = withReference('ab', signal(2, sampleRate, 1.8, [[85, 0.45], [170, 0.2]]), sampleRate, settings);
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/in-page.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const processed = await t.fetchChannels(c.reference, 2);
        const s = (seconds) => Math.round(seconds * c.sampleRate);
        const out = await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames, parameters: c.settings,
            state: { source: input, playing: true }, events: [
                { seconds: 0.4, message: { type: 'bypass', on: true } },
                { seconds: 0.8, message: { type: 'param', id: 'POSITION_ACTIVE_ID', value: 1 } },
                // Off and on again while the delay still fades.
                { seconds: 0.805, message: { type: 'param', id: 'POSITION_ACTIVE_ID', value: 0 } },
                { seconds: 0.81, message: { type: 'param', id: 'POSITION_ACTIVE_ID', value: 1 } },
                { seconds: 1.3, message: { type: 'bypass', on: false } }] });
        const latency = s(0.05);
        const delayed = input.map((x) => Float32Array.from(x, (_, i) => (i >= latency ? x[i - latency] : 0)));
        // A/B goes between both signals; the latency changes while only
        // the input is heard.
        const ownInput = t.maxStep(input).step, own = Math.max(ownInput, t.maxStep(processed).step);
        return {
            own,
            before: t.compareExact(out, processed, { from: 0, to: s(0.4) }),
            steps: [[0.4, 0.5, own], [0.8, 0.9, ownInput], [1.3, 1.4, own]].map(([a, b, bound]) => ({ at: a, bound, ...t.maxStep(out, s(a), s(b)) })),
            bypassed: t.compareExact(out, input, { from: s(0.5), to: s(0.8) }),
            bypassedLate: t.compareExact(out, delayed, { from: s(0.95), to: s(1.3) }),
            processedAgain: t.compareExact(out, delayed, { from: s(1.45), to: c.frames }),
        };
    }, c);
    assert(result.before.count === 0, () => describeMismatch('before the switch, processed', result.before));
    for (const { at, step, frame, bound } of result.steps)
        assert(step <= bound, `a step of ${step} at frame ${frame} (switch at ${at} s), larger than the signals' own largest ${bound}: a click`);
    assert(result.bypassed.count === 0, () => describeMismatch('bypassed, latency 0: not the input', result.bypassed));
    assert(result.bypassedLate.count === 0, () => describeMismatch('bypassed, latency 50 ms: not the input delayed by 2400 frames', result.bypassedLate));
    assert(result.processedAgain.count > result.processedAgain.compared / 2, 'switched back, the output is still the bypassed input');
    console.log(`largest steps at the switches ${result.steps.map((x) => x.step.toFixed(5)).join(', ')}; the signals' own ${result.own.toFixed(5)}`);
}

// Parameter changes while playing reach the engine and glide; a loop joins
// the file's end to its start exactly (the render of the file four times).
export async function glideAndLoop({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const tone = withReference('tone', signal(2, sampleRate, 1.2, [[100, 0.5]]), sampleRate, {});
    const once = signal(2, sampleRate, 0.25, [[63, 0.4], [97, 0.3]]);
    const fourTimes = once.map((x) => Float32Array.from({ length: 4 * x.length }, (_, i) => x[i % x.length]));
    writePlanar(join(data, 'once.f32'), once);
    const settings = { BOOST_ID: 50, DRIVE_ID: 60, POSITION_ACTIVE_ID: 1, POSITION_ID: 7 };
    const loop = withReference('loop', fourTimes, sampleRate, settings);
    const result = await run(page, async (tone, loop) => {
        const t = await import('/tests/live/in-page.mjs');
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
export async function stopAndSeek({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const input = signal(2, sampleRate, 1.5, [[85, 0.5], [170, 0.2]], 0);
    const c = withReference('transport', input, sampleRate, { BOOST_ID: 40, POSITION_ACTIVE_ID: 1 });
    c.mono = withReference('transport-mono', [input[0]], sampleRate, c.settings).reference;
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/in-page.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const processed = await t.fetchChannels(c.reference, 2);
        const s = (seconds) => Math.round(seconds * c.sampleRate);
        const reports = [];
        const out = await t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames, parameters: c.settings,
            state: { source: input, playing: true }, reports, events: [
                // At quantum 115, whose report (every 4th from the 4th)
                // comes while the seek's 5 ms fade still runs.
                { seconds: (115 * 128) / c.sampleRate, message: { type: 'seek', frame: s(0.9) } },
                { seconds: 0.6, message: { type: 'stop' } },
                { seconds: 0.9, message: { type: 'play' } },
                // A mono file while playing: the stereo one fades out first.
                { seconds: 1.2, message: { type: 'load', channels: [input[0]] } },
                { seconds: 1.35, message: { type: 'play' } },
                // What the player sends before it closes a context.
                { seconds: 1.45, message: { type: 'mute' } }] });
        const state = reports.filter((r) => r.type === 'state');
        const stopped = state.find((r) => r.frame > s(0.7));
        // While the seek fades out, the reports give where it goes.
        const seeking = state.filter((r) => r.frame >= 115 * 128 && r.frame < s(0.32)).map((r) => r.position / c.sampleRate);
        return {
            // The tone's steepest steps fall between samples differently at
            // another file position: the steady stretch after the seek counts
            // too (not the file's start, a step out of the latency's silence).
            own: Math.max(t.maxStep(processed, s(0.1)).step, t.maxStep(out, s(0.45), s(0.6)).step),
            steps: [0.3, 0.6, 0.9, 1.2, 1.35, 1.45].map((a) => ({ at: a, ...t.maxStep(out, s(a), Math.min(c.frames, s(a + 0.1))) })),
            mutedTail: t.rms(out[0], s(1.47), c.frames) + t.rms(out[1], s(1.47), c.frames),
            tail: t.rms(out[0], s(0.75), s(0.9)) / t.rms(processed[0], s(0.75), s(0.9)),
            stoppedAt: stopped && { playing: stopped.playing, position: stopped.position / c.sampleRate },
            restarted: out[0].slice(s(1.0), s(1.0) + 8).some((x) => x !== 0),
            seeking,
            loaded: state.filter((r) => r.frame > s(1.25) && r.frame < s(1.35)).map((r) => [r.playing, r.position]),
            monoOnBoth: out[0].slice(s(1.4), s(1.45)).every((x, i) => x === out[1][s(1.4) + i]) && out[0][s(1.42)] !== 0,
            // The mono file from its start, on an engine prepared afresh: the render's samples.
            monoFromStart: await (async () => {
                const started = reports.filter((r) => r.type === 'started').at(-1).frame;
                const mono = (await t.fetchChannels(c.mono, 1))[0];
                return t.compareExact(out, [mono, mono], { offset: started, to: s(1.45) - started });
            })(),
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
    assert(result.loaded.length > 0 && result.loaded.every(([playing, position]) => !playing && position === 0),
        `a file loaded while playing: the worklet reported [playing, position] ${JSON.stringify(result.loaded)}, expected stopped at 0`);
    assert(result.mutedTail === 0, `muted, the output is not silent: RMS ${result.mutedTail}`);
    assert(result.monoOnBoth, 'the mono file loaded while playing does not play on both sides');
    assert(result.monoFromStart.count === 0, () => describeMismatch('the mono file loaded while playing, played from its start, against its render', result.monoFromStart));
    assert(result.seeking.length > 0 && result.seeking.every((p) => p >= 0.9 && p < 0.93),
        `seeking from 0.3 s to 0.9 s while playing, the worklet reported positions ${result.seeking}`);
    console.log(`largest steps at seek, stop, play, load, play, mute: ${result.steps.map((x) => x.step.toFixed(5)).join(', ')}; the signal's own ${result.own.toFixed(5)}`);
}

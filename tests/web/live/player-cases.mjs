// The live path's playback extras and its player: the speaker models, the
// meter and spectrum, LivePlayer's transport, and the session's render
// left alone by them.

import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { assert } from '../harness/web-test.mjs';
import { describeMismatch, page, renderText, signal } from './fixtures.mjs';
import { writeFloatWav, writePlanar } from './wav-files.mjs';

// The speaker models against the analytic magnitude of a prewarped bilinear
// 4th-order Butterworth high-pass, |H|^2 = 1 / (1 + (tan(pi fc/fs) /
// tan(pi f/fs))^8), measured on tones; switching them does not click.
export async function speakerModel({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const frequencies = [40, 75, 110, 150, 212, 300, 424, 600, 1200, 5000];
    const c = withReference('tones', signal(2, sampleRate, 2, frequencies.map((f) => [f / 2, 0.05]), 0), sampleRate, {});
    c.bass = '/data/bass.f32';
    writePlanar(join(data, 'bass.f32'), signal(2, sampleRate, 2, [[60, 0.5], [200, 0.1]], 0));
    const result = await run(page, async (c, frequencies) => {
        const t = await import('/tests/live/in-page.mjs');
        const module = await t.engineModule();
        const input = await t.fetchChannels(c.input, 2);
        const render = (speaker, events = []) => t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames,
            parameters: {}, state: { source: input, playing: true, bypassed: true, speaker }, events });
        const measured = {};
        for (const model of ['phone', 'laptop']) {
            const out = await render(model);
            // Left carries the tones at f/2 * 1, right at f/2 * 2 (signal()).
            const ins = t.toneAmplitudes(input[1], c.sampleRate, frequencies, c.sampleRate, c.frames);
            const outs = t.toneAmplitudes(out[1], c.sampleRate, frequencies, c.sampleRate, c.frames);
            measured[model] = outs.map((o, k) => 20 * Math.log10(o / ins[k]));
        }
        const off = await render('off');
        // The switches on a bass tone, whose own steps are small.
        const bass = await t.fetchChannels(c.bass, 2);
        const renderBass = (speaker, events = []) => t.renderOffline({ module, sampleRate: c.sampleRate, frames: c.frames,
            parameters: {}, state: { source: bass, playing: true, bypassed: true, speaker }, events });
        const steady = { off: await renderBass('off'), phone: await renderBass('phone'), laptop: await renderBass('laptop') };
        const switched = await renderBass('off', [
            { seconds: 0.5, message: { type: 'speaker', model: 'phone' } },
            { seconds: 1.0, message: { type: 'speaker', model: 'laptop' } },
            { seconds: 1.5, message: { type: 'speaker', model: 'off' } },
            // Back to the model it is fading from, mid-fade.
            { seconds: 1.505, message: { type: 'speaker', model: 'laptop' } }]);
        const own = Math.max(...Object.values(steady).map((x) => t.maxStep(x, 2400).step));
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

// The meter levels the worklet reports are the engine's, as the plug-in's
// meter reads them (single precision), quantum for quantum; the spectrum
// shows the tone before and its harmonics after, and after = before when
// bypassed.
export async function meterAndSpectrum({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const settings = { BOOST_ID: 80, DRIVE_ID: 80, FREQUENCY_ID: 150, LINK_ID: 0 };
    const tone = Float32Array.from({ length: sampleRate }, (_, i) => 0.4 * Math.sin((2 * Math.PI * 100 * i) / sampleRate));
    // Right at half the level, so that the meter's channels differ.
    const c = withReference('meter', [tone, tone.map((x) => x / 2)], sampleRate, settings);
    const result = await run(page, async (c) => {
        const t = await import('/tests/live/in-page.mjs');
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

// The low end after silence: a 41 Hz bass that starts after a silent
// second, read through a pause and a seek, shows its peak at 41 Hz before
// and after (Mix 0 %), and every point of every read is a number.
export async function lowEndAfterSilence({ run }, { data }) {
    const sampleRate = 48000, silentSeconds = 1;
    const bass = Float32Array.from({ length: 4 * sampleRate }, (_, i) =>
        i < silentSeconds * sampleRate ? 0 : 0.5 * Math.sin((2 * Math.PI * 41 * i) / sampleRate));
    writePlanar(join(data, 'late-bass.f32'), [bass, bass]);
    const seen = await run(page, async (sampleRate, silentSeconds) => {
        const t = await import('/tests/live/in-page.mjs');
        return t.spectrumAfterSilence({ module: await t.engineModule(), sampleRate, silentSeconds,
            channels: await t.fetchChannels('/data/late-bass.f32', 2) });
    }, sampleRate, silentSeconds);
    const notANumber = (s) => [...s.before, ...s.after].filter((v) => !Number.isFinite(v)).length;
    seen.silent.forEach((s, k) => assert(notANumber(s) === 0, `read ${k + 1} over the silence: ${notANumber(s)} points are not numbers`));
    const { frequencies, before, after } = seen.last;
    const below = frequencies.filter((f) => f < 145).length;
    assert(notANumber(seen.last) === 0, () => `after the pause and the seek into the 41 Hz bass, ${notANumber(seen.last)} points ` +
        `are not numbers (of the ${below} below 145 Hz: ${before.slice(0, below).filter((v) => !Number.isFinite(v)).length}): ` +
        'silent analyser bins (-Infinity) must count as the floor before they are interpolated or smoothed');
    for (const [what, levels] of [['before', before], ['after', after]]) {
        const peak = levels.indexOf(Math.max(...levels));
        assert(peak >= 0 && Math.abs(frequencies[peak] / 41 - 1) < 0.03,
            `the ${what} spectrum peaks at ${frequencies[peak]} Hz (${levels[peak]} dB), not at the 41 Hz bass`);
    }
    console.log(`after silence, a pause and a seek: the peak at ${frequencies[before.indexOf(Math.max(...before))].toFixed(1)} Hz, ` +
        `${Math.max(...before).toFixed(1)} dB`);
}

// LivePlayer's own state: a file at another rate makes the context again at
// that rate; play / stop / seek / loop / the end as the panel sees them,
// with no stale report saying "stopped" right after play().
export async function playerTransport({ run }, { data, withReference, renderer }) {
    const sampleRate = 44100;
    writePlanar(join(data, 'short.f32'), signal(2, sampleRate, 1.0, [[60, 0.3]]));
    const seen = await run(page, async (sampleRate) => {
        const t = await import('/tests/live/in-page.mjs');
        const module = await t.engineModule();
        return t.playerTransport({ module, sampleRate, channels: await t.fetchChannels('/data/short.f32', 2) });
    }, sampleRate);
    const show = JSON.stringify(seen);
    assert(/^Halvern's engine cannot start: /.test(seen.notEngine), `LivePlayer.create() with a module that is not the engine: ${seen.notEngine}`);
    assert(seen.rateBefore === 48000 && seen.rateAfter === 44100 && Math.abs(seen.duration - 1) < 1e-9,
        `loading a 44.1 kHz file into a 48 kHz player: ${show}`);
    assert(seen.flicker === 0, `${seen.flicker} position events said "stopped" while playing: ${show}`);
    assert(!seen.afterStops.playing && seen.afterStops.position > 0.02 && seen.afterStops.position < 0.9,
        `after five plays of 60 ms each: ${JSON.stringify(seen.afterStops)}`);
    assert(seen.seekedAt === 0.5 && seen.playingAfterSeek.playing && seen.playingAfterSeek.position >= 0.5 && seen.playingAfterSeek.position < 0.9,
        `seek(0.5) then play 100 ms: ${seen.seekedAt}, then ${JSON.stringify(seen.playingAfterSeek)}`);
    assert(/TypeError: .*radio.*off, phone, laptop/.test(seen.badModel ?? ''), `setSpeakerModel('radio'): ${seen.badModel}`);
    assert(seen.loop === true, 'setLoop(true): loop is not true');
    assert(!seen.atEnd.playing && seen.atEnd.position === 1 && seen.positionsRise, `at the end: ${JSON.stringify(seen.atEnd)}`);
}

// Through the page's session: the speaker model and A/B are playback only,
// the render's bytes stay halvern-render's; a value set on the session while
// playing reaches the live engine.
export async function sessionRender({ run }, { data, withReference, renderer }) {
    const sampleRate = 48000;
    const settings = { BOOST_ID: 70, FREQUENCY_ID: 110, POSITION_ACTIVE_ID: 1 };
    const input = join(data, 'session.wav'), rendered = join(data, 'session-render.wav');
    writeFloatWav(input, signal(2, sampleRate, 0.8, [[70, 0.5]]), sampleRate);
    const set = Object.entries(settings).flatMap(([id, value]) => ['--set', `${id}=${renderText(id, value)}`]);
    execFileSync(renderer, [input, rendered, '--bits', '32f', ...set], { stdio: ['ignore', 'ignore', 'inherit'] });
    const result = await run(page, async (settings) => {
        const { HalvernSession } = await import('/audio/session.mjs');
        const session = await HalvernSession.create({ baseUrl: new URL('/', location.href) });
        await session.openFile(await (await fetch('/data/session.wav')).arrayBuffer(), 'session.wav');
        for (const [id, value] of Object.entries(settings)) session.set(id, value);
        const want = new Uint8Array(await (await fetch('/data/session-render.wav')).arrayBuffer());
        const same = (r) => r.bytes.length === want.length && r.bytes.every((b, i) => b === want[i]);
        const plain = same(await session.render({ bits: '32f' }));
        const player = await session.startPlayer();
        await player.context.resume();
        player.play();
        player.setSpeakerModel('phone');
        player.setBypassed(true);
        player.setLoop(true);
        await new Promise((resolve) => setTimeout(resolve, 200));
        const whilePlaying = same(await session.render({ bits: '32f' }));
        const level = () => player.meterLevels()[0];
        const meterBefore = level();
        session.set('INPUT_ID', -48);
        // Until the meter falls (a busy machine plays slower), at most 10 s.
        for (const end = performance.now() + 10000; performance.now() < end && level() > meterBefore - 0.1; )
            await new Promise((resolve) => setTimeout(resolve, 50));
        const meterAfter = level();
        const snapshot = session.snapshot();
        await player.close();
        return { plain, whilePlaying, meterBefore, meterAfter, snapshot };
    }, settings);
    assert(result.plain, 'the session\'s render is not halvern-render\'s bytes');
    assert(result.whilePlaying, 'with the phone model and A/B on, the render changed: they must act on playback only');
    assert(result.snapshot.speaker === 'phone' && result.snapshot.playing, `the session's snapshot: ${JSON.stringify(result.snapshot)}`);
    assert(result.meterBefore > 0.5 && result.meterAfter < result.meterBefore - 0.1,
        `input gain set to -48 db on the session while playing: the meter went from ${result.meterBefore} to ${result.meterAfter}`);
}

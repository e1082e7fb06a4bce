// The page side of the live path's tests: runs the worklet on an
// OfflineAudioContext (deterministic) or through LivePlayer on a real-time
// AudioContext (recorded by a capture worklet), and compares and measures
// what comes out. Results go back to node as small summaries.

import { LivePlayer, createHalvernNode } from '/audio/live-player.mjs';

export async function engineModule() {
    return WebAssembly.compileStreaming(fetch('/engine/halvern-engine.wasm'));
}

// Planar float32 written by wav-files.mjs's writePlanar().
export async function fetchChannels(url, count) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
    const all = new Float32Array(await response.arrayBuffer());
    const frames = all.length / count;
    return Array.from({ length: count }, (_, c) => all.slice(c * frames, (c + 1) * frames));
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Output 0 of the worklet over `frames` frames, starting in `state` (source,
// playing, loop, bypassed, speaker); events [{seconds, message}] are posted
// to the worklet while the context is suspended at those times.
// `reports`, when given, collects the worklet's messages; `output` the
// worklet's output recorded (0 what is heard, 2 before the speaker model).
export async function renderOffline({ module, sampleRate, frames, parameters, state, events = [], reports = [], output = 0 }) {
    const context = new OfflineAudioContext({ numberOfChannels: 2, length: frames, sampleRate });
    await context.audioWorklet.addModule('/audio/halvern-worklet.js');
    const node = createHalvernNode(context, { wasmModule: module, parameters, ...state });
    const errors = [];
    node.port.onmessage = (event) => {
        reports.push(event.data);
        if (event.data.type === 'error') errors.push(event.data.message);
    };
    node.connect(context.destination, output);
    for (const { seconds, message } of events) {
        context.suspend(seconds).then(async () => {
            node.port.postMessage(message);
            // Time for the message to reach the audio thread before rendering goes on.
            await pause(20);
            context.resume();
        });
    }
    const rendered = await context.startRendering();
    // The last reports are still on their way.
    await pause(50);
    if (errors.length) throw new Error(errors.join('; '));
    return [rendered.getChannelData(0), rendered.getChannelData(1)];
}

// The live case: LivePlayer on a real-time AudioContext plays `channels`
// from the start; a capture worklet records its output. actions [{seconds,
// method, args}] are called on the player at about those times after the
// start. Gives the output from the quantum where playback started.
export async function recordLive({ module, sampleRate, channels, parameters, seconds, actions = [] }) {
    const player = await LivePlayer.create({ wasmModule: module, sampleRate, parameters });
    await player.load(channels, sampleRate);
    const context = player.context;
    await context.audioWorklet.addModule('/tests/live/capture-worklet.js');
    const capture = new AudioWorkletNode(context, 'halvern-test-capture', { numberOfInputs: 1, numberOfOutputs: 1,
        channelCount: 2, channelCountMode: 'explicit' });
    const quanta = [];
    capture.port.onmessage = (event) => quanta.push(event.data);
    player.node.connect(capture, 0);
    capture.connect(context.destination);
    const started = new Promise((resolve) => player.addEventListener('started', (e) => resolve(e.detail.frame), { once: true }));
    await context.resume();
    player.play();
    const startFrame = await started;
    const t0 = performance.now();
    for (const { seconds: at, method, args = [] } of actions) {
        await pause(Math.max(0, at * 1000 - (performance.now() - t0)));
        player[method](...args);
    }
    // Until the recording holds it all (a busy machine renders slower than
    // real time), at most a minute.
    const frames = Math.round(seconds * sampleRate);
    for (const end = performance.now() + 60000; performance.now() < end; ) {
        const last = quanta.at(-1);
        if (last && last.frame + 128 >= startFrame + frames) break;
        await pause(50);
    }
    capture.port.postMessage('stop');
    const meter = player.meterLevels();
    await player.close();

    const out = [new Float32Array(frames), new Float32Array(frames)];
    let gaps = 0, expect = null;
    for (const q of quanta) {
        if (expect !== null && q.frame !== expect) ++gaps;
        expect = q.frame + 128;
        q.channels.forEach((data, c) => {
            const at = q.frame - startFrame;
            for (let i = 0; i < data.length; ++i) if (at + i >= 0 && at + i < frames && c < 2) out[c][at + i] = data[i];
        });
    }
    return { out, startFrame, gaps, meter };
}

// The first difference between got[c][offset + i] and want[c][i] (bit for
// bit, i in [from, to)), and how many samples differ.
export function compareExact(got, want, { offset = 0, from = 0, to = want[0].length } = {}) {
    let first = null, count = 0;
    for (let c = 0; c < want.length; ++c)
        for (let i = from; i < to; ++i) {
            const g = got[c][offset + i], w = want[c][i];
            if (!Object.is(g, w)) {
                ++count;
                if (!first || i < first.frame) first = { channel: c, frame: i, got: g, want: w };
            }
        }
    return { count, first, compared: want.length * (to - from) };
}

// The largest |x[i] - x[i-1]| over channels, for i in [from, to).
export function maxStep(channels, from = 1, to = channels[0].length) {
    let top = 0, at = -1;
    for (const x of channels)
        for (let i = Math.max(1, from); i < to; ++i) {
            const d = Math.abs(x[i] - x[i - 1]);
            if (d > top) {
                top = d;
                at = i;
            }
        }
    return { step: top, frame: at };
}

// Amplitudes of the given frequencies in x[from, to) by a least-squares fit
// of a sine and a cosine per frequency (normal equations, double).
export function toneAmplitudes(x, sampleRate, frequencies, from, to) {
    const k = 2 * frequencies.length;
    const basis = (i, j) => {
        const w = (2 * Math.PI * frequencies[j >> 1] * i) / sampleRate;
        return j & 1 ? Math.cos(w) : Math.sin(w);
    };
    const a = Array.from({ length: k }, () => new Float64Array(k + 1));
    const row = new Float64Array(k);
    for (let i = from; i < to; ++i) {
        for (let j = 0; j < k; ++j) row[j] = basis(i, j);
        for (let r = 0; r < k; ++r) {
            for (let c = 0; c < k; ++c) a[r][c] += row[r] * row[c];
            a[r][k] += row[r] * x[i];
        }
    }
    for (let p = 0; p < k; ++p) {
        let best = p;
        for (let r = p + 1; r < k; ++r) if (Math.abs(a[r][p]) > Math.abs(a[best][p])) best = r;
        [a[p], a[best]] = [a[best], a[p]];
        for (let r = 0; r < k; ++r) {
            if (r === p) continue;
            const f = a[r][p] / a[p][p];
            for (let c = p; c <= k; ++c) a[r][c] -= f * a[p][c];
        }
    }
    const solution = a.map((r, i) => r[k] / r[i]);
    return frequencies.map((_, j) => Math.hypot(solution[2 * j], solution[2 * j + 1]));
}

// RMS of x[from, to).
export function rms(x, from, to) {
    let sum = 0;
    for (let i = from; i < to; ++i) sum += x[i] * x[i];
    return Math.sqrt(sum / (to - from));
}

// The engine alone, driven here in quanta of 128 from its defaults with
// `parameters`: the meter levels after each quantum, in single precision.
export async function meterReplay(module, sampleRate, parameters, channels) {
    const { loadEngine } = await import('/engine/halvern-engine.mjs');
    const engine = (await loadEngine(module)).create();
    for (const [id, value] of Object.entries(parameters)) engine.setParameterById(id, value);
    engine.prepare(sampleRate, 128);
    const levels = [];
    for (let at = 0; at + 128 <= channels[0].length; at += 128) {
        engine.left.set(channels[0].subarray(at, at + 128));
        engine.right.set(channels[1].subarray(at, at + 128));
        engine.process(128, true);
        levels.push([Math.fround(engine.meterLevel(0)), Math.fround(engine.meterLevel(1))]);
    }
    engine.destroy();
    return levels;
}

// LivePlayer on a real-time context plays `channels` with `parameters`;
// after `seconds` its spectrum() is read, bypassed and not.
export async function spectrumLive({ module, sampleRate, channels, parameters, seconds }) {
    const player = await LivePlayer.create({ wasmModule: module, sampleRate, parameters });
    await player.load(channels, sampleRate);
    player.setLoop(true);
    await player.context.resume();
    player.play();
    await pause(seconds * 1000);
    const processed = player.spectrum();
    const meter = player.meterLevels();
    player.setBypassed(true);
    await pause(seconds * 1000);
    const bypassed = player.spectrum();
    await player.close();
    const plain = (s) => ({ frequencies: Array.from(s.frequencies), before: Array.from(s.before), after: Array.from(s.after) });
    return { processed: plain(processed), bypassed: plain(bypassed), meter };
}

// LivePlayer's transport as the panel uses it, on a real-time context made
// at 48 kHz for a file at `sampleRate`: what it reports along the way.
export async function playerTransport({ module, sampleRate, channels }) {
    const seen = {};
    // A module that is not the engine (an empty one): create() must fail, and say so.
    try {
        await LivePlayer.create({ wasmModule: new WebAssembly.Module(Uint8Array.of(0, 97, 115, 109, 1, 0, 0, 0)), sampleRate });
        seen.notEngine = 'created';
    } catch (error) {
        seen.notEngine = error.message;
    }
    const player = await LivePlayer.create({ wasmModule: module, sampleRate: 48000, parameters: {} });
    seen.rateBefore = player.sampleRate;
    await player.load(channels, sampleRate);
    Object.assign(seen, { rateAfter: player.sampleRate, duration: player.duration });
    const positions = [];
    let flicker = 0;
    player.addEventListener('position', () => {
        positions.push(player.position);
        if (seen.expectPlaying && !player.playing) ++flicker;
    });
    const ended = new Promise((resolve) => player.addEventListener('ended', resolve, { once: true }));
    for (let k = 0; k < 5; ++k) {
        // Each play starts from a pause, so that stale reports could say "stopped".
        seen.expectPlaying = true;
        player.play();
        await pause(60);
        seen.expectPlaying = false;
        player.stop();
        await pause(30);
    }
    seen.flicker = flicker;
    seen.afterStops = { playing: player.playing, position: player.position };
    player.seek(0.5);
    seen.seekedAt = player.position;
    player.play();
    await pause(100);
    seen.playingAfterSeek = { playing: player.playing, position: player.position };
    try {
        player.setSpeakerModel('radio');
    } catch (error) {
        seen.badModel = `${error.name}: ${error.message}`;
    }
    player.setLoop(true);
    seen.loop = player.loop;
    player.setLoop(false);
    await ended;
    seen.atEnd = { playing: player.playing, position: player.position };
    seen.positionsRise = positions.length > 10;
    await player.close();
    return seen;
}

// The spectrum read through a silent start, a pause and a seek: a file of
// `silentSeconds` of silence and then a tone plays from its start (the
// spectrum read a few times over the silence), stops, is sought into the
// tone and plays again; gives the reads during the silence and the last.
export async function spectrumAfterSilence({ module, sampleRate, channels, silentSeconds }) {
    const player = await LivePlayer.create({ wasmModule: module, sampleRate, parameters: {} });
    await player.load(channels, sampleRate);
    await player.context.resume();
    player.play();
    const plain = (s) => ({ frequencies: Array.from(s.frequencies), before: Array.from(s.before), after: Array.from(s.after) });
    const silent = [];
    for (let k = 0; k < 4; ++k) {
        await pause((silentSeconds * 1000) / 6);
        silent.push(plain(player.spectrum()));
    }
    player.stop();
    await pause(100);
    player.seek(silentSeconds + 1);
    player.play();
    let last = null;
    for (let k = 0; k < 8; ++k) {
        await pause(100);
        last = plain(player.spectrum());
    }
    await player.close();
    return { silent, last };
}

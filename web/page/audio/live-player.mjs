// The live path: one AudioContext at the file's sample rate and the
// AudioWorklet "halvern-live" (halvern-worklet.js) that plays the file
// through the engine. Play / stop / seek / loop with 'position' events (and
// 'ended' when the end stops playback), A/B in time with the latency, the
// speaker models, the meter and the before/after spectrum. 'started'
// {detail: {frame, position}} gives the context frame where playback began.
//
// Switches are crossfades inside the worklet (20 ms, gains summing to 1,
// both sides running), so none of them clicks: A/B between the processed
// output and the input delayed by the latency; the speaker model between
// the filtered outputs; a latency change between the old and the new delay.

import { Spectrum } from './low-end-analyser.mjs';
import { speakerModelNames } from './speaker-model.mjs';

const defaultWorkletUrl = new URL('./halvern-worklet.js', import.meta.url).href;

// {id: plain} from an object, a Map or rows [{id, value | defaultValue}].
function parameterValues(parameters) {
    if (!parameters) return {};
    if (parameters instanceof Map) return Object.fromEntries(parameters);
    if (Array.isArray(parameters))
        return Object.fromEntries(parameters.map((p) => [p.id, p.value !== undefined ? p.value : p.defaultValue]));
    return { ...parameters };
}

// The worklet node on a context whose audioWorklet has halvern-worklet.js
// (LivePlayer, and tests that render it on an OfflineAudioContext). `state`
// may give source (Float32Array[]), playing, loop, bypassed, speaker,
// position (frame), match ({wet, dry}), which the node starts with.
export function createHalvernNode(context, { wasmModule, parameters, ...state }) {
    return new AudioWorkletNode(context, 'halvern-live', {
        numberOfInputs: 0,
        numberOfOutputs: 3,
        outputChannelCount: [2, 2, 2],
        processorOptions: { wasmModule, parameters: parameterValues(parameters), ...state },
    });
}

function newContext(sampleRate) {
    try {
        return new AudioContext({ sampleRate });
    } catch (error) {
        throw new Error(`This browser cannot play audio at ${sampleRate} Hz: ${error.message}`);
    }
}

export class LivePlayer extends EventTarget {
    // wasmModule: a compiled WebAssembly.Module of halvern-engine.wasm (or
    // its bytes). sampleRate: the file's. parameters: the values to start
    // with. context: an AudioContext to use instead of a new one (the
    // caller then owns it).
    static async create({ wasmModule, workletUrl = defaultWorkletUrl, sampleRate, parameters, context } = {}) {
        if (typeof AudioWorkletNode === 'undefined') throw new Error('This browser has no AudioWorklet: live playback needs it');
        const module = wasmModule instanceof WebAssembly.Module ? wasmModule : await WebAssembly.compile(wasmModule);
        const player = new LivePlayer(module, workletUrl, parameterValues(parameters), !context);
        await player.start(context || newContext(sampleRate), null);
        return player;
    }

    constructor(module, workletUrl, values, ownsContext) {
        super();
        this.module = module;
        this.workletUrl = workletUrl;
        this.values = values;
        this.ownsContext = ownsContext;
        this.channels = null;
        this.frames = 0;
        this.state = { position: 0, playing: false, latency: 0, meterLeft: 0, meterRight: 0 };
        this.loopOn = false;
        this.bypassOn = false;
        this.speaker = 'off';
        this.match = { wet: 1, dry: 1 };
        // The engine's output peaks from the worklet's reports: the largest
        // over about the last second, and the samples beyond full scale
        // since the count was last reset.
        this.peaks = [];
        this.clipCount = 0;
        this.closed = false;
        this.seq = 0;
    }

    // The node on `context`, once its processor runs the engine; on failure
    // the context (when owned) is closed and the error thrown.
    async start(context, channels) {
        this.context = context;
        try {
            await context.audioWorklet.addModule(this.workletUrl);
            this.node = createHalvernNode(context, { wasmModule: this.module, parameters: this.values,
                source: channels || undefined, loop: this.loopOn, bypassed: this.bypassOn, speaker: this.speaker, match: this.match,
                seq: this.seq });
            // The processor is made even while the context is suspended.
            await new Promise((resolve, reject) => {
                this.node.port.onmessage = ({ data }) => (data.type === 'error' ? reject(new Error(data.message)) : resolve());
            });
        } catch (error) {
            if (this.ownsContext) await context.close().catch(() => {});
            throw error;
        }
        this.node.port.onmessage = (event) => this.receive(event.data);
        this.node.onprocessorerror = () => this.dispatchEvent(new CustomEvent('error', { detail: { message: 'the audio engine stopped' } }));
        this.node.connect(context.destination, 0);
        this.spectrumReader = new Spectrum(context, this.node, 1, this.node, 2);
    }

    receive(m) {
        if (m.type === 'state') {
            const wasPlaying = this.state.playing;
            // A report from before the latest message keeps what that
            // message set (play, stop, seek, load) until the worklet has it.
            this.state = m.seq >= this.seq ? m : { ...m, position: this.state.position, playing: this.state.playing };
            this.notePeak(m.peak ?? 0, m.clips ?? 0);
            if (m.playing || wasPlaying) this.dispatchEvent(new Event('position'));
        } else if (m.type === 'started') {
            this.dispatchEvent(new CustomEvent('started', { detail: { frame: m.frame, position: m.position } }));
        } else if (m.type === 'ended') {
            this.state = { ...this.state, playing: false, position: this.frames };
            this.dispatchEvent(new Event('position'));
            this.dispatchEvent(new Event('ended'));
        } else if (m.type === 'error') {
            this.dispatchEvent(new CustomEvent('error', { detail: { message: m.message } }));
        }
    }

    post(message, transfer = []) {
        if (!this.closed) this.node.port.postMessage({ ...message, seq: ++this.seq }, transfer);
    }

    // The file for the worklet: samples in SharedArrayBuffers are shared
    // with it as they are; others are copied here and the copy transferred
    // (a message's structured clone would hold the file twice while it is
    // on its way).
    postLoad(channels) {
        if (channels.every((c) => typeof SharedArrayBuffer === 'function' && c.buffer instanceof SharedArrayBuffer)) {
            this.post({ type: 'load', channels });
            return;
        }
        const copy = channels.map((c) => c.slice());
        this.post({ type: 'load', channels: copy }, copy.map((c) => c.buffer));
    }

    // The file's channels (one or two Float32Arrays). At another sample rate
    // than the context's, the context is made again at that rate (the
    // returned promise settles when it runs).
    async load(channels, sampleRate = this.context.sampleRate) {
        if (!channels || channels.length < 1 || channels.length > 2) throw new Error('Halvern plays mono or stereo');
        this.channels = channels;
        this.frames = channels[0].length;
        this.state = { ...this.state, position: 0, playing: false };
        if (sampleRate === this.context.sampleRate) {
            this.postLoad(channels);
            return;
        }
        if (!this.ownsContext) throw new Error(`the audio context runs at ${this.context.sampleRate} Hz, not ${sampleRate} Hz`);
        // The old context goes silent (its output faded) before it closes.
        this.post({ type: 'mute' });
        await new Promise((resolve) => setTimeout(resolve, 30));
        await this.teardown();
        await this.start(newContext(sampleRate), null);
        this.postLoad(channels);
    }

    notePeak(peak, clips) {
        const now = performance.now();
        this.peaks.push([now, peak]);
        while (this.peaks.length && this.peaks[0][0] < now - 1000) this.peaks.shift();
        this.clipCount += clips;
    }

    // The largest magnitude of the engine's output (what the render writes,
    // before A/B, the level match and the speaker model) over about the last
    // second: 1 is full scale.
    outputPeak() {
        return this.peaks.reduce((top, [, p]) => Math.max(top, p), 0);
    }

    resetClipCount() {
        this.clipCount = 0;
    }

    // The level match's gains on the engine's output (wet) and the delayed
    // input (dry), playback only; they glide over 20 ms.
    setLevelMatch({ wet = 1, dry = 1 } = {}) {
        this.match = { wet, dry };
        this.post({ type: 'match', wet, dry });
    }

    setParameter(id, plain) {
        this.values[id] = plain;
        this.post({ type: 'param', id, value: plain });
    }

    play() {
        if (this.context.state === 'suspended') this.context.resume();
        if (this.frames === 0) return;
        if (this.state.position >= this.frames) this.state = { ...this.state, position: 0 };
        this.state = { ...this.state, playing: true };
        this.post({ type: 'play' });
    }

    stop() {
        this.state = { ...this.state, playing: false };
        this.post({ type: 'stop' });
    }

    seek(seconds) {
        const frame = Math.min(Math.max(0, Math.round(seconds * this.context.sampleRate)), this.frames);
        this.state = { ...this.state, position: frame };
        this.post({ type: 'seek', frame });
    }

    setLoop(on) {
        this.loopOn = !!on;
        this.post({ type: 'loop', on: this.loopOn });
    }

    setBypassed(on) {
        this.bypassOn = !!on;
        this.post({ type: 'bypass', on: this.bypassOn });
    }

    setSpeakerModel(model) {
        if (!speakerModelNames.includes(model))
            throw new TypeError(`speaker model "${model}": use one of ${speakerModelNames.join(', ')}`);
        this.speaker = model;
        this.post({ type: 'speaker', model });
    }

    // Seconds of the file read into the engine now.
    get position() {
        return this.state.position / this.context.sampleRate;
    }

    get duration() {
        return this.frames / this.context.sampleRate;
    }

    get playing() {
        return this.state.playing;
    }

    get loop() {
        return this.loopOn;
    }

    get bypassed() {
        return this.bypassOn;
    }

    get speakerModel() {
        return this.speaker;
    }

    // The engine's latency in samples (50 ms while position is active).
    get latency() {
        return this.state.latency;
    }

    get sampleRate() {
        return this.context.sampleRate;
    }

    // As the plug-in's meter reads them: the followers' values in single
    // precision, 0 ... 1.
    meterLevels() {
        return [Math.fround(this.state.meterLeft), Math.fround(this.state.meterRight)];
    }

    spectrum() {
        return this.spectrumReader.read();
    }

    teardown() {
        this.node.port.postMessage({ type: 'close' });
        this.node.port.onmessage = null;
        this.node.disconnect();
        this.spectrumReader.disconnect();
        const context = this.context;
        return this.ownsContext ? context.close() : Promise.resolve();
    }

    async close() {
        if (this.closed) return;
        this.closed = true;
        await this.teardown();
    }
}

// The live path's AudioWorkletProcessor "halvern-live": plays the file from
// its own memory, runs the engine's WebAssembly module on every render
// quantum, switches A/B and the speaker model with short crossfades, and
// reports position, latency and meter levels to its LivePlayer.
//
// Outputs (two channels each): 0 what is heard; 1 the engine's input
// delayed by the latency (the "before" spectrum, in time with 2); 2 the
// output after the A/B switch and before the speaker model ("after").
//
// processorOptions: { wasmModule (a compiled WebAssembly.Module), parameters
// ({id: plain}), and optionally source (Float32Array[]), playing, loop,
// bypassed, speaker, position (frame), match ({wet, dry}) to start in that
// state, seq }.
//
// Port messages in: {type: 'param', id, value} | 'load' {channels} | 'play' |
// 'stop' | 'seek' {frame} | 'loop' {on} | 'bypass' {on} | 'speaker' {model}
// | 'match' {wet, dry} (the level match's gains, LevelMatchGains) | 'mute' (fades the output out for good, before a close) | 'close', each
// with a sequence number seq. Out: 'state' {seq (of the
// last message received), frame, position, playing, latency, meterLeft,
// meterRight, peak (the engine's largest output sample, as the render would
// write it, since the last report), clips (how many of those samples lay
// beyond full scale)} about every 10 ms, 'started' {frame, position} at the quantum
// (context frame) where playback starts, 'ended' when the end stops playback,
// 'ready' once constructed, or 'error' {message} when the engine cannot start.
//
// Nothing is allocated per quantum but the reports. Parameter values go to
// the engine's queue when their message arrives, between quanta; the engine
// applies them at its next block and glides as the plug-in does.

import { BypassDelay } from './live-bypass-delay.mjs';
import { LiveEngine } from './live-engine.mjs';
import { FadeRamp } from './live-ramp.mjs';
import { LevelMatchGains } from './live-level-match.mjs';
import { SpeakerFilter, speakerCorners, speakerModelNames } from './speaker-model.mjs';
import { Transport } from './live-transport.mjs';

const quantum = 128;
const crossfadeSeconds = 0.02; // A/B, speaker model, latency change
const transportFadeSeconds = 0.005; // start, stop and seek away from the file's start
const reportSeconds = 0.01;

class HalvernLiveProcessor extends AudioWorkletProcessor {
    constructor(options) {
        super();
        const o = options.processorOptions || {};
        this.closed = false;
        try {
            this.engine = new LiveEngine(o.wasmModule, o.parameters || {}, sampleRate, quantum);
        } catch (error) {
            this.closed = true;
            this.port.postMessage({ type: 'error', message: `Halvern's engine cannot start: ${error.message}` });
            return;
        }

        const fade = (seconds) => Math.round(seconds * sampleRate);
        this.transport = new Transport(fade(transportFadeSeconds));
        this.bypass = new BypassDelay(2, Math.ceil(0.05 * sampleRate), quantum, fade(crossfadeSeconds));
        this.ab = new FadeRamp(fade(crossfadeSeconds), 0); // 0 processed, 1 bypassed
        this.match = new LevelMatchGains(fade(crossfadeSeconds), quantum, o.match?.wet ?? 1, o.match?.dry ?? 1);
        this.peak = 0;
        this.clips = 0;
        this.speakerFilters = [null, ...['phone', 'laptop'].map((m) => new SpeakerFilter(sampleRate, speakerCorners[m]))];
        this.speaker = 0; // index in speakerModelNames
        this.speakerPrevious = 0;
        this.speakerFade = new FadeRamp(fade(crossfadeSeconds), 1); // from previous (0) to current (1)

        const f64 = () => [new Float64Array(quantum), new Float64Array(quantum)];
        this.dry = [new Float32Array(quantum), new Float32Array(quantum)];
        this.mix = f64();
        this.filtered = [null, f64(), f64()];
        this.stereo = true;
        this.meter = new Float64Array(2);
        this.latency = 0;
        this.reportEvery = Math.max(1, Math.round((reportSeconds * sampleRate) / quantum));
        this.quanta = 0;
        this.wasPlaying = false;
        this.seq = o.seq || 0; // of the last message received, echoed in the reports

        this.pendingLoad = null;
        this.outFade = new FadeRamp(fade(transportFadeSeconds), 1);
        if (o.source) this.transport.setSource(o.source);
        if (o.loop) this.transport.loop = true;
        if (o.position) this.transport.seek(o.position);
        if (o.bypassed) this.ab.jumpTo(1);
        if (o.speaker) this.setSpeaker(o.speaker, true);
        if (o.playing) this.transport.play();
        this.port.onmessage = (event) => this.receive(event.data);
        this.port.postMessage({ type: 'ready' });
    }

    // A new file starts afresh, as the render does: the output fades out
    // (the old file and its tail), then a new engine takes over, the
    // delay and the speaker filters are cleared and the file goes in; play
    // and seek until then are for it.
    load(channels) {
        this.pendingLoad = { channels, frame: 0, play: false };
        this.outFade.setTarget(0);
    }

    applyLoad() {
        const { channels, frame, play } = this.pendingLoad;
        this.pendingLoad = null;
        try {
            this.engine.renew();
        } catch (error) {
            this.closed = true;
            this.port.postMessage({ type: 'error', message: `Halvern's engine cannot start again: ${error.message}` });
            return;
        }
        this.bypass.reset();
        for (const f of this.speakerFilters) f?.reset();
        this.transport.setSource(channels);
        this.transport.seek(frame);
        if (play) this.transport.play();
        // The engine is silent now: nothing to fade in.
        this.outFade.jumpTo(1);
    }

    setSpeaker(model, immediately = false) {
        const index = speakerModelNames.indexOf(model);
        if (index < 0 || index === this.speaker) return;
        const fade = this.speakerFade;
        if (fade.moving && index === this.speakerPrevious && !immediately) {
            // Back to the model it is fading from: the same fade, reversed.
            this.speakerPrevious = this.speaker;
            this.speaker = index;
            fade.jumpTo(1 - fade.value);
            fade.setTarget(1);
            return;
        }
        // Otherwise from the model heard most now.
        const previous = fade.value >= 0.5 ? this.speaker : this.speakerPrevious;
        // A model that was not playing starts from rest.
        if (index !== previous && index !== 0) this.speakerFilters[index].reset();
        this.speakerPrevious = previous;
        this.speaker = index;
        fade.jumpTo(immediately ? 1 : 0);
        fade.setTarget(1);
    }

    receive(m) {
        if (m.seq !== undefined) this.seq = m.seq;
        switch (m.type) {
            case 'param': this.engine.setParameter(m.id, m.value); break;
            case 'load': this.load(m.channels); break;
            case 'play': this.pendingLoad ? (this.pendingLoad.play = true) : this.transport.play(); break;
            case 'stop': this.pendingLoad ? (this.pendingLoad.play = false) : this.transport.stop(); break;
            case 'seek': this.pendingLoad ? (this.pendingLoad.frame = m.frame) : this.transport.seek(m.frame); break;
            case 'loop': this.transport.loop = !!m.on; break;
            case 'bypass': this.ab.setTarget(m.on ? 1 : 0); break;
            case 'speaker': this.setSpeaker(m.model); break;
            case 'match': this.match.set(m.wet, m.dry); break;
            case 'mute': this.outFade.setTarget(0); break;
            case 'close': this.close(); break;
            default: break;
        }
    }

    close() {
        if (this.closed) return;
        this.closed = true;
        this.engine.destroy();
    }

    process(inputs, outputs) {
        if (this.closed) return false;
        if (this.pendingLoad && !this.outFade.moving) this.applyLoad();
        const n = Math.min(quantum, outputs[0][0].length);
        // The source in play (a new one takes over after the old fades out).
        this.stereo = this.transport.channels.length !== 1;
        const channels = this.stereo ? 2 : 1;
        const engine = this.engine, buffers = engine.buffers;

        const t = this.transport;
        if (t.playing && !this.wasPlaying) this.port.postMessage({ type: 'started', frame: currentFrame, position: t.frame });
        t.read(buffers, n);
        this.wasPlaying = t.playing;
        for (let c = 0; c < channels; ++c) this.bypass.push(c, buffers[c], n);
        engine.process(n, this.stereo);
        this.measurePeak(buffers, channels, n);
        this.latency = engine.latency();
        this.bypass.readAndAdvance(this.latency, this.dry, channels, n);

        this.switchAB(buffers, channels, n);
        this.playSpeaker(outputs[0], channels, n);
        if (this.outFade.moving || this.outFade.value !== 1) fadeOut(outputs[0], this.outFade, n);
        copyOut(outputs[1], this.dry, channels, n);
        copyOut(outputs[2], this.mix, channels, n);

        this.meter[0] = engine.meterLevel(0);
        this.meter[1] = engine.meterLevel(1);
        this.report();
        return true;
    }

    // The engine's output as the render writes it: its largest magnitude and
    // the samples beyond full scale (a NaN counts as a clip).
    measurePeak(buffers, channels, n) {
        let peak = this.peak, clips = this.clips;
        for (let c = 0; c < channels; ++c) {
            const b = buffers[c];
            for (let i = 0; i < n; ++i) {
                const a = Math.abs(b[i]);
                if (a > peak) peak = a;
                if (!(a <= 1)) ++clips;
            }
        }
        this.peak = peak;
        this.clips = clips;
    }

    // mix = processed or bypassed, crossfaded with gains that sum to 1 (the
    // two are in time, so the sum keeps the level), each scaled by the
    // level match's gain.
    switchAB(wet, channels, n) {
        if (!this.match.unity) {
            this.switchMatched(wet, channels, n);
            return;
        }
        const ab = this.ab;
        if (!ab.moving) {
            const from = ab.value === 0 ? wet : this.dry;
            for (let c = 0; c < channels; ++c) {
                const src = from[c], out = this.mix[c];
                for (let i = 0; i < n; ++i) out[i] = src[i];
            }
            return;
        }
        const start = ab.value, target = ab.target;
        for (let c = 0; c < channels; ++c) {
            const w = wet[c], d = this.dry[c], out = this.mix[c];
            ab.jumpTo(start);
            ab.setTarget(target);
            for (let i = 0; i < n; ++i) {
                const g = ab.next();
                out[i] = (1 - g) * w[i] + g * d[i];
            }
        }
    }

    switchMatched(wet, channels, n) {
        const ab = this.ab, match = this.match;
        match.advance(n);
        const start = ab.value, target = ab.target, gw = match.wet, gd = match.dry;
        for (let c = 0; c < channels; ++c) {
            const w = wet[c], d = this.dry[c], out = this.mix[c];
            ab.jumpTo(start);
            ab.setTarget(target);
            for (let i = 0; i < n; ++i) {
                const g = ab.next();
                out[i] = (1 - g) * w[i] * gw[i] + g * d[i] * gd[i];
            }
        }
    }

    // Only the models heard (the current one, and the one it fades from) run.
    playSpeaker(out, channels, n) {
        this.runSpeaker(this.speaker, channels, n);
        if (this.speakerFade.moving && this.speakerPrevious !== this.speaker) this.runSpeaker(this.speakerPrevious, channels, n);
        const fade = this.speakerFade;
        if (!fade.moving) {
            copyOut(out, this.speakerOutput(this.speaker), channels, n);
            return;
        }
        const start = fade.value, to = this.speakerOutput(this.speaker), from = this.speakerOutput(this.speakerPrevious);
        for (let c = 0; c < channels; ++c) {
            fade.jumpTo(start);
            fade.setTarget(1);
            const o = out[c] || out[0], t = to[c], f = from[c];
            for (let i = 0; i < n; ++i) {
                const g = fade.next();
                o[i] = g * t[i] + (1 - g) * f[i];
            }
        }
        if (channels === 1 && out.length > 1) for (let i = 0; i < n; ++i) out[1][i] = out[0][i];
    }

    runSpeaker(index, channels, n) {
        if (index === 0) return;
        for (let c = 0; c < channels; ++c) this.speakerFilters[index].process(c, this.mix[c], this.filtered[index][c], n);
    }

    speakerOutput(index) {
        return index === 0 ? this.mix : this.filtered[index];
    }

    report() {
        const t = this.transport;
        if (t.ended) {
            t.ended = false;
            this.port.postMessage({ type: 'ended', frame: currentFrame });
        }
        if (++this.quanta < this.reportEvery) return;
        this.quanta = 0;
        const next = this.pendingLoad;
        this.port.postMessage({ type: 'state', seq: this.seq, frame: currentFrame, position: next ? next.frame : t.position,
            playing: next ? next.play : t.playing && !t.stopping,
            latency: this.latency, meterLeft: this.meter[0], meterRight: this.meter[1], peak: this.peak, clips: this.clips });
        this.peak = 0;
        this.clips = 0;
    }
}

// Multiplies an output by the fade's next n gains.
function fadeOut(out, fade, n) {
    const start = fade.value, target = fade.target;
    for (let c = 0; c < out.length; ++c) {
        const channel = out[c];
        fade.jumpTo(start);
        fade.setTarget(target);
        for (let i = 0; i < n; ++i) channel[i] *= fade.next();
    }
}

// Copies the first `channels` source channels to an output; a mono source
// plays on both sides.
function copyOut(out, from, channels, n) {
    for (let c = 0; c < out.length; ++c) {
        const src = from[Math.min(c, channels - 1)], dst = out[c];
        for (let i = 0; i < n; ++i) dst[i] = src[i];
    }
}

registerProcessor('halvern-live', HalvernLiveProcessor);

// The live path's source: the file's samples read from the AudioWorklet
// itself, so that every frame position, the loop's wrap and the A/B timing
// are exact. A loop joins the last frame to the first with nothing between.
// Starting anywhere but the file's start, stopping and seeking fade the
// engine's input in or out over a few milliseconds (the cut would click);
// the engine keeps running, so its tail (latency, filters) plays out.
// Starting at frame 0 is exact: the file's own start, as the render has it.
// No allocation once a source is set.

import { FadeRamp } from './live-ramp.mjs';

export class Transport {
    constructor(fadeSamples) {
        this.gain = new FadeRamp(fadeSamples, 0);
        this.channels = [];
        this.frames = 0;
        this.frame = 0;
        this.playing = false; // reading the source (also while fading out)
        this.stopping = false;
        this.pendingSeek = -1;
        this.loop = false;
        this.ended = false; // set when the end stops playback; the owner clears it
    }

    // The frame to report: a seek still fading out is where playback goes.
    get position() {
        return this.pendingSeek >= 0 ? this.pendingSeek : this.frame;
    }

    setSource(channels) {
        this.channels = channels;
        this.frames = channels.length > 0 ? channels[0].length : 0;
        this.frame = 0;
        this.playing = false;
        this.stopping = false;
        this.pendingSeek = -1;
        this.gain.jumpTo(0);
    }

    play() {
        if (this.frames === 0) return;
        if (this.playing && !this.stopping) return;
        if (!this.playing) {
            if (this.frame >= this.frames) this.frame = 0;
            if (this.frame === 0) this.gain.jumpTo(1);
            else this.gain.jumpTo(0);
        }
        this.playing = true;
        this.stopping = false;
        this.gain.setTarget(1);
    }

    stop() {
        if (!this.playing) return;
        this.stopping = true;
        this.pendingSeek = -1;
        this.gain.setTarget(0);
    }

    seek(frame) {
        frame = Math.min(Math.max(0, Math.round(frame)), this.frames);
        if (this.playing && !this.stopping) {
            this.pendingSeek = frame;
            this.gain.setTarget(0);
        } else {
            this.frame = frame;
        }
    }

    // Fills `outputs` (one array per source channel) with the next n input
    // samples, silence where nothing plays.
    read(outputs, n) {
        const source = this.channels, count = source.length;
        let i = 0;
        while (i < n && this.playing) {
            if (!this.gain.moving && this.gain.value === 1) {
                // At rest: the samples as they are, up to the block's or the file's end.
                const run = Math.min(n - i, this.frames - this.frame), from = this.frame - i;
                for (let c = 0; c < count; ++c) {
                    const src = source[c], dst = outputs[c];
                    for (let k = i; k < i + run; ++k) dst[k] = src[from + k];
                }
                i += run;
                this.frame += run;
                if (this.frame >= this.frames) {
                    if (this.pendingSeek >= 0) this.faded();
                    else if (this.loop) this.frame = 0;
                    else this.finish(true);
                }
                continue;
            }
            const g = this.gain.moving ? this.gain.next() : this.gain.value;
            for (let c = 0; c < count; ++c) outputs[c][i] = this.channels[c][this.frame] * g;
            ++i;
            if (++this.frame >= this.frames) {
                if (this.pendingSeek >= 0) this.faded();
                else if (this.loop) this.frame = 0;
                else this.finish(true);
            }
            if (g === 0 && !this.gain.moving && this.playing) this.faded();
        }
        for (let c = 0; c < outputs.length; ++c) outputs[c].fill(0, c < count ? i : 0, n);
    }

    // The gain reached 0: a stop ends here, a seek jumps and fades in.
    faded() {
        if (this.pendingSeek >= 0) {
            this.frame = this.pendingSeek;
            this.pendingSeek = -1;
            if (this.frame >= this.frames) this.finish(false);
            else this.gain.setTarget(1);
        } else if (this.stopping) {
            this.finish(false);
        }
    }

    finish(atEnd) {
        if (atEnd) this.frame = this.frames;
        this.playing = false;
        this.stopping = false;
        this.pendingSeek = -1;
        this.gain.jumpTo(0);
        this.ended = this.ended || atEnd;
    }
}

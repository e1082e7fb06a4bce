// The bypassed side of the live A/B switch: the input delayed by the
// engine's latency, exact copies of the input samples, like the engine's own
// in-time bypass. It runs beside the engine (the engine keeps processing), so
// that A/B crossfades between two running signals. When the latency changes
// (position active switched while playing) it crossfades from the old delay
// to the new one instead of jumping. No allocation after construction.

import { FadeRamp } from './live-ramp.mjs';

export class BypassDelay {
    // maxLatency: the largest latency the engine can report at this rate.
    constructor(channels, maxLatency, maxBlock, fadeSamples) {
        let size = 1;
        while (size < maxLatency + maxBlock + 1) size *= 2;
        this.mask = size - 1;
        this.history = Array.from({ length: channels }, () => new Float32Array(size));
        this.write = 0;
        this.latency = 0;
        this.previousLatency = 0;
        this.maxLatency = maxLatency;
        this.fade = new FadeRamp(fadeSamples, 1);
    }

    // Silence before, as at construction (a new file starts afresh).
    reset() {
        for (const h of this.history) h.fill(0);
        this.fade.jumpTo(1);
    }

    // Records a block of the input (before the engine overwrites it).
    push(channel, input, n) {
        const h = this.history[channel], m = this.mask;
        for (let i = 0; i < n; ++i) h[(this.write + i) & m] = input[i];
    }

    // After push() of every channel: the block's samples delayed by
    // `latency`, into the outputs; then moves on by n.
    readAndAdvance(latency, outputs, channels, n) {
        latency = Math.min(Math.max(0, latency | 0), this.maxLatency);
        if (latency !== this.latency) {
            if (this.fade.moving && latency === this.previousLatency) {
                // Back to the delay it is fading from: the same fade, reversed.
                this.previousLatency = this.latency;
                this.fade.jumpTo(1 - this.fade.value);
            } else {
                // Otherwise from the delay heard most now.
                this.previousLatency = this.fade.value >= 0.5 ? this.latency : this.previousLatency;
                this.fade.jumpTo(0);
            }
            this.latency = latency;
            this.fade.setTarget(1);
        }
        const m = this.mask;
        if (!this.fade.moving) {
            for (let c = 0; c < channels; ++c) {
                const h = this.history[c], out = outputs[c];
                for (let i = 0; i < n; ++i) out[i] = h[(this.write + i - this.latency) & m];
            }
        } else {
            const start = this.fade.value;
            for (let c = 0; c < channels; ++c) {
                const h = this.history[c], out = outputs[c];
                this.fade.jumpTo(start);
                this.fade.setTarget(1);
                for (let i = 0; i < n; ++i) {
                    const g = this.fade.next();
                    const k = this.write + i;
                    out[i] = g * h[(k - this.latency) & m] + (1 - g) * h[(k - this.previousLatency) & m];
                }
            }
        }
        this.write = (this.write + n) & m;
    }
}

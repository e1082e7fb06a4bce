// The level match's two gains in the live path (halvern-worklet.js): the
// engine's output (wet) and the delayed input (dry) are each scaled so that
// the louder one is turned down to the other's loudness, on playback only.
// A new pair glides from the gains heard now over the ramp's length (a
// raised cosine, FadeRamp), so a change of settings or of the switch does
// not click; at rest the gains are exactly the pair given.

import { FadeRamp } from './live-ramp.mjs';

export class LevelMatchGains {
    constructor(lengthInSamples, quantum, wet = 1, dry = 1) {
        this.ramp = new FadeRamp(lengthInSamples, 1);
        this.from = [wet, dry];
        this.to = [wet, dry];
        this.wet = new Float64Array(quantum);
        this.dry = new Float64Array(quantum);
    }

    set(wet, dry) {
        if (!(wet >= 0 && dry >= 0)) return; // NaN or a negative gain changes nothing
        const g = this.gainNow();
        this.from = [this.from[0] + (this.to[0] - this.from[0]) * g, this.from[1] + (this.to[1] - this.from[1]) * g];
        this.to = [wet, dry];
        this.ramp.jumpTo(0);
        this.ramp.setTarget(1);
    }

    gainNow() {
        return 0.5 - 0.5 * Math.cos(Math.PI * this.ramp.value);
    }

    // True when both gains rest at 1 (nothing to do).
    get unity() {
        return !this.ramp.moving && this.to[0] === 1 && this.to[1] === 1;
    }

    // Fills this.wet and this.dry with the next n samples' gains.
    advance(n) {
        const [fw, fd] = this.from, [tw, td] = this.to;
        if (!this.ramp.moving) {
            this.wet.fill(tw, 0, n);
            this.dry.fill(td, 0, n);
            return;
        }
        for (let i = 0; i < n; ++i) {
            const g = this.ramp.next();
            this.wet[i] = fw + (tw - fw) * g;
            this.dry[i] = fd + (td - fd) * g;
        }
        if (!this.ramp.moving) this.from = [tw, td];
    }
}

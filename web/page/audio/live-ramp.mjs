// A gain ramp between 0 and 1 over a fixed number of samples, for the live
// path's click-free switches (A/B, speaker model, transport, latency): the
// position moves linearly, the gain follows a raised cosine of it, whose
// slope is 0 at both ends (a linear fade adds its own slope to the signal's
// where the signal is steepest). g and 1 - g sum to 1: an equal-gain
// crossfade, right for signals in time with each other. At rest the gain is
// exactly 0 or 1, so a settled switch passes samples through unchanged.

export class FadeRamp {
    constructor(lengthInSamples, value = 0) {
        this.step = 1 / Math.max(1, Math.round(lengthInSamples));
        this.value = value;
        this.target = value;
    }

    get moving() {
        return this.value !== this.target;
    }

    setTarget(target) {
        this.target = target;
    }

    jumpTo(value) {
        this.value = value;
        this.target = value;
    }

    // The next sample's gain; lands exactly on the target.
    next() {
        if (this.value < this.target) this.value = Math.min(this.target, this.value + this.step);
        else if (this.value > this.target) this.value = Math.max(this.target, this.value - this.step);
        return 0.5 - 0.5 * Math.cos(Math.PI * this.value);
    }
}

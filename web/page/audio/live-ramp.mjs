// A linear gain ramp between 0 and 1 over a fixed number of samples, for the
// live path's click-free switches (A/B, speaker model, transport, latency).
// At rest the value is exactly 0 or 1, so a settled switch passes samples
// through unchanged.

export class LinearRamp {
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

    // The next sample's value; lands exactly on the target.
    next() {
        if (this.value < this.target) this.value = Math.min(this.target, this.value + this.step);
        else if (this.value > this.target) this.value = Math.max(this.target, this.value - this.step);
        return this.value;
    }
}

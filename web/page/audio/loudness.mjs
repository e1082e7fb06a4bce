// Integrated loudness as ITU-R BS.1770-4 defines it, in LUFS, for the
// level-matched A/B: each channel K-weighted (a high shelf of about +4 dB
// above 1.7 kHz, then a high-pass at 38 Hz), mean squares over blocks of
// 400 ms that overlap by 75 %, the channels summed with weight 1 (left,
// right; a mono file is its one channel), each block's loudness
// -0.691 + 10 log10(sum); then the mean of the blocks above -70 LUFS, and
// again of those above that mean less 10 LU.
//
// The two K-weighting biquads for any rate are the analogue prototypes
// behind the recommendation's 48 kHz coefficients, through the bilinear
// transform (at 48 kHz they give its published coefficients):
//   shelf      f0 1681.97 Hz, gain 4.00 dB, Q 0.7072
//   high-pass  f0 38.135 Hz, Q 0.5003
//
//   integratedLoudness([left, right], 48000)   // e.g. -23.0; -Infinity for silence

const shelf = { f0: 1681.974450955533, gainDb: 3.999843853973347, q: 0.7071752369554196 };
const highPass = { f0: 38.13547087602444, q: 0.5003270373238773 };
const absoluteGate = -70;
const relativeGate = -10;

// [b0, b1, b2, a1, a2] of both stages at this rate.
export function kWeighting(sampleRate) {
    let k = Math.tan((Math.PI * shelf.f0) / sampleRate);
    const vh = Math.pow(10, shelf.gainDb / 20);
    const vb = Math.pow(vh, 0.4996667741545416);
    let a0 = 1 + k / shelf.q + k * k;
    const first = [(vh + (vb * k) / shelf.q + k * k) / a0, (2 * (k * k - vh)) / a0, (vh - (vb * k) / shelf.q + k * k) / a0,
        (2 * (k * k - 1)) / a0, (1 - k / shelf.q + k * k) / a0];
    k = Math.tan((Math.PI * highPass.f0) / sampleRate);
    a0 = 1 + k / highPass.q + k * k;
    const second = [1, -2, 1, (2 * (k * k - 1)) / a0, (1 - k / highPass.q + k * k) / a0];
    return [first, second];
}

const loudnessOf = (meanSquare) => -0.691 + 10 * Math.log10(meanSquare);

// The meter fed in pieces (the render's blocks): push() the channels' next
// samples, value() the integrated loudness of all pushed so far. It keeps
// the sum of squares of the K-weighted channels per 100 ms step.
export class LoudnessMeter {
    constructor(numChannels, sampleRate) {
        this.sampleRate = sampleRate;
        this.coefficients = kWeighting(sampleRate);
        this.state = Array.from({ length: numChannels }, () => new Float64Array(6));
        this.step = Math.round(sampleRate / 10);
        this.inStep = 0;
        this.sum = 0;
        this.steps = [];
        this.frames = 0;
    }

    // channels: arrays of at least n samples. Non-finite samples count as 0
    // (the engine takes them as 0).
    push(channels, n) {
        const [[b0, b1, b2, a1, a2], [c0, c1, c2, d1, d2]] = this.coefficients;
        for (let at = 0; at < n; ) {
            const take = Math.min(n - at, this.step - this.inStep);
            for (let c = 0; c < channels.length; ++c) {
                const samples = channels[c], s = this.state[c];
                let [x1, x2, y1, y2, z1, z2] = s, sum = 0;
                for (let i = at; i < at + take; ++i) {
                    const x = Number.isFinite(samples[i]) ? samples[i] : 0;
                    const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                    const z = c0 * y + c1 * y1 + c2 * y2 - d1 * z1 - d2 * z2;
                    x2 = x1; x1 = x; y2 = y1; y1 = y; z2 = z1; z1 = z;
                    sum += z * z;
                }
                s.set([x1, x2, y1, y2, z1, z2]);
                this.sum += sum;
            }
            this.inStep += take;
            at += take;
            if (this.inStep === this.step) {
                this.steps.push(this.sum);
                this.sum = 0;
                this.inStep = 0;
            }
        }
        this.frames += n;
    }

    // Only whole blocks (four steps, 400 ms, one every step) count, unless
    // the file holds none: then it is one block.
    value() {
        const { steps, step, frames } = this;
        if (frames === 0) return -Infinity;
        const blocks = [];
        if (frames < 4 * step) blocks.push((steps.reduce((a, b) => a + b, 0) + this.sum) / frames);
        for (let s = 0; s + 4 <= steps.length; ++s) blocks.push((steps[s] + steps[s + 1] + steps[s + 2] + steps[s + 3]) / (4 * step));
        const gated = (threshold) => blocks.filter((z) => loudnessOf(z) > threshold);
        const mean = (zs) => zs.reduce((a, b) => a + b, 0) / zs.length;
        const aboveAbsolute = gated(absoluteGate);
        if (aboveAbsolute.length === 0) return -Infinity;
        const aboveRelative = gated(Math.max(absoluteGate, loudnessOf(mean(aboveAbsolute)) + relativeGate));
        return loudnessOf(mean(aboveRelative));
    }
}

// channels: Float32Arrays (or arrays) of equal length.
export function integratedLoudness(channels, sampleRate) {
    const meter = new LoudnessMeter(channels.length, sampleRate);
    meter.push(channels, channels[0]?.length ?? 0);
    return meter.value();
}

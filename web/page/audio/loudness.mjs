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

// The sum of squares of the K-weighted channel over each 100 ms step.
function weightedEnergyPerStep(samples, sampleRate, step, steps) {
    const [[b0, b1, b2, a1, a2], [c0, c1, c2, d1, d2]] = kWeighting(sampleRate);
    const energy = new Float64Array(steps);
    let x1 = 0, x2 = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
    for (let s = 0, i = 0; s < steps; ++s) {
        let sum = 0;
        for (const end = Math.min(samples.length, i + step); i < end; ++i) {
            const x = Number.isFinite(samples[i]) ? samples[i] : 0;
            const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            const z = c0 * y + c1 * y1 + c2 * y2 - d1 * z1 - d2 * z2;
            x2 = x1; x1 = x; y2 = y1; y1 = y; z2 = z1; z1 = z;
            sum += z * z;
        }
        energy[s] = sum;
    }
    return energy;
}

const loudnessOf = (meanSquare) => -0.691 + 10 * Math.log10(meanSquare);

// channels: Float32Arrays (or arrays) of equal length. Non-finite samples
// count as 0 (the engine takes them as 0). A file shorter than one block is
// one block.
export function integratedLoudness(channels, sampleRate) {
    const frames = channels[0]?.length ?? 0;
    if (frames === 0) return -Infinity;
    const step = Math.round(sampleRate / 10);
    const steps = Math.ceil(frames / step);
    const perChannel = channels.map((c) => weightedEnergyPerStep(c, sampleRate, step, steps));
    const energy = perChannel.reduce((sum, e) => sum.map((v, i) => v + e[i]));
    // Blocks of four steps (400 ms) every step; only whole blocks count,
    // unless the file holds none.
    const blocks = [];
    if (frames < 4 * step) blocks.push(energy.reduce((a, b) => a + b, 0) / frames);
    for (let s = 0; s + 4 <= steps && (s + 4) * step <= frames; ++s)
        blocks.push((energy[s] + energy[s + 1] + energy[s + 2] + energy[s + 3]) / (4 * step));
    const gated = (threshold) => blocks.filter((z) => loudnessOf(z) > threshold);
    const mean = (zs) => zs.reduce((a, b) => a + b, 0) / zs.length;
    const aboveAbsolute = gated(absoluteGate);
    if (aboveAbsolute.length === 0) return -Infinity;
    const aboveRelative = gated(Math.max(absoluteGate, loudnessOf(mean(aboveAbsolute)) + relativeGate));
    return loudnessOf(mean(aboveRelative));
}

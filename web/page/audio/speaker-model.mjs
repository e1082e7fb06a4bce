// "Hear it on a phone / on a laptop": the small-speaker models the factory
// presets were measured with, a 4th-order Butterworth high-pass as two
// biquads (bilinear transform, prewarped to the corner), phone at 300 Hz,
// laptop at 150 Hz. Played after Halvern and after the A/B switch, never in
// the render. Double precision, direct form I, the same arithmetic as the
// measuring script's biquad(); no allocation once constructed, so the
// AudioWorklet runs it on every render quantum.

const smallestNormal = 2.2250738585072014e-308;

export const speakerModelNames = ['off', 'phone', 'laptop'];

export const speakerCorners = Object.freeze({ phone: 300, laptop: 150 });

// The two sections [{b: [b0, b1, b2], a: [1, a1, a2]}] for corner fc at rate fs.
export function butterworthHighpass4(fs, fc) {
    const k = Math.tan((Math.PI * fc) / fs);
    return [1 / (2 * Math.cos(Math.PI / 8)), 1 / (2 * Math.cos((3 * Math.PI) / 8))].map((q) => {
        const a0 = 1 + k / q + k * k;
        return { b: [1 / a0, -2 / a0, 1 / a0], a: [1, (2 * (k * k - 1)) / a0, (1 - k / q + k * k) / a0] };
    });
}

// One speaker model on up to two channels: the sections' coefficients and
// each channel's two past inputs and outputs per section.
export class SpeakerFilter {
    constructor(fs, fc, channels = 2) {
        const sections = butterworthHighpass4(fs, fc);
        this.sectionCount = sections.length;
        this.coefficients = new Float64Array(5 * sections.length);
        sections.forEach(({ b, a }, s) => this.coefficients.set([b[0], b[1], b[2], a[1], a[2]], 5 * s));
        this.state = Array.from({ length: channels }, () => new Float64Array(4 * sections.length));
    }

    // Filters n samples of `input` (any array of numbers) into `output`
    // (a Float64Array, so that the crossfade after it stays in double).
    process(channel, input, output, n) {
        const c = this.coefficients, st = this.state[channel];
        for (let i = 0; i < n; ++i) {
            let x = input[i];
            for (let s = 0, j = 0; s < this.sectionCount; ++s, j += 4) {
                const o = 5 * s;
                let y = c[o] * x + c[o + 1] * st[j] + c[o + 2] * st[j + 1] - c[o + 3] * st[j + 2] - c[o + 4] * st[j + 3];
                // A decaying tail never turns subnormal (slow arithmetic).
                if (Math.abs(y) < smallestNormal) y = 0;
                st[j + 1] = st[j];
                st[j] = x;
                st[j + 3] = st[j + 2];
                st[j + 2] = y;
                x = y;
            }
            output[i] = x;
        }
    }
}

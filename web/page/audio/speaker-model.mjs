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

// One speaker model on up to two channels: the two sections' coefficients
// and each channel's past inputs and outputs of both sections.
export class SpeakerFilter {
    constructor(fs, fc, channels = 2) {
        const [first, second] = butterworthHighpass4(fs, fc);
        this.coefficients = Float64Array.of(first.b[0], first.b[1], first.b[2], first.a[1], first.a[2],
            second.b[0], second.b[1], second.b[2], second.a[1], second.a[2]);
        this.state = Array.from({ length: channels }, () => new Float64Array(8));
    }

    // Back to rest (silence before), for a model that starts playing.
    reset() {
        for (const st of this.state) st.fill(0);
    }

    // Filters n samples of `input` (any array of numbers) into `output`
    // (a Float64Array, so that the crossfade after it stays in double).
    process(channel, input, output, n) {
        const c = this.coefficients, st = this.state[channel];
        const b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
        const d0 = c[5], d1 = c[6], d2 = c[7], e1 = c[8], e2 = c[9];
        let x1 = st[0], x2 = st[1], y1 = st[2], y2 = st[3], z1 = st[4], z2 = st[5];
        for (let i = 0; i < n; ++i) {
            const x = input[i];
            let y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // A decaying tail never turns subnormal (slow arithmetic).
            if (Math.abs(y) < smallestNormal) y = 0;
            let z = d0 * y + d1 * y1 + d2 * y2 - e1 * z1 - e2 * z2;
            if (Math.abs(z) < smallestNormal) z = 0;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            z2 = z1;
            z1 = z;
            output[i] = z;
        }
        st[0] = x1;
        st[1] = x2;
        st[2] = y1;
        st[3] = y2;
        st[4] = z1;
        st[5] = z2;
    }
}

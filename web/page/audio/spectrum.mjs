// Before/after spectra of the low end: two AnalyserNodes (on the engine's
// input delayed by the latency, and on its output after the A/B switch), read
// at points spaced evenly on a log axis from 20 to 500 Hz, in dB. Where
// points lie closer than the analyser's bins the value is interpolated
// between bins; where they lie wider, it is the largest bin in the point's
// band, so that harmonics show at their height.

export const spectrumRange = Object.freeze({ minHz: 20, maxHz: 500, points: 160 });

// Bins of at most ~3 Hz at the usual rates (the largest FFT Web Audio has).
export function analyserFftSize(sampleRate) {
    let size = 2048;
    while (size < 32768 && sampleRate / size > 3) size *= 2;
    return size;
}

export class Spectrum {
    constructor(context, beforeSource, beforeOutput, afterSource, afterOutput, range = spectrumRange) {
        const make = () => {
            const a = context.createAnalyser();
            a.fftSize = analyserFftSize(context.sampleRate);
            a.smoothingTimeConstant = 0.75;
            return a;
        };
        this.beforeAnalyser = make();
        this.afterAnalyser = make();
        beforeSource.connect(this.beforeAnalyser, beforeOutput);
        afterSource.connect(this.afterAnalyser, afterOutput);

        const { minHz, maxHz, points } = range;
        const ratio = Math.pow(maxHz / minHz, 1 / (points - 1));
        this.frequencies = Float32Array.from({ length: points }, (_, i) => minHz * Math.pow(ratio, i));
        const binHz = context.sampleRate / this.beforeAnalyser.fftSize;
        // Each point's band [lo, hi] in (fractional) bins.
        this.bands = Array.from(this.frequencies, (f) => [f / Math.sqrt(ratio) / binHz, (f * Math.sqrt(ratio)) / binHz]);
        this.bins = new Float32Array(this.beforeAnalyser.frequencyBinCount);
    }

    read() {
        return { frequencies: this.frequencies.slice(), before: this.pointsOf(this.beforeAnalyser),
            after: this.pointsOf(this.afterAnalyser) };
    }

    pointsOf(analyser) {
        analyser.getFloatFrequencyData(this.bins);
        const bins = this.bins, last = bins.length - 1;
        return Float32Array.from(this.bands, ([lo, hi]) => {
            if (hi - lo < 1) {
                const at = Math.min((lo + hi) / 2, last), k = Math.floor(at), t = at - k;
                return k >= last ? bins[last] : bins[k] + t * (bins[k + 1] - bins[k]);
            }
            let top = -Infinity;
            for (let k = Math.ceil(lo); k <= Math.min(Math.floor(hi), last); ++k) top = Math.max(top, bins[k]);
            return top;
        });
    }

    disconnect() {
        this.beforeAnalyser.disconnect();
        this.afterAnalyser.disconnect();
    }
}

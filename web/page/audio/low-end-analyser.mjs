// Before/after spectra of the low end: two AnalyserNodes (on the engine's
// input delayed by the latency, and on its output after the A/B switch), read
// at points spaced evenly on a log axis from 20 to 500 Hz, in dB. Where
// points lie closer than the analyser's bins the value is interpolated
// between bins; where they lie wider, it is the largest bin in the point's
// band, so that harmonics show at their height. The points are smoothed over
// time (about 0.1 s) by the time between reads, not by their number (the
// analyser's own smoothing works per read, so it would depend on how often
// the page draws); the first read after a pause shows the spectrum as it is.
// Silent bins (-Infinity from the analyser) count as the floor before any
// arithmetic: -Infinity - -Infinity would give NaN between two of them, and
// the smoothing would keep that NaN for good.

export const spectrumRange = Object.freeze({ minHz: 20, maxHz: 500, points: 160 });
const smoothingSeconds = 0.1;
const floorDb = -200; // instead of -Infinity for silence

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
            a.smoothingTimeConstant = 0;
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
        this.context = context;
        this.lastRead = -Infinity;
        this.smoothed = { before: new Float64Array(points), after: new Float64Array(points) };
    }

    read() {
        const now = this.context.currentTime, elapsed = now - this.lastRead;
        this.lastRead = now;
        // The weight of what was shown before; 0 after a pause or a first read.
        const keep = elapsed > 0 && elapsed < 1 ? Math.exp(-elapsed / smoothingSeconds) : 0;
        const smooth = (points, state) => Float32Array.from(points, (dB, k) => {
            const before = Number.isFinite(state[k]) ? state[k] : 0;
            state[k] = keep * before + (1 - keep) * Math.pow(10, dB / 20);
            return Math.max(floorDb, 20 * Math.log10(state[k]));
        });
        return { frequencies: this.frequencies.slice(),
            before: smooth(this.pointsOf(this.beforeAnalyser), this.smoothed.before),
            after: smooth(this.pointsOf(this.afterAnalyser), this.smoothed.after) };
    }

    pointsOf(analyser) {
        analyser.getFloatFrequencyData(this.bins);
        const bins = this.bins, last = bins.length - 1;
        for (let k = 0; k <= last; ++k) if (!(bins[k] > floorDb)) bins[k] = floorDb;
        return Float32Array.from(this.bands, ([lo, hi]) => {
            if (hi - lo < 1) {
                const at = Math.min((lo + hi) / 2, last), k = Math.floor(at), t = at - k;
                return k >= last ? bins[last] : bins[k] + t * (bins[k + 1] - bins[k]);
            }
            let top = floorDb;
            for (let k = Math.ceil(lo); k <= Math.min(Math.floor(hi), last); ++k) top = Math.max(top, bins[k]);
            return top;
        });
    }

    disconnect() {
        this.beforeAnalyser.disconnect();
        this.afterAnalyser.disconnect();
    }
}

// Level texts as halvern-render prints them: dBFS with one decimal, "-inf"
// for silence, and the render's warnings about clipped and non-finite
// samples with their remedy.

export function formatPeak(gain) {
    if (!(gain > 0)) return '-inf dBFS';
    const db = 20 * Math.log10(gain);
    return `${db > 0.05 ? '+' : ''}${db.toFixed(1)} dBFS`;
}

// The warnings of a render of `samples` output samples at `bits` (24 or
// '32f'): [] when there is nothing to say.
export function renderWarnings({ clipped, nonFinite, samples, bits }) {
    const lines = [];
    if (clipped > 0)
        lines.push(`${clipped} of ${samples} output samples clipped: beyond what ${bits === 24 ? '24-bit' : 'the'} samples hold ` +
            `(lower Output gain${bits === 24 ? ', or render to WAV 32-bit float' : ''})`);
    if (nonFinite > 0)
        lines.push(`${nonFinite} of ${samples} input samples are not finite (NaN or infinite): Halvern took them as silence`);
    return lines;
}

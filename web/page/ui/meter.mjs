// The level meter in the panel's black strip: two rows of 49 ticks (left
// channel hanging from the top, right standing on the bottom) and the
// figures between them; each row holds its peak until the meter is pressed.
// Levels are normalised as the plug-in's: 1 is 0 dB, 0 is -48 dB or less.

import { palette, withAlpha } from './palette.mjs';
import { drawCentred } from './text.mjs';

const ticks = 49;

// The tick a level reaches: level x 48, halves to even.
export function tickIndex(level) {
    const x = Math.fround(level) * 48;
    const r = Math.round(x);
    return r - x === 0.5 && r % 2 !== 0 ? r - 1 : r;
}

export class MeterState {
    constructor() {
        this.levels = [0, 0];
        this.peaks = [0, 0];
    }

    // Takes the two levels of this frame; the peaks only rise.
    update(left, right) {
        this.levels = [tickIndex(left), tickIndex(right)];
        for (let c = 0; c < 2; ++c) this.peaks[c] = Math.max(this.peaks[c], this.levels[c]);
    }

    resetPeaks() {
        this.peaks = [0, 0];
    }

    // What a screen reader reads: both levels in dB.
    text(left, right) {
        const one = (level) => {
            const l = Math.min(1, Math.max(0, Math.fround(level)));
            return l <= 0 ? 'below -48 db' : `${(l * 48 - 48).toFixed(1)} db`;
        };
        return `left ${one(left)}, right ${one(right)}`;
    }
}

// The strip's black is the artwork's; the meter draws only its ticks and
// figures.
export function drawMeter(ctx, { w, h, font }, state) {
    const colourOf = (channel, i) => {
        if (i !== 0 && i === state.peaks[channel]) return palette.meterPeak;
        if (state.levels[channel] === 0 || i > state.levels[channel]) return palette.meterUnlit;
        return palette.lightBlue;
    };
    const half = Math.trunc(h / 2);
    for (let i = 0; i < ticks; ++i) {
        const x = 17 + 8 * i;
        let length = 8;
        if (i % 6 === 0) {
            ctx.fillStyle = i === 0 || i === 24 || i === 48 ? palette.lightGrey : withAlpha(palette.lightGrey, 0x99 / 255);
            drawCentred(ctx, String(i), font, x - 15, half - 10, 30, 20, true);
            length = 13;
        }
        // Two one-pixel lines at x and x + 1, each centred on its x.
        ctx.fillStyle = colourOf(0, i);
        ctx.fillRect(x - 0.5, 2, 2, length);
        ctx.fillStyle = colourOf(1, i);
        ctx.fillRect(x - 0.5, h - length - 2, 2, length);
    }
}

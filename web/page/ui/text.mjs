// Text as the plug-in draws and reads it: a line centred in a rectangle the
// way its framework centres one (the box of the font's height, not the ink),
// numbers formatted as its String(value, decimals), and a typed number read
// as its getFloatValue.

import { ascent, canvasFont } from './fonts.mjs';

// Draws `text` centred in (x, y, w, h); with `ellipsis`, a text wider than
// the rectangle is cut and ends in "...", otherwise it overflows both sides.
export function drawCentred(ctx, text, [face, height], x, y, w, h, ellipsis = false) {
    ctx.font = canvasFont(face, height);
    ctx.fontKerning = 'none';
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    let shown = text;
    let width = ctx.measureText(shown).width;
    if (ellipsis && width > w) {
        while (shown.length > 0 && ctx.measureText(`${shown}...`).width > w) shown = shown.slice(0, -1);
        shown = `${shown}...`;
        width = ctx.measureText(shown).width;
    }
    const left = x + (w - width) / 2;
    const top = y + (h - height) / 2;
    ctx.fillText(shown, left, top + ascent(height));
}

export function textWidth(ctx, text, [face, height]) {
    ctx.font = canvasFont(face, height);
    ctx.fontKerning = 'none';
    return ctx.measureText(text).width;
}

// The framework's general number text: at most six significant digits, no
// trailing zeros (what String(value, 0) and a float's own text give).
export function generalNumber(value) {
    if (!Number.isFinite(value)) return String(value);
    if (value === 0) return '0';
    const magnitude = Math.abs(value);
    if (magnitude >= 1e-4 && magnitude < 1e6) {
        const text = value.toPrecision(6);
        return text.includes('.') ? text.replace(/\.?0+$/, '') : text;
    }
    const [mantissa, exponent] = value.toExponential(5).split('e');
    const trimmed = mantissa.includes('.') ? mantissa.replace(/\.?0+$/, '') : mantissa;
    const e = Number(exponent);
    return `${trimmed}e${e < 0 ? '-' : ''}${String(Math.abs(e)).padStart(2, '0')}`;
}

// String(value, decimals): exactly that many decimals, or the general text
// for 0.
export function numberText(value, decimals) {
    if (decimals <= 0) return generalNumber(value);
    const text = value.toFixed(decimals);
    return text;
}

// A typed number as the plug-in reads it: an optional sign, digits and a
// point; reading stops at the first character that does not fit; no number
// reads as 0.
export function readTypedNumber(text) {
    const match = /^\s*([-+]?)(\d*)(?:\.(\d*))?/.exec(text);
    const whole = match[2];
    const fraction = match[3] ?? '';
    if (whole === '' && fraction === '') return 0;
    const value = Number(`${whole || '0'}.${fraction || '0'}`);
    return match[1] === '-' ? -value : value;
}

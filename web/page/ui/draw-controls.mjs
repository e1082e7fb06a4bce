// How each control draws itself, as the plug-in's looks draw it, in the
// control's own base coordinates (0, 0 at its top-left).
//
// Angles follow the plug-in's convention: 0 at twelve o'clock, growing
// clockwise.

import { palette, toggleDot, withAlpha } from './palette.mjs';
import { sliderLineThickness, sliderThumbSize, sliderTravel } from './layout.mjs';
import { drawCentred, textWidth } from './text.mjs';

const trackStart = -2.3561945; // half past seven
const trackEnd = 2.3561945; // half past four
const trackSpan = 4.712389;
const q = 2.3561945;

// A sector of the circle (cx, cy, r) from `from` to `to`, closed to the
// centre; a full turn is the whole disc.
function pie(ctx, cx, cy, r, from, to, colour) {
    ctx.beginPath();
    if (Math.abs(from - to) > Math.PI * 1.999) {
        ctx.arc(cx, cy, r, 0, 2 * Math.PI);
    } else {
        ctx.moveTo(cx + r * Math.sin(from), cy - r * Math.cos(from));
        ctx.arc(cx, cy, r, from - Math.PI / 2, to - Math.PI / 2, to < from);
        ctx.lineTo(cx, cy);
    }
    ctx.closePath();
    ctx.fillStyle = colour;
    ctx.fill();
}

// The round knob. `proportion` 0..1 along the track; `text` the value text.
export function drawKnob(ctx, { w, h, ring, bipolar, font }, proportion, text, textAlpha = 1) {
    const cx = w / 2;
    const cy = h / 2;
    const size = Math.min(w, h);
    const radius = size / 2;
    pie(ctx, cx, cy, radius, trackStart, trackEnd, palette.lightBlue);

    const end = trackStart + proportion * trackSpan;
    pie(ctx, cx, cy, radius, bipolar ? 0 : trackStart, end, palette.blue);

    if (bipolar && h / 2 > 0) {
        ctx.fillStyle = palette.lightGrey;
        ctx.fillRect(Math.trunc(cx), 0, 1, h / 2);
    }

    const inner = (size - ring) / 2;
    if (inner > 0) pie(ctx, cx, cy, inner, -Math.PI, Math.PI, palette.plum);

    ctx.fillStyle = withAlpha(palette.lightGrey, textAlpha);
    drawCentred(ctx, text, font, 0, 2, w, Math.max(0, h - 2));
}

// One half of the drive/tone ring: side 0 the left half, 1 the right.
// The left half's disc runs one pixel on under the right half (the caller
// clips it to its width + 1), so no seam shows between the halves.
export function drawSplit(ctx, { w, h, ring, side, font }, proportion, text) {
    const left = side === 0;
    const cx = left ? h / 2 : h / 2 - w;
    const cy = h / 2;
    const radius = h / 2;
    if (left) {
        pie(ctx, cx, cy, radius, -q, -0.005 * q, palette.lightBlue);
        pie(ctx, cx, cy, radius, -q, -q + proportion * 0.995 * q, palette.blue);
    } else {
        pie(ctx, cx, cy, radius, 0.005 * q, q, palette.lightBlue);
        pie(ctx, cx, cy, radius, q - proportion * 0.995 * q, q, palette.blue);
    }

    const inner = (h - ring) / 2;
    if (left) pie(ctx, cx, cy, inner, -Math.PI, Math.PI, palette.plum);
    else pie(ctx, cx, cy, inner, 0, Math.PI, palette.plum);

    ctx.fillStyle = palette.lightGrey;
    const x = left ? ring / 2 : 0;
    drawCentred(ctx, text, font, x, 2, Math.max(0, w - ring / 2), Math.max(0, h - 2));
}

// The vertical gain slider: the line from the middle to the thumb, the
// thumb across the width, the value (one decimal) on it.
export function drawSlider(ctx, control, { w, h, font }, thumbCentre, text) {
    const { top, size } = sliderTravel(control);
    const centreX = Math.trunc(w / 2);
    const middleY = Math.trunc(top + size / 2);
    const thumbY = Math.trunc(thumbCentre);

    // A stroke with round caps: the band between the two ends and a disc
    // at each.
    const half = sliderLineThickness / 2;
    ctx.fillStyle = palette.lightBlue;
    ctx.fillRect(centreX - half, Math.min(middleY, thumbY), sliderLineThickness, Math.abs(thumbY - middleY));
    for (const y of [middleY, thumbY]) {
        ctx.beginPath();
        ctx.arc(centreX, y, half, 0, 2 * Math.PI);
        ctx.fill();
    }

    const tw = w - 2;
    const th = sliderThumbSize - 2;
    const tx = centreX - Math.trunc(w / 2) + 1;
    const ty = thumbY - Math.trunc(sliderThumbSize / 2) + 1;
    ctx.fillStyle = palette.blue;
    ctx.beginPath();
    ctx.roundRect(tx, ty, tw, th, Math.min(Math.trunc(sliderThumbSize / 2), tw / 2, th / 2));
    ctx.fill();

    ctx.fillStyle = palette.lightGrey;
    drawCentred(ctx, text, font, tx, ty + 1, Math.max(0, w - 2), Math.max(0, sliderThumbSize - 3));
}

// The labelled switch: a light plate, its text and a dot after the text,
// the two centred together.
export function drawToggle(ctx, { w, h, font }, text, on) {
    ctx.fillStyle = palette.nearWhite;
    ctx.fillRect(0, 0, w, h);
    const tw = textWidth(ctx, text, font) + 16;
    const m = (w - tw) / 2;
    ctx.fillStyle = palette.plum;
    drawCentred(ctx, text, font, m - 4, 3, Math.max(0, w - 2 * m), Math.max(0, h - 3), true);
    ellipse(ctx, w - m - 4, h / 2 - 2.5, 8, 8, toggleDot(on));
}

// The dot alone, at the control's right edge.
export function drawDot(ctx, { w, h }, on) {
    const d = Math.max(0, h - 6);
    if (d > 0) ellipse(ctx, w - h + 6, 3, d, d, toggleDot(on));
}

// The style box: a light plate, the chosen item centred, a small downward
// triangle.
export function drawChoice(ctx, { w, h, font }, text) {
    ctx.fillStyle = palette.nearWhite;
    ctx.fillRect(0, 0, w, h);
    const x0 = w - h / 2 - 26;
    const y0 = Math.trunc(h / 2) - 0.5;
    ctx.fillStyle = palette.plum;
    ctx.beginPath();
    ctx.moveTo(x0, y0);
    ctx.lineTo(x0 + 8, y0);
    ctx.lineTo(x0 + 4, y0 + 6);
    ctx.closePath();
    ctx.fill();
    // The text label's bounds, less its border of 1 and 5.
    drawCentred(ctx, text, font, 2 + 5, 3 + 1, w - Math.trunc(h / 2) + 5 - 10, h - 3 - 2, true);
}

// One of the two labels over the ring.
export function drawLabel(ctx, { w, h, font }, text) {
    ctx.fillStyle = palette.lightGrey;
    drawCentred(ctx, text, font, 5, 1, w - 10, h - 2, true);
}

function ellipse(ctx, x, y, w, h, colour) {
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.ellipse(x + w / 2, y + h / 2, w / 2, h / 2, 0, 0, 2 * Math.PI);
    ctx.fill();
}

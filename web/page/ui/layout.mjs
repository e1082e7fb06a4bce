// Where the panel's controls lie, in the editor's base coordinates
// (420 x 436, one unit one base pixel): the editor's layout table, the
// order Tab visits the controls in, and what each control is.

export const baseWidth = 420;
export const baseHeight = 436;

const third = Math.trunc(baseWidth / 3);

// Kinds: 'slider' (gain), 'knob' (round), 'split' (half of the drive/tone
// ring), 'dot' (position active), 'toggle' (labelled switch), 'choice'
// (the style box), 'meter'.
// `font` is [face, height in base pixels]; `entry` the typed value entry's
// bounds inside the control (knobs; the sliders' follows the thumb).
export const controls = [
    { key: 'input', id: 'INPUT_ID', kind: 'slider', bounds: [18, 66, 41, 227], font: ['book', 16] },
    { key: 'boost', id: 'BOOST_ID', kind: 'knob', bounds: [160, 59, 100, 100], font: ['large', 24], ring: 24 },
    { key: 'output', id: 'OUTPUT_ID', kind: 'slider', bounds: [363, 67, 41, 227], font: ['book', 16] },
    { key: 'frequency', id: 'FREQUENCY_ID', kind: 'knob', bounds: [75, 153, 94, 94], font: ['medium', 20], ring: 21 },
    { key: 'drive', id: 'DRIVE_ID', kind: 'split', side: 0, bounds: [248, 153, 47, 94], font: ['small', 19], ring: 21 },
    { key: 'tone', id: 'TONE_ID', kind: 'split', side: 1, bounds: [295, 153, 47, 94], font: ['small', 19], ring: 21 },
    {
        key: 'position', id: 'POSITION_ID', kind: 'knob', bipolar: true, bounds: [176, 244, 68, 68],
        font: ['small', 19], ring: 19,
    },
    { key: 'positionActive', id: 'POSITION_ACTIVE_ID', kind: 'dot', bounds: [180, 307, 60, 14] },
    { key: 'link', id: 'LINK_ID', kind: 'toggle', text: 'link', bounds: [0, 329, third, 43], font: ['light', 19] },
    {
        key: 'style', id: 'STYLE_ID', kind: 'choice', items: ['6db', '12db', '24db', '48db'],
        bounds: [third + 1, 329, third - 2, 43], font: ['light', 19],
    },
    {
        key: 'solo', id: 'SOLO_ID', kind: 'toggle', text: 'solo', bounds: [baseWidth - third, 329, third, 43],
        font: ['light', 19],
    },
    { key: 'meter', kind: 'meter', bounds: [0, baseHeight - 64, baseWidth, 64], font: ['book', 15] },
];

// The order the editor paints its children in (later ones on top); the
// Tab order is `controls` itself.
export const paintOrder = [
    'input', 'output', 'boost', 'frequency', 'drive', 'tone', 'position', 'positionActive',
    'style', 'link', 'solo', 'meter',
];

// The two labels over the drive/tone ring: they take no clicks.
export const labels = [
    { text: '%', bounds: [248, 192, 94, 55], font: ['light', 15] },
    { text: '|', bounds: [248, 153, 94, 94], font: ['light', 15] },
];

// The focus mark lies this far outside its control, clipped to the panel.
export const markMargin = 3;

export function byKey(key) {
    return controls.find((c) => c.key === key);
}

// The typed value entry of a knob, in the control's own coordinates: where
// a double-click opens it, and where it opens on Return.
export function knobEntryBounds(control) {
    const [, , w, h] = control.bounds;
    const fh = Math.trunc(control.font[1]);
    const half = (a) => Math.trunc(a / 2);
    if (control.kind === 'split') {
        if (control.side === 0) return [half(control.ring) + 5, half(h) - half(fh), Math.trunc(w / 1.5 - 2), fh + 1];
        return [2, half(h) - half(fh), w - half(control.ring) - 4, fh + 1];
    }
    return [half(w) - Math.trunc(w / 3) + 2, half(h) - half(fh), Math.trunc(w / 1.5 - 2), fh + 1];
}

// The vertical slider's travel: the thumb's centre runs from `top` (the
// range's end) to `top + size` (its start), thumbSize / 2 in from both ends.
export const sliderThumbSize = 27;
export const sliderLineThickness = 12;

export function sliderTravel(control) {
    const indent = Math.trunc(sliderThumbSize / 2);
    return { top: indent, size: Math.max(1, control.bounds[3] - 2 * indent) };
}

// The thumb's centre for a value at `proportion` of the range (float, as
// the slider computes it).
export function sliderThumbY(control, proportion) {
    const { top, size } = sliderTravel(control);
    return top + (1 - proportion) * size;
}

// The slider's entry band: the editor-font height through the thumb's
// centre, 4 in from both sides.
export function sliderEntryBounds(control, proportion) {
    const w = control.bounds[2];
    const fh = Math.trunc(control.font[1]);
    const yt = Math.trunc(sliderThumbY(control, proportion));
    return [Math.trunc(w / 2) - Math.trunc((w - 8) / 2), yt - Math.trunc(fh / 2), w - 8, fh];
}

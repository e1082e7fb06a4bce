// Where the panel's controls lie and what each is, from the editor's own
// table (editor/PanelTable.h, which the build writes as panel.json beside
// this folder): bounds in the editor's base coordinates (420 x 436, one unit
// one base pixel), the order Tab visits the controls in, the stacking
// order, fonts, looks, help texts, keyboard steps and typed entries.

const tableUrl = new URL('../panel.json', import.meta.url);

async function loadTable() {
    let response;
    try {
        response = await fetch(tableUrl);
    } catch (error) {
        throw new Error(`cannot load the panel's table (${tableUrl}): ${error?.message ?? error}`);
    }
    if (!response.ok) throw new Error(`cannot load the panel's table (${tableUrl}): HTTP ${response.status}`);
    return response.json();
}

// The whole table as the build wrote it.
export const table = await loadTable();

export const baseWidth = table.width;
export const baseHeight = table.height;

// Every row, in the editor's stacking order (later ones on top).
// Kinds: 'slider' (gain), 'knob' (round), 'split' (half of the drive/tone
// ring), 'dot' (position active), 'toggle' (labelled switch), 'choice'
// (the style box), 'meter', 'label' (a printed text over the controls).
// `font` is [face, height in base pixels]; `entry` the typed value entry's
// bounds inside the control (a slider's `y` from its thumb's centre).
export const rows = table.controls;

// The controls (everything but the labels) in the order Tab visits them.
export const controls = rows.filter((r) => r.kind !== 'label').sort((a, b) => a.focus - b.focus);

// The order the editor paints its children in (later ones on top).
export const paintOrder = rows.map((r) => r.key);

// The labels over the drive/tone ring: they take no clicks.
export const labels = rows.filter((r) => r.kind === 'label');

// The focus mark lies this far outside its control, clipped to the panel.
export const markMargin = table.focusMarkMargin;

// Alpha of a disabled knob's value text.
export const inactiveTextAlpha = table.inactiveTextAlpha;

export function byKey(key) {
    return rows.find((c) => c.key === key);
}

// The typed value entry of a knob, in the control's own coordinates: where
// a double-click opens it, and where it opens on Return.
export function knobEntryBounds(control) {
    return control.entry;
}

// The vertical slider's travel: the thumb's centre runs from `top` (the
// range's end) to `top + size` (its start), thumbSize / 2 in from both ends.
export const sliderThumbSize = table.slider.thumbSize;
export const sliderLineThickness = table.slider.lineThickness;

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

// The slider's entry band through the thumb's centre.
export function sliderEntryBounds(control, proportion) {
    const [x, y, w, h] = control.entry;
    return [x, Math.trunc(sliderThumbY(control, proportion)) + y, w, h];
}

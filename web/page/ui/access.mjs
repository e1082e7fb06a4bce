// How a control is reached without a mouse. Its keyboard steps (in the
// parameter's own units: arrows; with Shift the fine step; Page Up / Page
// Down the large step) and the one-line help that assistive technology reads
// are in its row of the panel's table (layout.mjs, from the editor's
// editor/PanelTable.h).

// Where a key moves a value inside [start, end]: arrows by a step (Shift:
// the fine step), Page Up / Down by the large step, Home / End to the ends,
// Delete / Backspace to the default. Undefined for any other key, and for
// keys with Ctrl, Alt or Meta (left to the browser).
export function keyTarget(event, value, { start, end, defaultValue }, steps) {
    if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
    const clamp = (v) => Math.min(end, Math.max(start, v));
    const arrow = event.shiftKey ? steps.fine : steps.step;
    switch (event.key) {
        case 'ArrowUp':
        case 'ArrowRight':
            return clamp(value + arrow);
        case 'ArrowDown':
        case 'ArrowLeft':
            return clamp(value - arrow);
        case 'PageUp':
            return clamp(value + steps.large);
        case 'PageDown':
            return clamp(value - steps.large);
        case 'Home':
            return start;
        case 'End':
            return end;
        case 'Delete':
        case 'Backspace':
            return defaultValue;
        default:
            return undefined;
    }
}

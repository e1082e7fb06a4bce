// Pointer and wheel input of the knobs and sliders, as the plug-in's: a
// vertical drag of 250 base pixels covers the whole range, relative to the
// value where the drag began (a click alone changes nothing); with Ctrl,
// Alt or Meta held the drag goes by the pointer's speed instead (slow moves
// change the value finely); Alt-click and a double-click away from the
// value return the default; a double-click on the value opens the typed
// entry; the wheel moves by 15 % of the range per wheel unit, at least one
// step.

const pixelsForFullDrag = 250;

// The speed drag's step, in proportions of the range, for a move of
// `pixels` (base units) on a control whose travel is `regionSize` long:
// the plug-in's framework's curve, nothing for a pixel, at most 0.2.
export function speedStep(pixels, regionSize) {
    const maxSpeed = Math.max(200, regionSize);
    const speed = Math.min(maxSpeed, Math.abs(pixels));
    if (speed === 0) return 0;
    const step = 0.2 * (1 + Math.sin(Math.PI * (1.5 + Math.min(0.5, Math.max(0, speed - 1) / maxSpeed))));
    // Up (a negative move on the screen) raises the value.
    return pixels < 0 ? step : -step;
}
// One wheel notch as the plug-in's framework counts it on Linux.
const notchAmount = 50 / 256;

export function proportionOf(row, value) {
    return (value - row.start) / (row.end - row.start);
}

export function valueAt(row, proportion) {
    const p = Math.min(1, Math.max(0, proportion));
    return row.start + p * (row.end - row.start);
}

// `target` is the control's overlay element; `host` gives: enabled(),
// row, value(), set(v), scale(), regionSize (the slider's travel; 1 for a
// knob, as the framework has it), openEntryAt(x, y) (true when the point
// lies on the value and the entry opened).
export function attachSliderInput(target, host) {
    let drag = null;

    target.addEventListener('pointerdown', (event) => {
        if (event.button !== 0 || !host.enabled()) return;
        if (event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey) {
            event.preventDefault();
            host.set(host.row.defaultValue);
            return;
        }
        target.setPointerCapture(event.pointerId);
        const value = host.value();
        drag = { id: event.pointerId, startY: event.clientY, start: proportionOf(host.row, value), lastY: event.clientY, last: value };
    });
    target.addEventListener('pointermove', (event) => {
        if (!drag || event.pointerId !== drag.id) return;
        const { row } = host;
        const bySpeed = (event.ctrlKey || event.altKey || event.metaKey) && (row.end - row.start) / host.regionSize >= row.step;
        if (bySpeed) {
            const step = speedStep((event.clientY - drag.lastY) / host.scale(), host.regionSize);
            if (step !== 0) drag.last = valueAt(row, proportionOf(row, drag.last) + step);
        } else {
            drag.last = valueAt(row, drag.start + (drag.startY - event.clientY) / host.scale() / pixelsForFullDrag);
        }
        drag.lastY = event.clientY;
        host.set(drag.last);
    });
    const end = (event) => {
        if (drag && event.pointerId === drag.id) drag = null;
    };
    target.addEventListener('pointerup', end);
    target.addEventListener('pointercancel', end);

    target.addEventListener('dblclick', (event) => {
        if (!host.enabled()) return;
        const rect = target.getBoundingClientRect();
        const x = Math.round((event.clientX - rect.left) / host.scale());
        const y = Math.round((event.clientY - rect.top) / host.scale());
        if (!host.openEntryAt(x, y)) host.set(host.row.defaultValue);
    });

    target.addEventListener(
        'wheel',
        (event) => {
            if (!host.enabled() || event.buttons !== 0) return;
            event.preventDefault();
            const raw = Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
            const notches = event.deltaMode === WheelEvent.DOM_DELTA_LINE ? raw / 3 : raw / 100;
            const amount = -notches * notchAmount;
            if (amount === 0) return;
            const value = host.value();
            const delta = valueAt(host.row, proportionOf(host.row, value) + amount * 0.15) - value;
            if (delta === 0) return;
            const step = Math.max(host.row.step, Math.abs(delta));
            host.set(value + (delta < 0 ? -step : step));
        },
        { passive: false },
    );
}

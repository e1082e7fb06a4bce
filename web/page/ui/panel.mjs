// The plug-in's panel in the page: the artwork, the controls and the meter
// of the editor's table (layout.mjs) drawn as the plug-in draws them, at the editor's base layout scaled
// to the space given (aspect ratio kept; the canvas at the device's pixel
// ratio, so it is crisp at any size). Over each control lies a transparent
// element that takes the pointer, the keyboard focus and carries the ARIA
// role, name and value: sliders and knobs are sliders, the toggles are
// switches, the style box a combobox with its listbox, the meter a meter.

import { ChoicePopup } from './choice-popup.mjs';
import { attachControlKeys } from './control-keys.mjs';
import { attachSliderInput, proportionOf } from './control-input.mjs';
import { controls, knobEntryBounds, sliderEntryBounds, sliderTravel } from './layout.mjs';
import { baseHeight, baseWidth, markMargin } from './layout.mjs';
import { MeterState } from './meter.mjs';
import { PanelPainter } from './panel-painter.mjs';
import { numberText } from './text.mjs';
import { ValueEntry } from './value-entry.mjs';

const sliderKinds = new Set(['slider', 'knob', 'split']);
// Decimals of the value a screen reader hears (as the panel shows it).
const shownDecimals = { slider: 1, knob: 0, split: 0 };

export class Panel {
    // `session`: the HalvernSession; the meter reads session.player when
    // there is one.
    constructor(container, session, { artUrl = 'artwork/bgFull.svg' } = {}) {
        this.session = session;
        this.scale = 1;
        this.keyboardInUse = false;
        this.meter = new MeterState();
        this.meterLevels = [0, 0];

        const element = document.createElement('div');
        element.className = 'panel';
        element.setAttribute('role', 'group');
        element.setAttribute('aria-label', 'Halvern');
        this.element = element;

        const art = document.createElement('img');
        art.className = 'panel-art';
        art.src = artUrl;
        art.alt = '';
        art.draggable = false;
        element.append(art);

        this.painter = new PanelPainter(element, this);
        this.entry = new ValueEntry(element, session);

        this.mark = document.createElement('div');
        this.mark.className = 'focus-mark';
        this.mark.hidden = true;

        this.items = new Map();
        for (const control of controls) this.items.set(control.key, this.makeControl(control));
        element.append(this.mark);
        container.append(element);

        element.addEventListener('keydown', () => this.keyboard(true), true);
        // Tab pressed anywhere moves the focus by the keyboard: the first Tab
        // into the panel shows the mark too.
        document.addEventListener('keydown', (event) => event.key === 'Tab' && this.keyboard(true), true);
        element.addEventListener('pointerdown', (event) => {
            this.keyboard(false);
            // A press off the controls moves the focus away from an open entry.
            if (event.target === element || event.target === art || event.target === this.painter.canvas) {
                this.entry.commit();
            }
        }, true);
        element.addEventListener('focusin', () => this.updateMark());
        element.addEventListener('focusout', () => queueMicrotask(() => this.updateMark()));

        session.addEventListener('change', (event) => this.changed(event.detail?.id));
        for (const control of controls) if (control.id) this.describeValue(control.key);
        this.painter.start();
    }

    row(id) {
        return this.session.parameters.find((r) => r.id === id);
    }

    value(control) {
        return this.session.get(control.id);
    }

    // A control with `enabledBy` (the position knob) works only while that
    // parameter (position active) is on.
    enabled(control) {
        if (!control.enabledBy) return true;
        return this.session.get(control.enabledBy) > 0.5;
    }

    makeControl(control) {
        const el = document.createElement('div');
        el.className = `control control-${control.kind}`;
        el.dataset.key = control.key;
        el.tabIndex = 0;
        const [x, y, w, h] = control.bounds;
        el.dataset.bounds = `${x},${y},${w},${h}`;
        const item = { control, element: el, row: control.id ? this.row(control.id) : null };
        if (control.id) {
            if (!item.row) throw new Error(`parameters.json has no row ${control.id}: the panel cannot show it`);
        }
        el.setAttribute('aria-label', control.name);
        el.setAttribute('aria-description', control.help);

        if (sliderKinds.has(control.kind)) {
            el.setAttribute('role', 'slider');
            el.setAttribute('aria-valuemin', String(item.row.start));
            el.setAttribute('aria-valuemax', String(item.row.end));
            if (control.kind === 'slider') el.setAttribute('aria-orientation', 'vertical');
            const host = {
                row: item.row,
                enabled: () => this.enabled(control),
                value: () => this.value(control),
                set: (v) => this.session.set(control.id, v),
                scale: () => this.scale,
                regionSize: control.kind === 'slider' ? sliderTravel(control).size : 1,
                openEntryAt: (px, py) => this.openEntry(control, [px, py]),
            };
            attachSliderInput(el, host);
            attachControlKeys(el, { ...host, kind: 'slider', steps: control.keys, openEntry: () => this.openEntry(control) });
        } else if (control.kind === 'dot' || control.kind === 'toggle') {
            el.setAttribute('role', 'switch');
            const flip = () => this.session.set(control.id, this.value(control) > 0.5 ? 0 : 1);
            el.addEventListener('click', flip);
            attachControlKeys(el, { kind: 'switch', flip });
        } else if (control.kind === 'choice') {
            el.setAttribute('role', 'combobox');
            el.setAttribute('aria-haspopup', 'listbox');
            const choose = (index) => this.session.set(control.id, index);
            item.popup = new ChoicePopup(this.element, el, control, choose);
            const show = () => item.popup.show(Math.round(this.value(control)), this.scale);
            el.addEventListener('click', () => (item.popup.isOpen ? item.popup.close() : show()));
            attachControlKeys(el, {
                kind: 'choice',
                popup: item.popup,
                show,
                nudge: (by) => choose(Math.min(control.items.length - 1, Math.max(0, Math.round(this.value(control)) + by))),
            });
        } else if (control.kind === 'meter') {
            el.setAttribute('role', 'meter');
            el.setAttribute('aria-valuemin', '0');
            el.setAttribute('aria-valuemax', '1');
            const reset = () => {
                this.meter.resetPeaks();
                this.painter.invalidate();
            };
            el.addEventListener('pointerdown', reset);
            attachControlKeys(el, { kind: 'meter', reset });
        }
        this.element.append(el);
        return item;
    }

    // Opens the typed entry of a knob or slider: at the value when `at` is
    // given and lies on it (false otherwise), else where Return opens it.
    openEntry(control, at) {
        if (!this.enabled(control)) return false;
        const value = this.value(control);
        const row = this.row(control.id);
        const bounds = control.kind === 'slider' ? sliderEntryBounds(control, proportionOf(row, value)) : knobEntryBounds(control);
        if (at) {
            const [px, py] = at;
            const [x, y, w, h] = bounds;
            if (px < x || py < y || px >= x + w || py >= y + h) return false;
        }
        const decimals = control.kind === 'slider' ? 1 : 0;
        this.entry.show(control, this.items.get(control.key).element, bounds, numberText(value, decimals), this.scale);
        return true;
    }

    changed(id) {
        for (const control of controls) {
            if (!id || control.id === id || control.enabledBy === id) {
                if (control.id) this.describeValue(control.key);
            }
        }
        this.painter.invalidate();
    }

    // The ARIA value of a control, as the plug-in gives it to a screen reader.
    describeValue(key) {
        const { control, element, row } = this.items.get(key);
        const value = this.value(control);
        if (sliderKinds.has(control.kind)) {
            element.setAttribute('aria-valuenow', String(value));
            element.setAttribute('aria-valuetext', numberText(value, shownDecimals[control.kind]) + row.label);
            const on = this.enabled(control);
            element.setAttribute('aria-disabled', String(!on));
            element.tabIndex = on ? 0 : -1;
        } else if (control.kind === 'dot' || control.kind === 'toggle') {
            element.setAttribute('aria-checked', String(value > 0.5));
        } else if (control.kind === 'choice') {
            element.textContent = this.session.valueText(control.id, value);
        }
    }

    // The meter's levels of this frame, from the player while there is one.
    // True when the meter shows something else now.
    pollMeter() {
        const player = this.session.player;
        const levels = player && typeof player.meterLevels === 'function' ? player.meterLevels() : [0, 0];
        const shown = `${this.meter.levels},${this.meter.peaks}`;
        this.meter.update(levels[0], levels[1]);
        this.meterLevels = levels;
        const item = this.items.get('meter');
        const now = performance.now();
        if (!this.lastMeterText || now - this.lastMeterText > 500) {
            this.lastMeterText = now;
            item.element.setAttribute('aria-valuenow', String(Math.max(levels[0], levels[1])));
            item.element.setAttribute('aria-valuetext', this.meter.text(levels[0], levels[1]));
        }
        return `${this.meter.levels},${this.meter.peaks}` !== shown;
    }

    // Lays the panel out `scale` times its base size.
    setScale(scale) {
        this.scale = scale;
        const s = scale;
        this.element.style.width = `${baseWidth * s}px`;
        this.element.style.height = `${baseHeight * s}px`;
        for (const { control, element } of this.items.values()) {
            const [x, y, w, h] = control.bounds;
            Object.assign(element.style, { left: `${x * s}px`, top: `${y * s}px`, width: `${w * s}px`, height: `${h * s}px` });
        }
        this.entry.place(s);
        for (const item of this.items.values()) item.popup?.close();
        this.painter.resize(s);
        this.updateMark();
    }

    // The largest scale at which the panel fits (width, height), between
    // `min` and 3 (the plug-in's largest).
    fit(width, height, min = 0.5) {
        const s = Math.max(min, Math.min(3, width / baseWidth, height / baseHeight));
        // Also at the same scale when the device's pixel ratio changed (the
        // browser's zoom, another screen): the canvas follows it.
        if (s !== this.scale || !this.painter.sized || this.painter.ratio !== (window.devicePixelRatio || 1)) this.setScale(s);
    }

    keyboard(inUse) {
        this.keyboardInUse = inUse;
        this.updateMark();
    }

    // The focus mark: an outline in the accent colour around the focused
    // control while the keyboard is in use.
    updateMark() {
        // An open entry belongs to its control: the mark stays on it.
        const focused = document.activeElement === this.entry.input ? this.entry.open?.element : document.activeElement;
        const item = [...this.items.values()].find((i) => i.element === focused);
        if (!item || !this.keyboardInUse) {
            this.mark.hidden = true;
            return;
        }
        const [x, y, w, h] = item.control.bounds;
        const m = markMargin;
        const left = Math.max(0, x - m);
        const top = Math.max(0, y - m);
        const right = Math.min(baseWidth, x + w + m);
        const bottom = Math.min(baseHeight, y + h + m);
        const s = this.scale;
        Object.assign(this.mark.style, {
            left: `${left * s}px`, top: `${top * s}px`, width: `${(right - left) * s}px`, height: `${(bottom - top) * s}px`,
            borderWidth: `${2 * s}px`, borderRadius: `${4 * s}px`,
        });
        this.mark.hidden = false;
    }

    // For tests and the page: a control's overlay element.
    controlElement(key) {
        return this.items.get(key)?.element;
    }
}

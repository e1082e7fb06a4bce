// The typed value entry of the knobs and sliders: a small text field over
// the value, opened by a double-click on the value or Return on the
// control, that takes at most six characters of "-.0123456789". Return
// commits and Escape closes it unchanged, the keyboard going on from the
// control either way; moving the focus elsewhere (a click, Tab) commits.
// The typed number is read in the parameter's own units as the plug-in
// reads it, then made legal by the session (clamped, on its step grid).

import { palette } from './palette.mjs';
import { cssSize, family } from './fonts.mjs';
import { readTypedNumber } from './text.mjs';

const allowed = /^[-.0-9]*$/;
const maxLength = 6;

export class ValueEntry {
    constructor(panelElement, session) {
        this.session = session;
        this.input = document.createElement('input');
        this.input.type = 'text';
        this.input.className = 'value-entry';
        this.input.inputMode = 'decimal';
        this.input.autocomplete = 'off';
        this.input.spellcheck = false;
        this.input.maxLength = maxLength;
        this.input.hidden = true;
        panelElement.append(this.input);
        this.open = null; // {control, element}

        this.input.addEventListener('beforeinput', (event) => {
            if (event.data != null && !allowed.test(event.data)) event.preventDefault();
        });
        this.input.addEventListener('input', () => {
            // Pasted text and what slipped through: keep only what may be typed.
            const kept = this.input.value.replace(/[^-.0-9]/g, '').slice(0, maxLength);
            if (kept !== this.input.value) this.input.value = kept;
        });
        this.input.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') {
                event.preventDefault();
                const element = this.open?.element;
                this.commit();
                element?.focus();
            } else if (event.key === 'Escape') {
                event.preventDefault();
                const element = this.open?.element;
                this.close();
                element?.focus();
            }
            event.stopPropagation();
        });
        this.input.addEventListener('blur', () => this.commit());
    }

    // Opens over `bounds` (base units, inside the panel) with `text` selected.
    show(control, element, bounds, text, scale) {
        this.close();
        this.open = { control, element, bounds };
        const input = this.input;
        input.hidden = false;
        input.value = text;
        input.setAttribute('aria-label', `${element.getAttribute('aria-label')}: type a value`);
        input.style.background = control.kind === 'slider' ? palette.blue : palette.plum;
        input.style.fontFamily = `"${family(control.font[0])}"`;
        this.place(scale);
        input.focus();
        input.select();
    }

    place(scale) {
        if (!this.open) return;
        const [x, y, w, h] = this.open.bounds;
        const [cx, cy] = this.open.control.bounds;
        Object.assign(this.input.style, {
            left: `${(cx + x) * scale}px`,
            top: `${(cy + y) * scale}px`,
            width: `${w * scale}px`,
            height: `${h * scale}px`,
            fontSize: `${cssSize(this.open.control.font[1]) * scale}px`,
        });
    }

    get isOpen() {
        return this.open !== null;
    }

    commit() {
        if (!this.open) return;
        const { control } = this.open;
        const typed = Math.fround(readTypedNumber(this.input.value));
        this.close();
        this.session.set(control.id, typed);
    }

    close() {
        if (!this.open) return;
        this.open = null;
        this.input.hidden = true;
    }
}

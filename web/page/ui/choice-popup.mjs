// The style box's list: opens under the box (Space or Return on the box, or
// a click), in the plug-in's popup palette (whitesmoke, a light grey border
// and highlight, centred items, no tick). Arrows move the highlight, Return
// or Space chooses, Escape or a click elsewhere closes it unchanged.

import { cssSize, family } from './fonts.mjs';

export class ChoicePopup {
    constructor(panelElement, box, control, choose) {
        this.box = box;
        this.control = control;
        this.choose = choose;
        this.list = document.createElement('ul');
        this.list.className = 'choice-popup';
        this.list.id = `${control.key}-list`;
        this.list.setAttribute('role', 'listbox');
        this.list.setAttribute('aria-label', box.getAttribute('aria-label'));
        this.list.hidden = true;
        this.items = control.items.map((text, index) => {
            const item = document.createElement('li');
            item.id = `${control.key}-item-${index}`;
            item.setAttribute('role', 'option');
            item.textContent = text;
            // Only a moving pointer highlights: an item that opens under a
            // resting pointer keeps the keyboard's highlight.
            item.addEventListener('pointermove', () => this.highlighted !== index && this.highlight(index));
            item.addEventListener('pointerdown', (event) => event.preventDefault());
            item.addEventListener('click', () => this.pick(index));
            this.list.append(item);
            return item;
        });
        panelElement.append(this.list);
        box.setAttribute('aria-controls', this.list.id);
        box.setAttribute('aria-expanded', 'false');
        this.highlighted = -1;
        this.outside = (event) => {
            if (!this.list.contains(event.target) && event.target !== box) this.close();
        };
    }

    get isOpen() {
        return !this.list.hidden;
    }

    show(selected, scale) {
        const [x, y, w, h] = this.control.bounds;
        Object.assign(this.list.style, {
            left: `${x * scale}px`,
            top: `${(y + h) * scale}px`,
            width: `${w * scale}px`,
            fontFamily: `"${family(this.control.font[0])}"`,
            fontSize: `${cssSize(this.control.font[1]) * scale}px`,
        });
        this.items.forEach((item, i) => item.setAttribute('aria-selected', String(i === selected)));
        this.list.hidden = false;
        // Below the box, or above it where the window has no room below.
        const box = this.box.getBoundingClientRect();
        const height = this.list.getBoundingClientRect().height;
        if (box.bottom + height > window.innerHeight && box.top - height >= 0) {
            this.list.style.top = `${y * scale - height}px`;
        }
        this.box.setAttribute('aria-expanded', 'true');
        this.highlight(selected);
        document.addEventListener('pointerdown', this.outside, true);
    }

    close() {
        if (!this.isOpen) return;
        this.list.hidden = true;
        this.box.setAttribute('aria-expanded', 'false');
        this.box.removeAttribute('aria-activedescendant');
        document.removeEventListener('pointerdown', this.outside, true);
    }

    highlight(index) {
        this.highlighted = index;
        this.items.forEach((item, i) => item.classList.toggle('highlighted', i === index));
        if (index >= 0) this.box.setAttribute('aria-activedescendant', this.items[index].id);
    }

    pick(index) {
        this.close();
        this.box.focus();
        this.choose(index);
    }

    // Keys while the list is open; true when used.
    key(event) {
        const n = this.items.length;
        switch (event.key) {
            case 'ArrowDown':
            case 'ArrowRight':
                this.highlight(Math.min(n - 1, this.highlighted + 1));
                return true;
            case 'ArrowUp':
            case 'ArrowLeft':
                this.highlight(Math.max(0, this.highlighted - 1));
                return true;
            case 'Home':
                this.highlight(0);
                return true;
            case 'End':
                this.highlight(n - 1);
                return true;
            case 'Enter':
            case ' ':
                if (this.highlighted >= 0) this.pick(this.highlighted);
                return true;
            case 'Escape':
            case 'Tab':
                this.close();
                return event.key === 'Escape';
            default:
                return false;
        }
    }
}

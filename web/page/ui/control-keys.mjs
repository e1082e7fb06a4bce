// The keys of a focused control, as the plug-in's. Knobs and sliders:
// arrows, Page Up / Down, Home / End, Delete / Backspace (keyTarget),
// Return opens the typed entry. Switches: Space or Return switches. The
// style box: Up / Left and Down / Right choose the neighbouring item,
// Space or Return opens the list. The meter: Space or Return clears the
// peaks. Tab and keys with Ctrl, Alt or Meta stay the browser's.

import { keyTarget } from './access.mjs';

export function attachControlKeys(el, host) {
    el.addEventListener('keydown', (event) => {
        if (used(event, host)) {
            event.preventDefault();
            event.stopPropagation();
        }
    });
}

function used(event, host) {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    switch (host.kind) {
        case 'slider': {
            if (!host.enabled()) return false;
            if (event.key === 'Enter' && plain && !event.shiftKey) {
                host.openEntry();
                return true;
            }
            const target = keyTarget(event, host.value(), host.row, host.steps);
            if (target === undefined) return false;
            host.set(target);
            return true;
        }
        case 'switch':
            if (!plain || event.shiftKey || (event.key !== ' ' && event.key !== 'Enter')) return false;
            // A held key repeats no switching.
            if (!event.repeat) host.flip();
            return true;
        case 'choice': {
            if (host.popup.isOpen) return host.popup.key(event);
            if (!plain) return false;
            if (event.key === 'ArrowUp' || event.key === 'ArrowLeft') host.nudge(-1);
            else if (event.key === 'ArrowDown' || event.key === 'ArrowRight') host.nudge(1);
            else if (event.key === ' ' || event.key === 'Enter') host.show();
            else return false;
            return true;
        }
        case 'meter':
            if (!plain || (event.key !== ' ' && event.key !== 'Enter')) return false;
            host.reset();
            return true;
        default:
            return false;
    }
}

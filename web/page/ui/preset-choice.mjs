// The factory preset box: each preset's purpose (from presets.json) shown
// under it, "NAME (changed)" once a control moves away from the preset's
// values, and choosing the preset again restores it. The changed mark is an
// extra option of its own, selected, so that the preset's own option can be
// chosen again (a select fires no change for the option already chosen).

export class PresetChoice {
    constructor({ select, purpose }, session) {
        this.el = { select, purpose };
        this.session = session;
        this.current = null; // the preset last chosen, by name
        this.mark = new Option('', '');
        this.mark.dataset.changedMark = 'true';
        this.mark.hidden = true;
        select.add(this.mark);
        for (const { name, purpose: text } of session.presets) {
            const option = new Option(name, name);
            option.title = text ?? '';
            select.add(option);
        }
        select.addEventListener('change', () => {
            if (select.value) this.choose(select.value);
            else this.show();
        });
        session.addEventListener('change', () => this.show());
        select.disabled = false;
        this.show();
    }

    choose(name) {
        const preset = this.session.applyPreset(name);
        this.current = preset.name;
        this.show();
        return preset;
    }

    // True when a value differs from the chosen preset's (as the engine
    // stores the preset's values).
    get changed() {
        const preset = this.session.presets.find((p) => p.name === this.current);
        if (!preset) return false;
        return Object.entries(preset.values).some(([id, v]) => this.session.get(id) !== this.session.legalValue(id, v));
    }

    // What the box says: "Phone Speaker", "Phone Speaker (changed)", or
    // "Plug-in defaults" before any preset.
    get label() {
        if (!this.current) return 'Plug-in defaults';
        return this.changed ? `${this.current} (changed)` : this.current;
    }

    show() {
        const { select, purpose } = this.el;
        const preset = this.session.presets.find((p) => p.name === this.current);
        if (!preset || this.changed) {
            this.mark.text = this.label;
            this.mark.hidden = false;
            select.value = '';
        } else {
            this.mark.hidden = true;
            select.value = preset.name;
        }
        purpose.textContent = preset ? `${preset.name}: ${preset.purpose ?? ''}` : 'The plug-in\'s defaults: Mix at 0 %, so Halvern adds nothing yet.';
    }
}

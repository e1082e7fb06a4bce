// Around the A/B switch: the level match's switch and its figure ("Halvern
// +2.4 LU, matched"), and the engine's output peak with a clip mark that
// stays lit (with its count) until pressed, since a clip is over before
// the eye catches it. The peak is the engine's output as a render writes
// it, before the level match and the speaker model.

import { formatPeak } from './level-texts.mjs';

export function attachLevelMatch({ toggle, status }, match) {
    toggle.addEventListener('change', () => match.setEnabled(toggle.checked));
    match.addEventListener('update', () => {
        status.textContent = match.text();
    });
}

export class OutputPeakView {
    constructor({ peak, clip }, session) {
        this.el = { peak, clip };
        this.session = session;
        this.shown = '';
        clip.addEventListener('click', () => {
            session.player?.resetClipCount();
            clip.hidden = true;
        });
    }

    // Called every frame.
    update() {
        const player = this.session.player;
        if (!player?.outputPeak) return;
        const text = `Output peak ${formatPeak(player.outputPeak())}`;
        if (text !== this.shown) {
            this.el.peak.textContent = text;
            this.shown = text;
        }
        const clips = player.clipCount;
        if (clips > 0) {
            const label = `${clips} clipped`;
            if (this.el.clip.textContent !== label) this.el.clip.textContent = label;
            this.el.clip.hidden = false;
        }
    }
}

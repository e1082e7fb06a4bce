// Level-matched A/B: the ear takes 1 to 2 dB more level for better sound,
// so Halvern and the original are compared at the same loudness. The
// integrated loudness (BS.1770, loudness.mjs) of the open file and of its
// render with the current settings, full band and before any speaker model,
// is measured in the worker once the settings have settled; on playback the
// louder side is turned down by the difference (LivePlayer.setLevelMatch).
// The render and the download are never touched. On by default.
//
//   const match = new LevelMatch(session);
//   match.addEventListener('update', () => show(match.text()));
//   match.setEnabled(false);
//
// 'update' after every measurement, change of the switch and start of a
// measurement (`measuring` is then true).

const settleMs = 300;

export function formatDifference(lu) {
    const rounded = Math.round(lu * 10) / 10;
    return `${rounded > 0 ? '+' : rounded < 0 ? '-' : '±'}${Math.abs(rounded).toFixed(1)} LU`;
}

export class LevelMatch extends EventTarget {
    constructor(session, { settle = settleMs } = {}) {
        super();
        this.session = session;
        this.settle = settle;
        this.enabled = true;
        this.measured = null; // { input, output, difference }
        this.measuring = false;
        this.error = null;
        this.timer = null;
        this.generation = 0;
        session.addEventListener('change', () => this.schedule(this.settle));
        session.addEventListener('file', () => {
            this.measured = null;
            this.apply();
            this.schedule(0);
        });
        session.addEventListener('player', () => this.apply());
    }

    setEnabled(on) {
        this.enabled = !!on;
        this.apply();
        this.update();
    }

    // Halvern's loudness less the original's, in LU (null before a file
    // is measured, ±Infinity when one side is silent).
    get difference() {
        return this.measured?.difference ?? null;
    }

    // The gains heard: the louder side down to the other's loudness.
    get gains() {
        const d = this.difference;
        if (!this.enabled || d === null || !Number.isFinite(d)) return { wet: 1, dry: 1 };
        return d > 0 ? { wet: Math.pow(10, -d / 20), dry: 1 } : { wet: 1, dry: Math.pow(10, d / 20) };
    }

    text() {
        if (!this.session.file) return '';
        if (this.error) return `Loudness not measured: ${this.error}`;
        if (!this.measured) return 'Measuring the loudness…';
        const d = this.measured.difference;
        if (!Number.isFinite(d)) return 'Silent: no loudness to match';
        const state = this.enabled ? 'matched' : 'not matched';
        return `Halvern ${formatDifference(d)}, ${state}${this.measuring ? ' (measuring again…)' : ''}`;
    }

    schedule(delay) {
        clearTimeout(this.timer);
        if (!this.session.audio) return;
        // A measurement on its way is for values that have changed since.
        ++this.generation;
        this.measuring = true;
        this.update();
        this.timer = setTimeout(() => this.measure(), delay);
    }

    async measure() {
        const generation = ++this.generation;
        try {
            const { input, output } = await this.session.measureLoudness({ isStale: () => generation !== this.generation });
            if (generation !== this.generation) return;
            this.measured = { input, output, difference: output - input };
            this.error = null;
        } catch (error) {
            if (generation !== this.generation) return;
            this.error = error.message;
        }
        this.measuring = false;
        this.apply();
        this.update();
    }

    // Resolves once no measurement is waiting or running (for tests).
    async settled() {
        while (this.measuring) await new Promise((resolve) => this.addEventListener('update', resolve, { once: true }));
        return this.measured;
    }

    apply() {
        this.session.player?.setLevelMatch?.(this.gains);
    }

    update() {
        this.dispatchEvent(new Event('update'));
    }
}

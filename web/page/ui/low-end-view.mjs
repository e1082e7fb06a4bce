// The before/after spectrum of the low end, from the player's spectrum():
// frequency on a log axis (its own points, 20 to 500 Hz), level in dB from
// -100 to 0, before in grey and after in the panel's light blue.

const floorDb = -100;
const topDb = 0;
const marks = [20, 50, 100, 200, 500];

export class SpectrumView {
    constructor(canvas) {
        this.canvas = canvas;
        this.ctx = canvas.getContext('2d');
    }

    draw(spectrum) {
        const { canvas, ctx } = this;
        const ratio = window.devicePixelRatio || 1;
        const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
        const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
        if (canvas.width !== w || canvas.height !== h) {
            canvas.width = w;
            canvas.height = h;
        }
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, w, h);
        const lo = spectrum?.frequencies?.[0] ?? 20;
        const hi = spectrum?.frequencies?.[spectrum.frequencies.length - 1] ?? 500;
        const x = (f) => (Math.log(f / lo) / Math.log(hi / lo)) * w;
        const y = (db) => ((topDb - Math.min(topDb, Math.max(floorDb, db))) / (topDb - floorDb)) * h;

        ctx.strokeStyle = 'rgba(232, 233, 235, 0.18)';
        ctx.fillStyle = 'rgba(232, 233, 235, 0.6)';
        ctx.lineWidth = ratio;
        ctx.font = `${10 * ratio}px system-ui, sans-serif`;
        // A label where it fits: beside its line, left of it at the right
        // edge, none where it would run into the one before.
        let taken = 0;
        for (const f of marks) {
            if (f < lo || f > hi) continue;
            ctx.beginPath();
            ctx.moveTo(x(f), 0);
            ctx.lineTo(x(f), h);
            ctx.stroke();
            const label = `${f} Hz`;
            const room = ctx.measureText(label).width + 3 * ratio;
            const left = x(f) + room > w ? x(f) - room : x(f) + 3 * ratio;
            if (left < taken) continue;
            ctx.fillText(label, left, h - 4 * ratio);
            taken = left + room + 3 * ratio;
        }
        if (!spectrum) return;
        this.line(spectrum.frequencies, spectrum.before, x, y, '#b9aab6', 1.5 * ratio);
        this.line(spectrum.frequencies, spectrum.after, x, y, '#8cafd9', 2 * ratio);
    }

    line(frequencies, levels, x, y, colour, width) {
        const { ctx } = this;
        ctx.strokeStyle = colour;
        ctx.lineWidth = width;
        ctx.beginPath();
        let started = false;
        frequencies.forEach((f, i) => {
            const level = Number.isFinite(levels[i]) ? levels[i] : floorDb;
            if (started) ctx.lineTo(x(f), y(level));
            else ctx.moveTo(x(f), y(level));
            started = true;
        });
        ctx.stroke();
    }
}

// Seconds as m:ss.t for the position display.
export function timeText(seconds) {
    const s = Math.max(0, Number.isFinite(seconds) ? seconds : 0);
    const tenths = Math.floor(s * 10 + 1e-9);
    const minutes = Math.floor(tenths / 600);
    const rest = (tenths % 600) / 10;
    return `${minutes}:${rest.toFixed(1).padStart(4, '0')}`;
}

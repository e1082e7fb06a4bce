// The plug-in's palette (controls/PanelSizes.h, through panel.json) as CSS
// colours, and the framework's own colours that its looks use.
import { table } from './layout.mjs';

export const palette = {
    ...table.palette,
    // The framework's lightgrey: an unlit toggle dot, the popup's border and
    // highlighted item; whitesmoke: the popup's ground.
    frameworkLightGrey: '#d3d3d3',
    whitesmoke: '#f5f5f5',
};

export function withAlpha(hex, alpha) {
    const a = alpha <= 0 ? 0 : alpha >= 1 ? 255 : Math.round(alpha * 255);
    const n = parseInt(hex.slice(1), 16);
    return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${a / 255})`;
}

export function toggleDot(on) {
    return on ? palette.accent : palette.frameworkLightGrey;
}

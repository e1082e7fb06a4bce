// The plug-in's palette (controls/PanelStyle.h) as CSS colours.
export const palette = {
    lightGrey: '#e8e9eb',
    lightBlue: '#8cafd9',
    blue: '#3377c7',
    plum: '#3b032d',
    nearWhite: '#f3f4f5',
    accent: '#d40067',
    meterUnlit: '#464647',
    meterPeak: '#ff8cc4',
    // The framework's lightgrey: an unlit toggle dot, the popup's border and
    // highlighted item; whitesmoke: the popup's ground.
    frameworkLightGrey: '#d3d3d3',
    whitesmoke: '#f5f5f5',
};

// The text colour of the position knob's value while position is off.
export const inactiveTextAlpha = 0.65;

export function withAlpha(hex, alpha) {
    const a = alpha <= 0 ? 0 : alpha >= 1 ? 255 : Math.round(alpha * 255);
    const n = parseInt(hex.slice(1), 16);
    return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${a / 255})`;
}

export function toggleDot(on) {
    return on ? palette.accent : palette.frameworkLightGrey;
}

// How each parameter is reached without a mouse, as in the plug-in
// (processor/ParameterAccess.h; WebPage.PanelControlsReachTheEngine checks
// this copy against it): the keyboard steps in the parameter's own units
// (arrows; with Shift the fine step; Page Up / Page Down the large step)
// and the one-line help that assistive technology reads.
export const access = {
    INPUT_ID: { step: 0.5, fine: 0.1, large: 6, help: 'level into the effect, before the band is taken' },
    OUTPUT_ID: { step: 0.5, fine: 0.1, large: 6, help: 'level of the whole output' },
    BOOST_ID: { step: 1, fine: 1, large: 10, help: 'how much of the harmonics is added' },
    FREQUENCY_ID: { step: 1, fine: 1, large: 10, help: 'top of the bass band, the corner of both band filters' },
    DRIVE_ID: {
        step: 1, fine: 1, large: 10,
        help: 'how hard the band is bent (slew) and how much its negative half-waves are pulled in',
    },
    TONE_ID: { step: 1, fine: 1, large: 10, help: 'how far up the harmonics reach' },
    POSITION_ID: {
        step: 1, fine: 1, large: 10, help: 'shifts the harmonics against the dry signal, while Position active is on',
    },
    POSITION_ACTIVE_ID: { step: 1, fine: 1, large: 1, help: 'switches the shift on (and 50 ms of latency)' },
    STYLE_ID: { step: 1, fine: 1, large: 1, help: 'slope of the band filters' },
    LINK_ID: { step: 1, fine: 1, large: 1, help: 'folds the band to mono before it is distorted' },
    SOLO_ID: { step: 1, fine: 1, large: 1, help: 'mutes the dry signal, to hear the harmonics alone' },
};

export const meterName = 'Harmonics level';
export const meterHelp = 'level of the added harmonics; press to clear the peaks';

// Where a key moves a value inside [start, end]: arrows by a step (Shift:
// the fine step), Page Up / Down by the large step, Home / End to the ends,
// Delete / Backspace to the default. Undefined for any other key, and for
// keys with Ctrl, Alt or Meta (left to the browser).
export function keyTarget(event, value, { start, end, defaultValue }, steps) {
    if (event.ctrlKey || event.altKey || event.metaKey) return undefined;
    const clamp = (v) => Math.min(end, Math.max(start, v));
    const arrow = event.shiftKey ? steps.fine : steps.step;
    switch (event.key) {
        case 'ArrowUp':
        case 'ArrowRight':
            return clamp(value + arrow);
        case 'ArrowDown':
        case 'ArrowLeft':
            return clamp(value - arrow);
        case 'PageUp':
            return clamp(value + steps.large);
        case 'PageDown':
            return clamp(value - steps.large);
        case 'Home':
            return start;
        case 'End':
            return end;
        case 'Delete':
        case 'Backspace':
            return defaultValue;
        default:
            return undefined;
    }
}

// What the user does to the panel, one row per action, and what each
// stored value must be afterwards. Each row runs after the one before it,
// from the defaults: `expect` gives the plain values after the action
// (`from` the values before it, for rows that compute theirs).

// A drag as the plug-in computes it: 250 base pixels cover the range,
// relative to the value where it began. (Every expected value is then made
// legal by the engine itself: clamped and on its step grid.)
function dragged(row, from, upPixels) {
    const p = Math.min(1, Math.max(0, (from - row.start) / (row.end - row.start) + upPixels / 250));
    return row.start + p * (row.end - row.start);
}

// A drag with Ctrl, Alt or Cmd in the plug-in's framework (velocity mode,
// its defaults: sensitivity 1, threshold 1, offset 0; a knob's travel
// counts 1 pixel): each move of d pixels adds
// 0.2 (1 + sin(pi (1.5 + min(0.5, (d - 1) / 200)))) of the range.
function bySpeed(row, from, moves, pixels) {
    let p = (from - row.start) / (row.end - row.start);
    for (let i = 0; i < moves; ++i) {
        p = Math.min(1, p + 0.2 * (1 + Math.sin(Math.PI * (1.5 + Math.min(0.5, Math.max(0, pixels - 1) / 200)))));
    }
    return row.start + p * (row.end - row.start);
}

export const cases = [
    // The keyboard, with the plug-in's steps.
    { name: 'Mix: ArrowUp three times', keys: ['boost', 'ArrowUp', 'ArrowUp', 'ArrowUp'], expect: { BOOST_ID: 3 } },
    { name: 'Input gain: Shift+ArrowUp (the fine step)', keys: ['input', 'Shift+ArrowUp'], expect: { INPUT_ID: 0.1 } },
    { name: 'Input gain: ArrowDown', keys: ['input', 'ArrowDown'], expect: { INPUT_ID: -0.4 } },
    { name: 'Frequency: PageUp', keys: ['frequency', 'PageUp'], expect: { FREQUENCY_ID: 180 } },
    { name: 'Drive: End', keys: ['drive', 'End'], expect: { DRIVE_ID: 100 } },
    { name: 'Tone: Home', keys: ['tone', 'Home'], expect: { TONE_ID: 0 } },
    { name: 'Frequency: Delete restores the default', keys: ['frequency', 'Delete'], expect: { FREQUENCY_ID: 170 } },
    { name: 'Output gain: PageDown', keys: ['output', 'PageDown'], expect: { OUTPUT_ID: -6 } },
    { name: 'Position: ArrowUp while position is off does nothing', keys: ['position', 'ArrowUp'], expect: { POSITION_ID: 0 } },

    // The pointer.
    { name: 'Mix: dragged up 100 base pixels', drag: ['boost', 100], expect: (rows, from) => ({ BOOST_ID: dragged(rows.BOOST_ID, from.BOOST_ID, 100) }) },
    { name: 'Input gain: dragged down 50 base pixels', drag: ['input', -50], expect: (rows, from) => ({ INPUT_ID: dragged(rows.INPUT_ID, from.INPUT_ID, -50) }) },
    { name: 'Tone: dragged up past the end', drag: ['tone', 400], expect: { TONE_ID: 100 } },
    { name: 'Mix: Alt-click restores the default', altClick: 'boost', expect: { BOOST_ID: 0 } },
    {
        name: 'Mix: dragged up 100 base pixels in 8 moves with Ctrl goes by the speed, finely',
        drag: ['boost', 100, 'Control'],
        expect: (rows, from) => ({ BOOST_ID: bySpeed(rows.BOOST_ID, from.BOOST_ID, 8, 100 / 8) }),
    },
    { name: 'Tone: double-click off the value restores the default', doubleClick: ['tone', 24, 84], expect: { TONE_ID: 50 } },
    { name: 'Output gain: one wheel notch up', wheel: ['output', -100], expect: { OUTPUT_ID: -3.1875 } },

    // Typed values.
    { name: 'Frequency: double-click on the value, 250, Return', doubleClick: ['frequency', 47, 47], type: ['250', 'Enter'], expect: { FREQUENCY_ID: 250 } },
    { name: 'Input gain: Return, 1.2.3, Return', keys: ['input', 'Enter'], type: ['1.2.3', 'Enter'], expect: { INPUT_ID: 1.2 } },
    { name: 'Output gain: Return, 999999 (past the end), Return', keys: ['output', 'Enter'], type: ['999999', 'Enter'], expect: { OUTPUT_ID: 48 } },
    { name: 'Output gain: letters are not taken, "-1x2" types -12', keys: ['output', 'Enter'], type: ['-1x2', 'Enter'], expect: { OUTPUT_ID: -12 } },
    { name: 'Drive: double-click on the value, 42, Escape keeps the value', doubleClick: ['drive', 29, 47], type: ['42', 'Escape'], expect: { DRIVE_ID: 100 } },
    {
        name: 'Mix: Return, a click inside the open entry keeps it open (the caret where clicked), End, Backspace, 12, Return',
        keys: ['boost', 'Enter'], clickEntry: ['End', 'Backspace'], type: ['12', 'Enter'], expect: { BOOST_ID: 12 },
    },
    { name: 'Tone: double-click on the value, 33, Tab commits', doubleClick: ['tone', 18, 47], type: ['33', 'Tab'], expect: { TONE_ID: 33 } },

    // A factory preset sets every parameter.
    { name: 'Preset "Phone Speaker"', preset: 'Phone Speaker' },

    // The switches and the style box.
    { name: 'Link: a click switches it off', click: 'link', expect: { LINK_ID: 0 } },
    { name: 'Solo: Space switches it on', keys: ['solo', ' '], expect: { SOLO_ID: 1 } },
    { name: 'Solo: Return switches it off', keys: ['solo', 'Enter'], expect: { SOLO_ID: 0 } },
    { name: 'Position active: a click on the dot', click: 'positionActive', expect: { POSITION_ACTIVE_ID: 1 } },
    { name: 'Position: ArrowDown once position is on', keys: ['position', 'ArrowDown'], expect: { POSITION_ID: -1 } },
    { name: 'Style: ArrowDown chooses the next slope', keys: ['style', 'ArrowDown'], expect: { STYLE_ID: 3 } },
    { name: 'Style: ArrowLeft chooses the one before', keys: ['style', 'ArrowLeft'], expect: { STYLE_ID: 2 } },
    { name: 'Style: Space opens the list, ArrowUp, Return', keys: ['style', ' ', 'ArrowUp', 'Enter'], expect: { STYLE_ID: 1 } },
    { name: 'Style: a click opens the list, a click on "6db"', click: 'style', pick: '6db', expect: { STYLE_ID: 0 } },
];

// The accessible name and value of every control at the defaults.
export const defaultsSeenByScreenReaders = [
    { key: 'input', role: 'slider', name: 'Input gain', value: '0.0 db' },
    { key: 'boost', role: 'slider', name: 'Mix', value: '0 %' },
    { key: 'output', role: 'slider', name: 'Output gain', value: '0.0 db' },
    { key: 'frequency', role: 'slider', name: 'Frequency', value: '170 hz' },
    { key: 'drive', role: 'slider', name: 'Drive', value: '50 %' },
    { key: 'tone', role: 'slider', name: 'Tone', value: '50 %' },
    { key: 'position', role: 'slider', name: 'Position', value: '0 ms', disabled: true },
    { key: 'positionActive', role: 'switch', name: 'Position active', value: 'off' },
    { key: 'link', role: 'switch', name: 'Link', value: 'off' },
    { key: 'style', role: 'combobox', name: 'Style', value: '12db' },
    { key: 'solo', role: 'switch', name: 'Solo', value: 'off' },
    { key: 'meter', role: 'meter', name: 'Harmonics level', value: 'left below -48 db, right below -48 db' },
];

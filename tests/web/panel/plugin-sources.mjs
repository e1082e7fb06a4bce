// What the test compares the page with, read from the plug-in's own
// sources: the editor's layout (editor/HalvernEditorComponent.cpp,
// resized()) and the keyboard steps and help (processor/ParameterAccess.h).

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const members = {
    inputSlider: 'input', outputSlider: 'output', boostKnob: 'boost', frequencyKnob: 'frequency',
    driveKnob: 'drive', toneKnob: 'tone', positionKnob: 'position', positionActiveDot: 'positionActive',
    linkButton: 'link', styleBox: 'style', soloButton: 'solo', levelMeter: 'meter',
};

// {key: [x, y, w, h]} at the base size, from the editor's setBounds calls.
export function editorLayout(root) {
    const source = readFileSync(join(root, 'editor/HalvernEditorComponent.cpp'), 'utf8');
    const body = source.slice(source.indexOf('::resized()'));
    const names = { w: 420, h: 436, x: 0, y: 0, third: Math.trunc(420 / 3) };
    const layout = {};
    for (const [, member, args] of body.matchAll(/(\w+)\.setBounds \(([^;]*)\);/g)) {
        const key = members[member];
        if (!key) continue;
        layout[key] = args.split(',').map((e) => {
            const expr = e.trim();
            if (!/^[\w\s+\-*/]+$/.test(expr)) throw new Error(`cannot read the editor's bounds of ${member}: "${expr}"`);
            return Function(...Object.keys(names), `return (${expr});`)(...Object.values(names));
        });
    }
    const missing = Object.values(members).filter((k) => !layout[k]);
    if (missing.length) throw new Error(`the editor's resized() places no ${missing.join(', ')}: update tests/web/panel/plugin-sources.mjs`);
    return layout;
}

// {id: {step, fine, large, help}} from the plug-in's rows.
export function keyStepsOfThePlugin(root) {
    const source = readFileSync(join(root, 'processor/ParameterAccess.h'), 'utf8');
    const ids = {
        input: 'INPUT_ID', output: 'OUTPUT_ID', boost: 'BOOST_ID', frequency: 'FREQUENCY_ID', drive: 'DRIVE_ID',
        tone: 'TONE_ID', position: 'POSITION_ID', positionActive: 'POSITION_ACTIVE_ID', style: 'STYLE_ID',
        link: 'LINK_ID', solo: 'SOLO_ID',
    };
    const rows = {};
    const pattern = /\{\s*Id::(\w+),\s*([\d.]+)f,\s*([\d.]+)f,\s*([\d.]+)f,\s*((?:"[^"]*"\s*)+)\}/g;
    for (const [, name, step, fine, large, help] of source.matchAll(pattern)) {
        const text = [...help.matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('');
        rows[ids[name]] = { step: Number(step), fine: Number(fine), large: Number(large), help: text };
    }
    if (Object.keys(rows).length !== 11) throw new Error(`read ${Object.keys(rows).length} rows from processor/ParameterAccess.h, expected 11`);
    return rows;
}

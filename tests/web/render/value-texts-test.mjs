// The page's value texts and its reading of typed values against the
// plug-in's own, read through the built VST3 bundle (halvern-plugin-texts):
// for every parameter, a table of values (on and off the step grid, the
// ends, beyond them, at the thresholds of the switches and the slopes) and
// of typed texts, the text shown after the value is set must be the same.
//
// Arguments: --texts PATH (halvern-plugin-texts) --bundle PATH (Halvern.vst3).

import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { parseArgs } from 'node:util';
import { main, assert } from '../harness/web-test.mjs';

const { values: options } = parseArgs({
    options: { texts: { type: 'string' }, bundle: { type: 'string' }, site: { type: 'string' } },
    strict: false,
});

function valuesFor(p) {
    const { start, end, step } = p;
    const span = end - start;
    const values = [start, end, p.default, start - 10, end + 10, start + span / 2, start + span / 3];
    for (const k of [1, 2, 3, 7, 10, 33]) values.push(start + k * step, end - k * step, start + (k + 0.37) * step, start + (k + 0.5) * step);
    if (p.text === 'number' && step < 1) values.push(-12.3, 7.7, 0.05, -0.05, 33.33, -47.95, 0.1, -0.1, 1.25, 12.345);
    if (p.text !== 'number') values.push(0.49, 0.5, 0.51, 1.49, 1.5, 2.49, 2.5, 2.51);
    return values.filter((v) => Number.isFinite(v));
}

function textsFor(p) {
    if (p.text === 'onOff') return ['off', 'on', 'OFF', 'On', 'x', 'off ', '0', '1'];
    if (p.text === 'slope') return ['6db', '12db', '24db', '48db', '6 db', '12DB', 'x', '0'];
    return ['90', ' 90', '90' + p.label, '-12.34', '1e1', '.5', '+7', '500', '-1000', '33.333333', '0.05', '-0', '7.', '1.5e-3'];
}

main(async ({ open }) => {
    assert(options.texts && options.bundle, 'give --texts PATH (halvern-plugin-texts) and --bundle PATH');
    const table = JSON.parse(readFileSync(join(options.site, 'parameters.json'), 'utf8')).parameters;
    const requests = [];
    for (const p of table) {
        for (const v of valuesFor(p)) requests.push({ kind: 'value', id: p.id, line: `value ${p.id} ${p.start} ${p.end} ${v}`, plain: v });
        for (const t of textsFor(p)) requests.push({ kind: 'text', id: p.id, line: `text ${p.id} ${t}`, text: t });
    }
    const dir = mkdtempSync(join(tmpdir(), 'halvern-web-texts-'));
    let native;
    try {
        writeFileSync(join(dir, 'requests.txt'), requests.map((r) => r.line).join('\n') + '\n');
        const out = execFileSync(options.texts, [options.bundle, join(dir, 'requests.txt')], { encoding: 'utf8' });
        native = new Map(out.split('\n').filter(Boolean).map((l) => l.split('\t')));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
    assert(native.size > 0, 'halvern-plugin-texts printed nothing');

    const page = await open('/tests/render/render-test.html');
    const web = await page.run(async (requests) => {
        const session = await window.sessionReady;
        // Set, then shown; and (values) shown without being set.
        const texts = requests.map((r) => {
            const value = r.kind === 'value' ? r.plain : session.textToValue(r.id, r.text);
            return session.valueText(r.id, session.set(r.id, value));
        });
        const direct = requests.map((r) => (r.kind === 'value' ? session.valueText(r.id, r.plain) : null));
        // Text without a number is no value (the plug-in's editor admits only digits).
        const unusable = ['', 'abc', ' hz', '-', '.'].map((t) => session.textToValue('FREQUENCY_ID', t));
        return { texts, direct, unusable: unusable.map(String) };
    }, requests);
    await page.close();

    const differ = [];
    requests.forEach((r, i) => {
        const expected = native.get(r.line);
        if (expected === undefined) differ.push(`${r.line}: halvern-plugin-texts gave no text`);
        else if (expected !== web.texts[i]) differ.push(`${r.line}: page "${web.texts[i]}", plug-in "${expected}"`);
        else if (web.direct[i] !== null && expected !== web.direct[i])
            differ.push(`${r.line}: valueText of the value unset "${web.direct[i]}", plug-in "${expected}"`);
    });
    console.log(`${requests.length - differ.length} of ${requests.length} texts equal the plug-in's`);
    assert(differ.length === 0, () => `${differ.length} texts differ from the plug-in's:\n  ${differ.join('\n  ')}`);
    assert(web.unusable.every((v) => v === 'NaN'), `text without a number must read as NaN, got ${web.unusable}`);
});

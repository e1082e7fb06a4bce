// WebPage.PanelControlsReachTheEngine: the page's panel in headless
// Chromium, used as a user uses it. Every control moved by the keyboard, by
// the pointer, by a typed value, a preset, the switches and the style box,
// each reaching the engine (the session's snapshot and the engine's own get
// equal what the engine makes of the expected value); every control's
// accessible name and value; the Tab order; the controls where the editor's
// layout table puts them, drawn there, at two window sizes; a file opened
// twice and a broken one refused; the rendered download a valid WAV; the
// message of a browser without WebAssembly SIMD.

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { main, assert } from '../harness/web-test.mjs';
import { actionsOn } from './panel-actions.mjs';
import { cases, defaultsSeenByScreenReaders } from './panel-cases.mjs';
import { installProbe, layoutSeen, readState } from './page-probe.mjs';
import { writeBrokenWav, writeSineWav } from './wav-fixture.mjs';
import { checkDownloads, checkFileOpening, checkMeterAndTransport, checkWithoutSimd, openFile } from './surround-checks.mjs';

const show = (v) => JSON.stringify(v);

main(async ({ open, options }) => {
    const work = mkdtempSync(join(tmpdir(), 'halvern-panel-test-'));
    try {
        // The editor's table as the site carries it (tools/panel.json, written
        // from editor/PanelTable.h and checked against it by
        // PanelTable.JsonCopyIsCurrent): where every control must lie.
        const panelTable = JSON.parse(readFileSync(join(options.site, 'panel.json'), 'utf8'));
        const parameterList = JSON.parse(readFileSync(join(options.site, 'parameters.json'), 'utf8')).parameters;
        const controls = panelTable.controls.filter((c) => c.kind !== 'label');
        // At the plug-in's defaults (the page opens with a factory preset
        // otherwise; tests/web/panel/listening-test.mjs checks that): the
        // cases below start from them.
        const opened = await open('/index.html?preset=');
        checkEveryControlHasItsRows(controls);
        const { page } = opened;
        await page.setViewport({ width: 1280, height: 900 });
        await page.waitForSelector('html[data-ready=true]');
        const act = actionsOn(page);

        await checkScreenReaders(page);
        await checkTabOrder(page, tabOrderAtTheDefaults(controls, parameterList));
        // Wide (the panel as high as the window lets it), smaller (it shrinks with
        // the window's height), narrow and a phone's (the page in one column,
        // the panel as wide as the window).
        // Last the wide window again on a screen of twice the pixels: the
        // canvas follows the pixel ratio.
        for (const [width, height, ratio] of [[1280, 900], [1000, 560], [640, 1300], [390, 844], [1280, 900], [1280, 900, 2]]) {
            await checkLayout(page, act, controls, width, height, ratio);
        }
        await page.setViewport({ width: 1280, height: 900 });

        const sine = writeSineWav(join(work, 'low sine.wav'));
        await openFile(page, sine.path);
        await page.click('#loop');
        await page.click('#play');
        await page.waitForFunction(() => window.halvern.session.player?.playing === true);
        const ids = await opened.run(installProbe);
        const rows = Object.fromEntries(parameterList.map((r) => [r.id, r]));
        assert(ids.length === parameterList.length, `the engine has ${ids.length} parameters, the site's parameters.json ` +
            `${parameterList.length}: rewrite tools/parameters.json (HALVERN_WRITE_PARAMETER_LIST=1 ` +
            `build/tests/halvern_unit_tests --gtest_filter='*.JsonCopyIsCurrent') and rebuild`);

        const presets = JSON.parse(readFileSync(join(options.site, 'presets.json'))).presets;
        const failures = [];
        for (const c of cases) {
            const before = (await opened.run(readState, {})).snapshot;
            for (const step of ['keys', 'drag', 'altClick', 'doubleClick', 'wheel', 'click', 'pick', 'clickEntry', 'type', 'preset']) {
                if (c[step] !== undefined) await act[step](c[step]);
            }
            await act.settle();
            const nominal = c.preset ? presets.find((p) => p.name === c.preset).values
                : typeof c.expect === 'function' ? c.expect(rows, before) : c.expect;
            const state = await opened.run(readState, nominal);
            for (const [id, v] of Object.entries(nominal)) {
                const want = state.legal[id];
                if (state.snapshot[id] !== want || state.engine[id] !== want) {
                    failures.push(`${c.name}: ${id} should be ${want} (the engine's value for ${v}); ` +
                        `the session holds ${state.snapshot[id]}, the engine got ${state.engine[id]}`);
                }
            }
        }
        assert(failures.length === 0, () => `controls that did not reach the engine:\n  ${failures.join('\n  ')}`);

        // Position active switched on in the cases above: the player's own
        // engine reports its 50 ms of latency.
        await page.waitForFunction(() => {
            const p = window.halvern.session.player;
            return p.latency === Math.round(0.05 * p.sampleRate);
        }, { timeout: 20000 }).catch(async () => {
            const s = await opened.run(readState, {});
            throw new Error(`with Position active on, the player's engine reports a latency of ${s.latency} samples, expected ${Math.round(0.05 * s.sampleRate)}`);
        });

        await checkMeterAndTransport(page);
        await checkFileOpening(page, sine, writeBrokenWav(work));
        // The dropped file is the open one now.
        await checkDownloads(page, sine, 'dropped', join(work, 'downloads'));
        await opened.close();
        await checkWithoutSimd(opened, page.browser());
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});

// The hand-written tables of this test pin what a user sees of each control:
// a control of the editor's table without its rows is named here.
function checkEveryControlHasItsRows(controls) {
    const missing = [];
    for (const c of controls) {
        if (!defaultsSeenByScreenReaders.some((d) => d.key === c.key)) {
            missing.push(`tests/web/panel/panel-cases.mjs: add ${c.key}'s role, name and text at the default to defaultsSeenByScreenReaders`);
        }
        if (!paintedAt.some((p) => p.key === c.key)) {
            missing.push(`tests/web/panel/panel-test.mjs: add a point of ${c.key} drawn in its own colour to paintedAt`);
        }
        if (c.id && !cases.some((k) => Object.keys(typeof k.expect === 'object' ? k.expect : {}).includes(c.id))) {
            missing.push(`tests/web/panel/panel-cases.mjs: add a row that moves ${c.key} (${c.id}) and what it then holds`);
        }
    }
    assert(missing.length === 0, () => `the panel has controls these tests do not know:\n  ${missing.join('\n  ')}`);
}

// Tab from the first control, in the editor's focus order; a control off at
// the defaults (the position knob while position is off) is skipped.
function tabOrderAtTheDefaults(controls, parameterList) {
    const defaults = Object.fromEntries(parameterList.map((r) => [r.id, r.default]));
    return [...controls].sort((a, b) => a.focus - b.focus)
        .filter((c) => !(c.enabledBy && defaults[c.enabledBy] < 0.5)).map((c) => c.key);
}

async function checkScreenReaders(page) {
    const panel = await page.$('.panel');
    const tree = await page.accessibility.snapshot({ root: panel, interestingOnly: false });
    const nodes = [];
    const walk = (n) => {
        nodes.push(n);
        (n.children ?? []).forEach(walk);
    };
    walk(tree);
    assert(tree.role === 'group' && tree.name === 'Halvern', `the panel is seen as ${tree.role} "${tree.name}", expected group "Halvern"`);
    for (const want of defaultsSeenByScreenReaders) {
        const node = nodes.find((n) => n.role === want.role && n.name === want.name);
        assert(node, `no ${want.role} named "${want.name}" for screen readers; they see: ` +
            nodes.filter((n) => n.name).map((n) => `${n.role} "${n.name}"`).join(', '));
        // Chromium 156's accessibility tree reports aria-valuetext as ""
        // even on a plain test page: the value text is read from the element.
        const valuetext = await page.$eval(`.panel [data-key="${want.key}"]`, (el) => el.getAttribute('aria-valuetext'));
        const value = want.role === 'switch' ? (node.checked === true ? 'on' : 'off')
            : want.role === 'combobox' ? node.value : node.valuetext || valuetext;
        assert(value === want.value, `${want.name}: screen readers hear "${value}", expected "${want.value}" (${show(node)})`);
        assert(!!node.description, `${want.name} has no description for screen readers`);
        assert(!!node.disabled === !!want.disabled, `${want.name}: disabled is ${!!node.disabled}, expected ${!!want.disabled}`);
    }
}

async function checkTabOrder(page, tabOrder) {
    await page.focus('.panel [data-key="input"]');
    const seen = ['input'];
    for (let i = 1; i < tabOrder.length; ++i) {
        await page.keyboard.press('Tab');
        seen.push(await page.evaluate(() => document.activeElement?.dataset?.key ?? document.activeElement?.id ?? '?'));
    }
    assert(show(seen) === show(tabOrder), `Tab visits ${seen.join(', ')}; the editor's order is ${tabOrder.join(', ')}`);
    const mark = await page.evaluate(() => !document.querySelector('.panel .focus-mark').hidden);
    assert(mark, 'the focus mark does not show while the keyboard moves the focus');
}

// The point of each control drawn in its own colour, in its base units.
const paintedAt = [
    { key: 'input', at: [8, 113], rgb: '#3377c7' }, { key: 'output', at: [8, 113], rgb: '#3377c7' },
    { key: 'boost', at: [50, 20], rgb: '#3b032d' }, { key: 'frequency', at: [47, 20], rgb: '#3b032d' },
    { key: 'drive', at: [40, 20], rgb: '#3b032d' }, { key: 'tone', at: [7, 20], rgb: '#3b032d' },
    { key: 'position', at: [30, 14], rgb: '#3b032d' }, { key: 'positionActive', at: [56, 7], rgb: '#d3d3d3' },
    { key: 'link', at: [5, 5], rgb: '#f3f4f5' }, { key: 'style', at: [5, 5], rgb: '#f3f4f5' },
    { key: 'solo', at: [5, 5], rgb: '#f3f4f5' }, { key: 'meter', at: [17.5, 8], rgb: '#464647' },
];

async function checkLayout(page, act, controls, width, height, ratio = 1) {
    await page.setViewport({ width, height, deviceScaleFactor: ratio });
    // Chromium's emulation of a pixel ratio fires neither a resize nor the
    // resolution media query that a browser's zoom or another screen fires:
    // the resize the zoom would give.
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    await page.waitForFunction((w) => window.innerWidth === w, {}, width);
    await act.settle();
    await act.settle();
    const seen = await page.evaluate(layoutSeen, paintedAt);
    const table = Object.fromEntries(controls.map((c) => [c.key, c.bounds]));
    const where = `at a ${width} x ${height} window (panel ${seen.width.toFixed(1)} x ${seen.height.toFixed(1)}, scale ${seen.scale})`;
    // Layout positions are kept to 1/64 of a CSS pixel: 0.05 CSS pixels allowed.
    const tolerance = 0.05 / seen.scale;
    assert(Math.abs(seen.width - 420 * seen.scale) < 0.05 && Math.abs(seen.height - 436 * seen.scale) < 0.05,
        `${where}: the panel is not 420 x 436 scaled`);
    const pixels = Math.round(420 * seen.scale * ratio);
    assert(seen.canvasWidth === pixels, `${where}, pixel ratio ${ratio}: the canvas is ${seen.canvasWidth} pixels wide, expected ${pixels}`);
    for (const other of seen.others) {
        assert(!other.overlaps, `${where}: ${other.selector} (${other.rect}) lies over the panel`);
    }
    assert(seen.right <= width + 0.05 && seen.bottom <= height + 0.05,
        `${where}: the panel runs out of the window, to ${seen.right.toFixed(1)}, ${seen.bottom.toFixed(1)}`);
    for (const [key, bounds] of Object.entries(table)) {
        const got = seen.bounds[key];
        assert(got && got.every((v, i) => Math.abs(v - bounds[i]) < tolerance),
            `${where}: ${key} lies at ${show(got?.map((v) => +v.toFixed(3)))}, the editor places it at ${show(bounds)}`);
    }
    for (const p of seen.pixels) {
        const want = paintedAt.find((q) => q.key === p.key).rgb;
        assert(p.rgb === want, `${where}: ${p.key} is not drawn where it lies: ${p.rgb} at its point, expected ${want}`);
    }
    return seen.scale;
}

// WebPage.PanelLooksLikeTheEditor: the page's panel at the defaults, drawn
// at 1x and at 2x, against the editor's own pictures of itself
// (docs/editor.png, docs/editor@2x.png, which scripts/make-docs.sh takes from
// the built plug-in). Text and curves are rasterised by another renderer, so
// their edges differ by a little; a control drawn in another place, size or
// colour differs by far more. The editor's resize corner, which the page has
// not, is left out.

import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { main, assert } from '../harness/web-test.mjs';
import { comparePictures } from './picture-compare.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

// Measured on Debian 12's Chromium: over the whole panel a mean of 0.6
// (of 255) at 1x and 0.3 at 2x, 0.03 % and 0.06 % of the pixels off by more
// than 96; in the most different control (tone, its text) a mean of 1.9 and
// 1.5. A knob's ring one pixel wider makes its control's mean 6.5.
const allowedMean = 1.0;
const allowedPartMean = 3.0;
const allowedFarOff = 0.003;

// The pictures are committed: a change to the editor (a control added,
// moved or redrawn, the artwork) leaves them stale until they are remade.
const remake = 'if the editor changed (editor/PanelTable.h, controls/, resources/bgFull.svg), docs/editor.png and ' +
    'docs/editor@2x.png are stale: remake them with scripts/make-docs.sh (it draws them from the built plug-in under ' +
    'Xvfb, and needs python3-matplotlib) and commit them';

main(async ({ open }) => {
    // The editor's pictures show the plug-in's defaults: the page without
    // its opening preset.
    const { page } = await open('/index.html?preset=');
    await page.setViewport({ width: 1400, height: 1200, deviceScaleFactor: 1 });
    await page.waitForSelector('html[data-ready=true]');
    const problems = [];
    for (const [scale, picture] of [[1, 'docs/editor.png'], [2, 'docs/editor@2x.png']]) {
        await page.evaluate((s) => {
            const { panel } = window.halvern;
            panel.fit = () => {};
            panel.setScale(s);
        }, scale);
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const shot = await (await page.$('.panel')).screenshot({ encoding: 'base64' });
        const reference = readFileSync(join(root, picture)).toString('base64');
        const corner = Math.trunc(0.025 * 420 * scale);
        const result = await page.evaluate(comparePictures, reference, shot, scale, [420 * scale - corner, 436 * scale - corner, corner, corner]);
        console.log(`${picture}: mean difference ${result.mean.toFixed(3)} of 255, ${(100 * result.farOff).toFixed(3)} % of the pixels far off; ` +
            `most different part: ${result.worst.name} (${result.worst.mean.toFixed(2)})`);
        if (result.size !== result.referenceSize) {
            problems.push(`${picture} is ${result.referenceSize}, the panel at ${scale}x is ${result.size}: ${remake}`);
        } else if (result.mean > allowedMean || result.farOff > allowedFarOff || result.worst.mean > allowedPartMean) {
            problems.push(`at ${scale}x the panel differs from ${picture}: mean ${result.mean.toFixed(3)} (allowed ${allowedMean}), ` +
                `${(100 * result.farOff).toFixed(3)} % of the pixels far off (allowed ${100 * allowedFarOff} %); ` +
                `most of it in ${result.worst.name} (mean ${result.worst.mean.toFixed(2)}, allowed ${allowedPartMean}). ${remake}; ` +
                `if the editor did not change, compare that control's drawing (web/page/ui/draw-controls.mjs, meter.mjs) ` +
                `with its look in controls/ and editor/`);
        }
    }
    assert(problems.length === 0, () => problems.join('\n'));
});

// WebPage.ListeningAroundThePanelIsHonest: what the page does around the
// panel so that a user hears Halvern fairly, used through the page in
// headless Chromium:
//   node listening-test.mjs --node-modules DIR --site DIR --tests DIR --render HALVERN_RENDER
// - it opens with a factory preset, shows its purpose, marks it changed
//   when a control moves and restores it when chosen again;
// - the first Tab into the panel shows the focus mark;
// - "Download these settings" gives halvern-render --save-preset's bytes;
// - the level match: A/B within 0.5 LU for Mix 100 % and a preset, with
//   the phone model on too, and the render unchanged by it;
// - the output peak and clip mark live, and after a render the clipped and
//   non-finite counts halvern-render prints, with the remedy; Render keeps
//   the keyboard's focus;
// - where audio cannot start, the page says so.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { main, assert } from '../harness/web-test.mjs';
import { renderText } from '../live/fixtures.mjs';
import { writeFloatWav } from '../live/wav-files.mjs';
import { openFile } from './surround-checks.mjs';

const { values: { render: renderer } } = parseArgs({ options: { render: { type: 'string' } }, strict: false });
assert(renderer, 'give --render HALVERN_RENDER');
const show = (v) => JSON.stringify(v);

const setArgs = (values) => Object.entries(values).flatMap(([id, v]) => ['--set', `${id}=${renderText(id, v)}`]);
const halvernRender = (args) => execFileSync(renderer, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });

main(async ({ open, options }) => {
    const work = mkdtempSync(join(tmpdir(), 'halvern-listening-test-'));
    const downloads = join(work, 'downloads');
    try {
        const presets = JSON.parse(readFileSync(join(options.site, 'presets.json'))).presets;
        const opened = await open('/index.html');
        const { page } = opened;
        await page.setViewport({ width: 1280, height: 900 });
        await page.waitForSelector('html[data-ready=true]');
        const cdp = await page.createCDPSession();
        await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
        const fetchDownload = async (click, suffix) => {
            rmSync(downloads, { recursive: true, force: true });
            await click();
            return waitForDownload(downloads, suffix);
        };

        await checkFirstTabShowsTheMark(page);
        await checkOpeningPreset(page, presets);
        await checkSettingsDownload(page, work, fetchDownload);

        const music = join(work, 'bass and tone.wav');
        writeFloatWav(music, bassAndTone(48000, 6), 48000);
        await openFile(page, music);
        await checkLevelMatch(page, music, work);
        await checkClipsAndPeaks(page, work, fetchDownload);
        await cdp.detach();
        await opened.close();
        await checkNoAudioDevice(opened, page.browser(), music);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});

// 6 s of a 55 Hz bass with a 440 Hz tone over it, at a moderate level.
function bassAndTone(rate, seconds) {
    const n = rate * seconds;
    const at = (i, phase) => 0.3 * Math.sin((2 * Math.PI * 55 * i) / rate + phase) + 0.1 * Math.sin((2 * Math.PI * 440 * i) / rate);
    return [Float32Array.from({ length: n }, (_, i) => at(i, 0)), Float32Array.from({ length: n }, (_, i) => at(i, 0.3))];
}

// The one file of that suffix once Chromium has finished it: no partial
// download left, the same size at two looks.
async function waitForDownload(folder, suffix) {
    let last = -1;
    for (let i = 0; i < 600; ++i) {
        let names = [];
        try {
            names = readdirSync(folder);
        } catch {}
        const done = names.filter((n) => n.endsWith(suffix));
        if (done.length === 1 && !names.some((n) => n.endsWith('.crdownload'))) {
            const bytes = readFileSync(join(folder, done[0]));
            if (bytes.length > 0 && bytes.length === last) return { name: done[0], bytes };
            last = bytes.length;
        }
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`no ${suffix} file was downloaded into ${folder} within a minute`);
}

const boxState = (page) => page.evaluate(() => {
    const select = document.getElementById('preset');
    return { text: select.selectedOptions[0]?.text, value: select.value, purpose: document.getElementById('preset-purpose').textContent,
        values: window.halvern.session.snapshot().parameters };
});

async function checkOpeningPreset(page, presets) {
    const phone = presets.find((p) => p.name === 'Phone Speaker');
    const legal = (values) => page.evaluate((v) => Object.fromEntries(Object.entries(v).map(([id, x]) =>
        [id, window.halvern.session.legalValue(id, x)])), values);
    const want = await legal(phone.values);
    let seen = await boxState(page);
    assert(seen.text === 'Phone Speaker' && show(seen.values) === show({ ...seen.values, ...want }),
        `the page opens with ${show(seen.text)} and the values ${show(seen.values)}: expected Phone Speaker's ${show(want)}`);
    assert(seen.purpose.includes(phone.purpose), `the preset's purpose is not shown: "${seen.purpose}", expected "${phone.purpose}"`);

    await page.focus('.panel [data-key="boost"]');
    await page.keyboard.press('ArrowUp');
    seen = await boxState(page);
    assert(seen.text === 'Phone Speaker (changed)' && seen.values.BOOST_ID === want.BOOST_ID + 1,
        `after Mix moved one step the box says "${seen.text}" (Mix ${seen.values.BOOST_ID}), expected "Phone Speaker (changed)"`);
    await page.select('#preset', 'Phone Speaker');
    seen = await boxState(page);
    assert(seen.text === 'Phone Speaker' && seen.values.BOOST_ID === want.BOOST_ID,
        `choosing Phone Speaker again: the box says "${seen.text}", Mix is ${seen.values.BOOST_ID}, expected Phone Speaker's ${want.BOOST_ID}`);
    const laptop = presets.find((p) => p.name === 'Laptop Speaker');
    await page.select('#preset', 'Laptop Speaker');
    seen = await boxState(page);
    assert(seen.text === 'Laptop Speaker' && seen.purpose.includes(laptop.purpose), `after choosing Laptop Speaker: ${show(seen)}`);
    await page.select('#preset', 'Phone Speaker');
}

async function checkFirstTabShowsTheMark(page) {
    // Right after the page opened, no key pressed in the panel yet: Tab
    // from the preset box into the panel.
    await page.focus('#preset');
    await page.keyboard.press('Tab');
    const seen = await page.evaluate(() => ({ key: document.activeElement?.dataset?.key,
        mark: !document.querySelector('.panel .focus-mark').hidden }));
    assert(seen.key === 'input' && seen.mark, `the first Tab into the panel: focus on ${seen.key}, the focus mark ${seen.mark ? 'shown' : 'hidden'}; ` +
        'expected the Input gain with its mark');
}

// The settings' file against halvern-render --save-preset with the same
// values: the opening preset, and values off the presets' grid (tenths of
// a dB, which the plug-in holds as floats).
async function checkSettingsDownload(page, work, fetchDownload) {
    const settings = [{}, { INPUT_ID: -3.3, OUTPUT_ID: 7.7, FREQUENCY_ID: 123, POSITION_ACTIVE_ID: 1, POSITION_ID: -17, STYLE_ID: 0 },
        { INPUT_ID: 48, OUTPUT_ID: -48, BOOST_ID: 100, DRIVE_ID: 0, TONE_ID: 100, POSITION_ID: 50, SOLO_ID: 1, LINK_ID: 0 }];
    const input = join(work, 'short.wav');
    writeFloatWav(input, [new Float32Array(480)], 48000);
    for (const changes of settings) {
        const values = await page.evaluate((changes) => {
            const s = window.halvern.session;
            for (const [id, v] of Object.entries(changes)) s.set(id, v);
            return s.snapshot().parameters;
        }, changes);
        const got = await fetchDownload(() => page.click('#save-preset'), '.vstpreset');
        const wantPath = join(work, 'want.vstpreset');
        halvernRender([input, join(work, 'out.wav'), '--force', '--save-preset', wantPath, ...setArgs(values)]);
        const want = readFileSync(wantPath);
        const first = [...want].findIndex((b, i) => got.bytes[i] !== b);
        assert(got.bytes.equals(want), () => `"Download these settings" (${got.name}, ${got.bytes.length} bytes) differs from ` +
            `halvern-render --save-preset (${want.length} bytes) with ${show(values)}, first at byte ${first}: ` +
            `"${got.bytes.subarray(Math.max(0, first - 20), first + 40).toString('latin1')}" against ` +
            `"${want.subarray(Math.max(0, first - 20), first + 40).toString('latin1')}"`);
        // halvern-render takes it back.
        halvernRender([input, join(work, 'out.wav'), '--force', '--preset', join(downloads(work), got.name)]);
    }
    console.log(`"Download these settings" equals halvern-render --save-preset for ${settings.length} settings`);
    await page.select('#preset', 'Phone Speaker');
}

const downloads = (work) => join(work, 'downloads');

// The level match through the page: the figure, the gains it gives the
// player, and the worklet run with them on an OfflineAudioContext: Halvern
// and the original within 0.5 LU of each other, before the speaker model
// (with it on and off). The render stays halvern-render's.
async function checkLevelMatch(page, music, work) {
    const cases = [['Phone Speaker', {}], ['Mix 100 %', { BOOST_ID: 100 }]];
    for (const [name, changes] of cases) {
        const seen = await page.evaluate(async (changes) => {
            const { session, levelMatch } = window.halvern;
            for (const [id, v] of Object.entries(changes)) session.set(id, v);
            await new Promise((r) => setTimeout(r, 50));
            await levelMatch.settled();
            const t = await import('/tests/live/in-page.mjs');
            const { integratedLoudness } = await import('/audio/loudness.mjs');
            const module = await t.engineModule();
            const audio = session.audio;
            const frames = audio.frames;
            const parameters = session.snapshot().parameters;
            const heard = {};
            for (const speaker of ['off', 'phone']) {
                for (const bypassed of [false, true]) {
                    const [left, right] = await t.renderOffline({ module, sampleRate: audio.sampleRate, frames, parameters,
                        output: speaker === 'off' ? 0 : 2,
                        state: { source: audio.channels, playing: true, bypassed, speaker, match: levelMatch.gains } });
                    heard[`${speaker} ${bypassed ? 'original' : 'Halvern'}`] = integratedLoudness([left, right], audio.sampleRate);
                }
            }
            return { text: document.getElementById('match-status').textContent, difference: levelMatch.difference,
                gains: levelMatch.gains, playerGains: session.player?.match, heard, parameters };
        }, changes);
        assert(/^Halvern [+-]\d+\.\d LU, matched$/.test(seen.text), `${name}: the level match says "${seen.text}"`);
        // The figure against halvern-render's render, measured here.
        const out = join(work, 'match-out.wav');
        halvernRender([music, out, '--force', '--bits', '32f', ...setArgs(seen.parameters)]);
        const { integratedLoudness } = await import('../../../web/page/audio/loudness.mjs');
        const { readFloatWav } = await import('../live/wav-files.mjs');
        const want = integratedLoudness(readFloatWav(out).channels, 48000) - integratedLoudness(readFloatWav(music).channels, 48000);
        assert(Math.abs(seen.difference - want) < 0.05,
            `${name}: the level match measures Halvern at ${seen.difference.toFixed(2)} LU over the original, halvern-render's render ${want.toFixed(2)} LU`);
        assert(seen.text.includes(`${want > 0 ? '+' : '-'}${Math.abs(want).toFixed(1)} LU`) || Math.abs(Math.abs(want) * 10 % 1 - 0.5) < 0.01,
            `${name}: the page says "${seen.text}", halvern-render's render is ${want.toFixed(2)} LU louder`);
        for (const speaker of ['off', 'phone']) {
            const a = seen.heard[`${speaker} Halvern`], b = seen.heard[`${speaker} original`];
            assert(Math.abs(a - b) < 0.5, `${name}, hearing it on "${speaker}": Halvern plays at ${a.toFixed(2)} LUFS, the original at ` +
                `${b.toFixed(2)} LUFS (before the speaker model), more than 0.5 LU apart; the gains were ${show(seen.gains)}`);
        }
        console.log(`${name}: ${seen.text}; heard ${Object.entries(seen.heard).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ')} LUFS`);
    }

    // The render is halvern-render's with the match on, and the switch
    // turns the gains off.
    const result = await page.evaluate(async () => {
        const { session, levelMatch } = window.halvern;
        const rendered = await session.render({ bits: '32f' });
        document.getElementById('match').click();
        return { bytes: Array.from(rendered.bytes), text: document.getElementById('match-status').textContent, gains: levelMatch.gains,
            parameters: session.snapshot().parameters };
    });
    const want = join(work, 'match-render.wav');
    halvernRender([music, want, '--force', '--bits', '32f', ...setArgs(result.parameters)]);
    assert(Buffer.from(result.bytes).equals(readFileSync(want)), 'with the level match on, the page\'s render differs from halvern-render\'s');
    assert(/, not matched$/.test(result.text) && result.gains.wet === 1 && result.gains.dry === 1,
        `the match switched off: "${result.text}", gains ${show(result.gains)}`);
    await page.click('#match');
}

// Mix 100 % on a loud sine: the live peak above full scale and the clip
// mark; a 24-bit render's warning with halvern-render's count and the
// remedy; a file with NaN samples counted as halvern-render counts them.
// Render pressed from the keyboard keeps the focus.
async function checkClipsAndPeaks(page, work, fetchDownload) {
    const loud = join(work, 'loud.wav');
    const rate = 48000;
    const sine = Float32Array.from({ length: rate }, (_, i) => 0.9 * Math.sin((2 * Math.PI * 60 * i) / rate));
    sine[1000] = NaN;
    sine[2000] = Infinity;
    writeFloatWav(loud, [sine, sine.map((x) => x * 0.5)], rate);
    await openFile(page, loud);
    await page.waitForFunction(() => window.halvern.session.file?.name === 'loud.wav');
    await page.evaluate(() => window.halvern.session.set('BOOST_ID', 100));
    const values = await page.evaluate(() => window.halvern.session.snapshot().parameters);
    await page.evaluate(async () => {
        const player = await window.halvern.session.startPlayer();
        if (!player.playing) document.getElementById('play').click();
    });
    await page.waitForFunction(() => !document.getElementById('clip').hidden, { timeout: 20000 }).catch(async () => {
        const s = await page.evaluate(() => ({ peak: document.getElementById('peak').textContent, clips: window.halvern.session.player.clipCount }));
        throw new Error(`playing Mix 100 % on a sine at -0.9 dBFS shows no clip mark: ${show(s)}`);
    });
    const live = await page.evaluate(() => ({ peak: document.getElementById('peak').textContent, clip: document.getElementById('clip').textContent }));
    assert(/^Output peak \+\d+\.\d dBFS$/.test(live.peak) && /^\d+ clipped$/.test(live.clip), `while playing: ${show(live)}`);
    await page.click('#play');

    const expected = halvernRender([loud, join(work, 'loud-out.wav'), '--force', '--bits', '24', ...setArgs(values)]);
    const clipped = Number(/(\d+) of \d+ output samples clipped/.exec(expected)?.[1]);
    const nonFinite = Number(/(\d+) of \d+ input samples are not finite/.exec(expected)?.[1]);
    assert(clipped > 0 && nonFinite === 4, `halvern-render does not warn as expected: ${expected}`);
    await page.select('#bits', '24');
    await page.focus('#render');
    await fetchDownload(() => page.keyboard.press('Enter'), '.wav');
    await page.waitForFunction(() => /^Saved /.test(document.getElementById('render-status').textContent));
    const status = await page.evaluate(() => ({ text: document.getElementById('render-status').textContent, focus: document.activeElement?.id }));
    for (const want of [`${clipped} of ${2 * rate} output samples clipped`, 'lower Output gain, or render to WAV 32-bit float',
        `${nonFinite} of ${2 * rate} input samples are not finite`]) {
        assert(status.text.includes(want), `after a 24-bit render the status says "${status.text}": it must say "${want}" ` +
            `(halvern-render says: ${expected.trim().split('\n').filter((l) => /warning/.test(l)).join(' ')})`);
    }
    assert(status.focus === 'render', `after Render pressed from the keyboard the focus is on "${status.focus}", not on the Render button`);
    await page.select('#bits', '32f');
    await fetchDownload(() => page.click('#render'), '.wav');
    await page.waitForFunction(() => /^Saved /.test(document.getElementById('render-status').textContent));
    const float = await page.evaluate(() => document.getElementById('render-status').textContent);
    assert(!/clipped/.test(float) && /peak \+\d+\.\d dBFS/.test(float), `after a 32-bit float render the status says "${float}"`);
    console.log(`live: ${live.peak}, ${live.clip}; rendered: ${status.text}`);
}

// A browser whose audio output cannot start: the context's clock stays.
async function checkNoAudioDevice(opened, browser, music) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
        const Original = window.AudioContext;
        window.AudioContext = class extends Original {
            constructor(...a) {
                super(...a);
                this.suspend();
            }

            resume() {
                return new Promise(() => {});
            }
        };
    });
    await page.goto(new URL('/index.html', opened.page.url()).href);
    await page.waitForSelector('html[data-ready=true]');
    await openFile(page, music);
    await page.click('#play');
    await page.waitForFunction(() => /Playback is unavailable/.test(document.getElementById('message').textContent), { timeout: 10000 })
        .catch(async () => {
            const s = await page.evaluate(() => ({ message: document.getElementById('message').textContent, play: document.getElementById('play').textContent }));
            throw new Error(`without audio output, Play gives no word: ${show(s)}`);
        });
    const seen = await page.evaluate(() => ({ message: document.getElementById('message').textContent, play: document.getElementById('play').textContent }));
    assert(/Rendering still works/.test(seen.message) && seen.play === 'Play', `without audio output: ${show(seen)}`);
    await page.close();
}

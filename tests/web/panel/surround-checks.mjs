// The controls around the panel, used through the page: opening files (the
// button, the same file twice, a drop, a broken file), play / stop, loop,
// the position bar, A/B, the speaker models, the meter read from the
// player, the render's downloads and the message without WebAssembly SIMD.

import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { assert } from '../harness/web-test.mjs';
import { parseWav } from './wav-fixture.mjs';

const show = (v) => JSON.stringify(v);

export async function openFile(page, path) {
    const input = await page.$('#file-input');
    await input.uploadFile(path);
    await page.waitForFunction(() => window.halvern.session.file !== null, { timeout: 20000 }).catch(() => {
        throw new Error(`${path} did not open from the file input`);
    });
}

export async function checkFileOpening(page, sine, broken) {
    await page.evaluate(() => {
        const s = window.halvern.session;
        const original = s.openFile.bind(s);
        window.openings = 0;
        s.openFile = (...a) => {
            window.openings += 1;
            return original(...a);
        };
    });
    const input = await page.$('#file-input');
    await input.uploadFile(sine.path);
    await page.waitForFunction(() => window.openings === 1, { timeout: 10000 }).catch(() => {
        throw new Error('picking the same file again did not open it (the file input fired no change)');
    });
    await input.uploadFile(broken);
    await page.waitForFunction(() => window.openings === 2 && !document.getElementById('message').hidden, { timeout: 10000 })
        .catch(() => { throw new Error('a broken file gave no message'); });
    const after = await page.evaluate(() => ({
        message: document.getElementById('message').textContent,
        file: window.halvern.session.file?.name,
    }));
    assert(after.message.includes('broken.wav'), `the message does not name the file: "${after.message}"`);
    assert(after.file === 'low sine.wav', `after the broken file the session's file is ${after.file}, expected the one before`);

    // A file dropped anywhere on the page opens.
    const bytes = readFileSync(sine.path).toString('base64');
    const hintShown = await page.evaluate((b64) => {
        const data = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], 'dropped.wav', { type: 'audio/wav' }));
        const on = document.querySelector('.panel');
        const fire = (type) => on.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: transfer }));
        fire('dragenter');
        fire('dragover');
        const shown = !document.getElementById('drop-hint').hidden;
        fire('drop');
        return shown;
    }, bytes);
    assert(hintShown, 'dragging a file over the page shows no hint');
    await page.waitForFunction(() => window.halvern.session.file?.name === 'dropped.wav', { timeout: 10000 }).catch(async () => {
        const name = await page.evaluate(() => window.halvern.session.file?.name);
        throw new Error(`a file dropped on the page did not open: the session's file is ${name}`);
    });
    const hidden = await page.evaluate(() => document.getElementById('drop-hint').hidden);
    assert(hidden, 'the drop hint stays after the drop');
}

// While the file plays (looping): the meter lights from the player and the
// spectrum view draws both curves; then
// stop, the position bar, loop, A/B and the speaker models, each read back
// from the player.
export async function checkMeterAndTransport(page) {
    await page.waitForFunction(() => window.halvern.panel.meter.levels[0] > 0, { timeout: 20000 }).catch(async () => {
        const levels = await page.evaluate(() => window.halvern.session.player.meterLevels());
        throw new Error(`the panel's meter stays dark while Halvern plays with Mix up (the player's levels: ${levels})`);
    });
    // The spectrum view draws the player's before and after curves.
    await page.waitForFunction(() => {
        const canvas = document.getElementById('spectrum');
        const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const has = (r, g, b) => {
            for (let i = 0; i < d.length; i += 4) if (Math.abs(d[i] - r) + Math.abs(d[i + 1] - g) + Math.abs(d[i + 2] - b) < 6) return true;
            return false;
        };
        return has(0x8c, 0xaf, 0xd9) && has(0xb9, 0xaa, 0xb6);
    }, { timeout: 20000 }).catch(() => {
        throw new Error("the spectrum view shows no before (#b9aab6) and after (#8cafd9) curves while the file plays");
    });
    const player = () => page.evaluate(() => {
        const p = window.halvern.session.player;
        return {
            playing: p.playing, loop: p.loop, bypassed: p.bypassed, speaker: p.speakerModel, position: p.position,
            duration: p.duration, bar: Number(document.getElementById('position').value),
            play: document.getElementById('play').getAttribute('aria-pressed'),
            ab: document.getElementById('ab').getAttribute('aria-pressed'),
        };
    });
    const expectPlayer = async (what, want) => {
        const got = await player();
        const wrong = Object.entries(want).filter(([k, v]) => got[k] !== v);
        assert(wrong.length === 0, `${what}: the player has ${show(got)}, expected ${show(want)}`);
    };
    await page.click('#play');
    await expectPlayer('Stop', { playing: false, play: 'false' });

    const bar = await (await page.$('#position')).boundingBox();
    await page.mouse.click(bar.x + bar.width / 2, bar.y + bar.height / 2);
    const at = await player();
    // The bar's thumb keeps half its width from both ends: the middle of
    // the bar is within 5 % of the middle of the file. A stop fades out
    // over 20 ms, and a seek inside that fade plays the rest of it from the
    // new place: the player may be up to 30 ms past the bar.
    assert(Math.abs(at.bar - at.duration / 2) < 0.05 * at.duration && at.position >= at.bar - 0.001 && at.position - at.bar < 0.03,
        `a click in the middle of the position bar: the player is at ${at.position} s of ${at.duration} s, the bar at ${at.bar} s`);

    await page.click('#loop');
    await expectPlayer('Loop switched off', { loop: false });
    await page.click('#loop');
    await expectPlayer('Loop switched on', { loop: true });
    await page.click('#ab');
    await expectPlayer('A/B pressed', { bypassed: true, ab: 'true' });
    await page.click('#ab');
    await expectPlayer('A/B pressed again', { bypassed: false, ab: 'false' });
    for (const model of ['phone', 'laptop', 'off']) {
        await page.click(`input[name="speaker"][value="${model}"]`);
        await expectPlayer(`Hear it on: ${model}`, { speaker: model });
    }
    await page.click('#play');
    await expectPlayer('Play', { playing: true, play: 'true' });
}

// `sine` the open file's facts, `base` its name without the extension.
export async function checkDownloads(page, sine, base, folder) {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
    for (const [bits, tag, size] of [['24', 1, 24], ['32f', 3, 32]]) {
        rmSync(folder, { recursive: true, force: true });
        await page.select('#bits', bits);
        await page.click('#render');
        const name = await waitForDownload(folder);
        const wav = parseWav(readFileSync(join(folder, name)));
        const want = { tag, channels: sine.channels, rate: sine.rate, bits: size, frames: sine.frames };
        const got = { tag: wav.tag, channels: wav.channels, rate: wav.rate, bits: wav.bits, frames: wav.frames };
        assert(show(got) === show(want), `the ${bits} download ${name} holds ${show(got)}, expected ${show(want)}`);
        assert(name.startsWith(base) && name.endsWith('.wav'), `the download is named "${name}", not after the input "${base}.wav"`);
    }
    await cdp.detach();
}

async function waitForDownload(folder) {
    for (let i = 0; i < 600; ++i) {
        const done = (() => {
            try {
                return readdirSync(folder).filter((n) => n.endsWith('.wav'));
            } catch {
                return [];
            }
        })();
        if (done.length === 1) return done[0];
        await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`no WAV was downloaded into ${folder} within a minute of pressing "Render and download"`);
}

export async function checkWithoutSimd(opened, browser) {
    const page = await browser.newPage();
    // A browser whose WebAssembly lacks SIMD: every SIMD module is refused.
    await page.evaluateOnNewDocument(() => {
        const refuse = () => Promise.reject(new WebAssembly.CompileError('SIMD unsupported'));
        WebAssembly.validate = () => false;
        WebAssembly.compile = refuse;
        WebAssembly.instantiate = refuse;
        WebAssembly.compileStreaming = refuse;
        WebAssembly.instantiateStreaming = refuse;
    });
    await page.goto(new URL('/index.html', opened.page.url()).href);
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 20000 })
        .catch(() => { throw new Error('without WebAssembly SIMD the page shows no message'); });
    const state = await page.evaluate(() => ({
        text: document.getElementById('message').textContent,
        open: document.getElementById('open-file').disabled,
    }));
    assert(/SIMD/.test(state.text), `without WebAssembly SIMD the message does not say so: "${state.text}"`);
    assert(state.open, 'without WebAssembly SIMD the open button still works');
    await page.close();
}

// docs/web.png: the browser edition in headless Chromium with a file
// loaded and playing (so the meter and the spectrum show), a factory
// preset chosen.
//
//   node tools/web/screenshot-page.mjs --node-modules build/tests/web/node \
//        --site build/web-site docs/web.png
//
// The file is a short bass line written here: a 55 Hz note and its fifth,
// with a soft attack, in 16-bit stereo at 48 kHz.

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { main } from '../../tests/web/harness/web-test.mjs';

function writeBassLine(path, rate = 48000, seconds = 8) {
    const frames = rate * seconds;
    const b = Buffer.alloc(44 + frames * 4);
    b.write('RIFF', 0, 'ascii');
    b.writeUInt32LE(36 + frames * 4, 4);
    b.write('WAVEfmt ', 8, 'ascii');
    b.writeUInt32LE(16, 16);
    b.writeUInt16LE(1, 20);
    b.writeUInt16LE(2, 22);
    b.writeUInt32LE(rate, 24);
    b.writeUInt32LE(rate * 4, 28);
    b.writeUInt16LE(4, 32);
    b.writeUInt16LE(16, 34);
    b.write('data', 36, 'ascii');
    b.writeUInt32LE(frames * 4, 40);
    const notes = [55, 55, 82.41, 73.42];
    let phase = 0;
    for (let i = 0; i < frames; ++i) {
        const t = i / rate;
        const beat = Math.floor(t * 2) % notes.length;
        const inBeat = (t * 2) % 1;
        phase += (2 * Math.PI * notes[beat]) / rate;
        const envelope = Math.min(1, inBeat * 40) * Math.exp(-inBeat * 2.5);
        const s = Math.round(20000 * envelope * Math.sin(phase));
        b.writeInt16LE(s, 44 + i * 4);
        b.writeInt16LE(s, 46 + i * 4);
    }
    writeFileSync(path, b);
}

main(async ({ open, args }) => {
    const out = resolve(args[0] ?? 'docs/web.png');
    const work = mkdtempSync(join(tmpdir(), 'halvern-web-shot-'));
    try {
        const file = join(work, 'bass line.wav');
        writeBassLine(file);
        const { page, close } = await open('/index.html');
        await page.setViewport({ width: 1200, height: 720, deviceScaleFactor: 1 });
        await page.waitForSelector('html[data-ready=true]');
        await (await page.$('#file-input')).uploadFile(file);
        await page.waitForFunction(() => window.halvern.session.file !== null);
        await page.select('#preset', '808 Sub');
        await page.click('#loop');
        await page.click('#play');
        await page.waitForFunction(() => window.halvern.session.player?.playing === true);
        await new Promise((r) => setTimeout(r, 2500));
        await page.screenshot({ path: out });
        await close();
        console.log(out);
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});

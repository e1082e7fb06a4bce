// The crafted files of tests/common/crafted-audio/ opened in the page as a
// user opens a file (the session, its decoding worker), in headless
// Chromium: each read with the float bits the table gives, or refused with
// its words and the open file left as it was. halvern-render's
// RenderCraftedFiles test reads the same table.

import { main, assert } from '../harness/web-test.mjs';
import { checkCase, loadTable, report } from './crafted-table.mjs';

main(async ({ open }) => {
    const cases = loadTable();
    const page = await open('/tests/render/render-test.html');
    const results = await page.run(async (files) => {
        const session = await window.sessionReady;
        const bytesOf = (b64) => Uint8Array.from(atob(b64), (ch) => ch.charCodeAt(0));
        const out = [];
        for (const f of files) {
            const before = session.audio;
            try {
                const file = await session.openFile(bytesOf(f.bytes), f.file);
                const channels = session.audio.channels;
                out.push({ read: { frames: file.frames, sampleRate: file.sampleRate,
                    bits: channels.map((ch) => Array.from(new Uint32Array(ch.buffer, ch.byteOffset, ch.length))) } });
            } catch (error) {
                out.push({ error: { name: error?.name, message: error?.message }, unchanged: session.audio === before });
            }
        }
        return out;
    }, cases.map((c) => ({ file: c.file, bytes: c.bytes })));
    await page.close();

    const failures = [];
    cases.forEach((c, i) => {
        const r = results[i];
        failures.push(...checkCase(c, r.read ?? null, r.error ?? null));
        if (r.error && !r.unchanged) failures.push(`${c.name}: a refused file changed the open one`);
    });
    assert(failures.length === 0, () => report(failures, cases.length));
    console.log(`${cases.length} crafted files read in the page as the table says`);
});

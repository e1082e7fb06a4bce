// The page's decoders (the site's modules, run here under Node.js) read the
// crafted files of tests/common/crafted-audio/ as the table says, the same
// table halvern-render's test reads (RenderCraftedFiles): every sample's
// float bits, or an AudioFileError whose message holds the table's words.
// (WebPage.CraftedFileTableIsReadInThePage reads the same in Chromium.)
//
//   node crafted-table-test.mjs --site DIR

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { checkCase, loadTable, report } from './crafted-table.mjs';

const { values } = parseArgs({ options: { site: { type: 'string' } } });
if (!values.site) {
    console.error('usage: node crafted-table-test.mjs --site DIR');
    process.exit(2);
}
const { decodeAudio } = await import(pathToFileURL(resolve(values.site, 'audio/decode-audio.mjs')).href);
const cases = loadTable();

const failures = [];
for (const c of cases) {
    let read = null, error = null;
    try {
        const d = decodeAudio(new Uint8Array(Buffer.from(c.bytes, 'base64')), c.file);
        read = { frames: d.frames, sampleRate: d.sampleRate,
            bits: d.channels.map((ch) => Array.from(new Uint32Array(ch.buffer, ch.byteOffset, ch.length))) };
    } catch (e) {
        error = { name: e?.name, message: e?.message };
    }
    failures.push(...checkCase(c, read, error));
}

if (failures.length > 0) {
    console.error(report(failures, cases.length));
    process.exit(1);
}
console.log(`${cases.length} crafted files read as the table says`);

// The page's decoders (the site's modules, run here under Node.js) read the
// crafted files of tests/common/crafted-audio/ as the table says, the same
// table halvern-render's test reads (RenderCraftedFiles): every sample's
// float bits, or an AudioFileError whose message holds the table's words.
//
//   node crafted-table-test.mjs --site DIR

import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { site: { type: 'string' } } });
if (!values.site) {
    console.error('usage: node crafted-table-test.mjs --site DIR');
    process.exit(2);
}
const { decodeAudio, AudioFileError } = await import(pathToFileURL(resolve(values.site, 'audio/decode-audio.mjs')).href);
const tablePath = fileURLToPath(new URL('../../common/crafted-audio/crafted-audio-files.json', import.meta.url));
const { cases } = JSON.parse(readFileSync(tablePath, 'utf8'));

const failures = [];
for (const c of cases) {
    const bytes = new Uint8Array(Buffer.from(c.bytes, 'base64'));
    const fail = (what) => failures.push(`${c.name} (${c.why}): ${what}`);
    let decoded = null, error = null;
    try {
        decoded = decodeAudio(bytes, c.file);
    } catch (e) {
        error = e;
    }
    if (c.refused !== undefined) {
        if (decoded) fail(`decoded (${decoded.frames} frames) where the table says refused ("${c.refused}")`);
        else if (!(error instanceof AudioFileError)) fail(`threw ${error} instead of an AudioFileError`);
        else if (!error.message.includes(c.refused)) fail(`refused with "${error.message}", not "${c.refused}"`);
        continue;
    }
    if (!decoded) {
        fail(`refused with "${error?.message ?? error}" where the table says it reads`);
        continue;
    }
    const want = c.reads;
    if (decoded.channels.length !== want.channels) fail(`${decoded.channels.length} channels, not ${want.channels}`);
    if (decoded.sampleRate !== want.sampleRate) fail(`${decoded.sampleRate} Hz, not ${want.sampleRate}`);
    if (decoded.frames !== want.frames) fail(`${decoded.frames} frames, not ${want.frames}`);
    const bits = decoded.channels.map((ch) => new Uint32Array(ch.buffer, ch.byteOffset, ch.length));
    outer: for (let i = 0; i < Math.min(decoded.frames, want.frames); ++i) {
        for (let ch = 0; ch < want.channels && ch < bits.length; ++ch) {
            if (bits[ch][i] !== want.samples[i][ch]) {
                fail(`frame ${i} channel ${ch}: float bits 0x${bits[ch][i].toString(16)}, ` +
                    `the table has 0x${want.samples[i][ch].toString(16)}`);
                break outer;
            }
        }
    }
}

if (failures.length > 0) {
    console.error(`${failures.length} of ${cases.length} crafted files are not read as the table says ` +
        `(${tablePath}; mend web/page/audio/decode-*.mjs, or the table's generator beside it):\n  ` + failures.join('\n  '));
    process.exit(1);
}
console.log(`${cases.length} crafted files read as the table says`);

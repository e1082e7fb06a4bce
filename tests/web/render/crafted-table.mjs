// The crafted-file table of tests/common/crafted-audio/ (the one
// halvern-render's RenderCraftedFiles test reads too), and the check of what
// a reader of the page made of one of its files.

import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const tablePath = fileURLToPath(new URL('../../common/crafted-audio/crafted-audio-files.json', import.meta.url));

export function loadTable() {
    return JSON.parse(readFileSync(tablePath, 'utf8')).cases;
}

// `read`: { frames, sampleRate, bits: [[uint32 per frame] per channel] } or
// null; `error`: { name, message } or null. Returns what is wrong, if
// anything, each naming the case.
export function checkCase(c, read, error) {
    const failures = [];
    const fail = (what) => failures.push(`${c.name} (${c.why}): ${what}`);
    if (c.refused !== undefined) {
        if (read) fail(`read (${read.frames} frames) where the table says refused ("${c.refused}")`);
        else if (error?.name !== 'AudioFileError') fail(`threw ${error?.name}: ${error?.message} instead of an AudioFileError`);
        else if (!error.message.includes(c.refused)) fail(`refused with "${error.message}", not "${c.refused}"`);
        return failures;
    }
    if (!read) {
        fail(`refused with "${error?.message}" where the table says it reads`);
        return failures;
    }
    const want = c.reads;
    if (read.bits.length !== want.channels) fail(`${read.bits.length} channels, not ${want.channels}`);
    if (read.sampleRate !== want.sampleRate) fail(`${read.sampleRate} Hz, not ${want.sampleRate}`);
    if (read.frames !== want.frames) fail(`${read.frames} frames, not ${want.frames}`);
    outer: for (let i = 0; i < Math.min(read.frames, want.frames); ++i) {
        for (let ch = 0; ch < want.channels && ch < read.bits.length; ++ch) {
            if (read.bits[ch][i] !== want.samples[i][ch]) {
                fail(`frame ${i} channel ${ch}: float bits 0x${read.bits[ch][i].toString(16)}, ` +
                    `the table has 0x${want.samples[i][ch].toString(16)}`);
                break outer;
            }
        }
    }
    return failures;
}

export function report(failures, count) {
    return `${failures.length} problems with the ${count} crafted files (${tablePath}; mend ` +
        'web/page/audio/decode-*.mjs, or the table\'s generator beside it):\n  ' + failures.join('\n  ');
}

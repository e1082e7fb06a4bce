// The page's decoders and halvern-render read damaged files the same way:
// thousands of copies of the crafted-file table's files (bytes changed,
// mostly in the headers, and files cut), from a fixed seed, each read by
// the site's decoders under Node.js and by halvern-render's own reading
// (halvern-read-audio, tests/web/render/ReadAudioTool.cpp): both must read
// it, to the same channels, rate, frames and float bits, or both refuse it.
//
//   node crafted-damage-test.mjs --site DIR --reader HALVERN_READ_AUDIO [--count N]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { loadTable, tablePath } from './crafted-table.mjs';

const { values } = parseArgs({ options: { site: { type: 'string' }, reader: { type: 'string' },
    count: { type: 'string', default: '1000' } } });
if (!values.site || !values.reader) {
    console.error('usage: node crafted-damage-test.mjs --site DIR --reader HALVERN_READ_AUDIO [--count N]');
    process.exit(2);
}
const { decodeAudio } = await import(pathToFileURL(resolve(values.site, 'audio/decode-audio.mjs')).href);

// A small fixed-seed generator (xorshift32), the same files on every run.
let seed = 0x9e3779b9;
const next = () => {
    seed ^= seed << 13; seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5; seed >>>= 0;
    return seed;
};
const below = (n) => next() % n;

function damaged(bytes) {
    let b = Uint8Array.from(bytes);
    for (let edits = 1 + below(3); edits > 0 && b.length > 0; --edits) {
        const at = below(10) < 8 ? below(Math.min(b.length, 80)) : below(b.length);
        const kind = below(10);
        if (kind < 4) b[at] = below(256);
        else if (kind < 6) b[at] = 0xff;
        else if (kind < 8) b[at] = 0;
        else b = b.slice(0, at);
    }
    return b;
}

function fnv(channels) {
    let h = 2166136261;
    for (const ch of channels)
        for (const v of new Uint32Array(ch.buffer, ch.byteOffset, ch.length)) h = Math.imul((h ^ v) >>> 0, 16777619) >>> 0;
    return h.toString(16).padStart(8, '0');
}

const cases = loadTable();
const count = Number(values.count);
const dir = mkdtempSync(join(tmpdir(), 'halvern-crafted-damage-'));
const files = [];
try {
    for (const c of cases) {
        const original = new Uint8Array(Buffer.from(c.bytes, 'base64'));
        for (let i = 0; i < count; ++i) {
            const name = `${c.name}-${i}.bin`;
            const bytes = i === 0 ? original : damaged(original);
            writeFileSync(join(dir, name), bytes);
            files.push({ name, bytes, from: c.name });
        }
    }
    // halvern-render's reading, a thousand files a call.
    const desktop = new Map();
    for (let i = 0; i < files.length; i += 1000) {
        const out = execFileSync(values.reader, files.slice(i, i + 1000).map((f) => join(dir, f.name)),
            { encoding: 'utf8', maxBuffer: 1 << 26 });
        for (const line of out.trim().split('\n')) {
            const [name, ...rest] = line.split(' ');
            desktop.set(name, rest.join(' '));
        }
    }

    const disagreements = [];
    let read = 0;
    for (const f of files) {
        let page;
        try {
            const d = decodeAudio(f.bytes, f.name);
            page = d.frames > 1000000 ? `big ${d.frames}`
                : `read ${d.channels.length} ${d.sampleRate} ${d.frames} ${fnv(d.channels)}`;
        } catch (error) {
            page = 'refused';
            if (error?.name !== 'AudioFileError') page = `threw ${error}`;
        }
        const theirs = desktop.get(f.name) ?? '(no line)';
        if (page !== theirs) disagreements.push(`${f.name}: the page ${page}, halvern-render ${theirs}`);
        if (page.startsWith('read')) ++read;
    }
    if (disagreements.length > 0) {
        console.error(`${disagreements.length} of ${files.length} damaged copies of the files of ${tablePath} are not ` +
            `read the same way by the page and halvern-render (mend the side that breaks the rule, ` +
            `tools/render/PcmLayout.h):\n  ${disagreements.slice(0, 40).join('\n  ')}`);
        process.exitCode = 1;
    } else console.log(`${files.length} damaged copies of ${cases.length} crafted files: ${read} read, ` +
        `${files.length - read} refused, the same by both`);
} finally {
    rmSync(dir, { recursive: true, force: true });
}

// WebPage.LongFileStaysWithinItsMemory: a long file opened, played and
// rendered in both formats through the page in headless Chromium; the
// peak resident memory of the page's renderer process (its VmHWM, which
// holds the page, its workers and its AudioWorklet) above what it held
// before the file opened, against the file's decoded float32 size. Served
// cross-origin isolated (as the harness and tools/web/serve.py serve it)
// the page keeps the samples once, shared with the live player's worklet,
// and a render's output bytes once; everything else goes in chunks. The
// peak is the opening (the file's bytes, the decoded samples and their
// shared copy, about 2.75x) and measures 2.9x to 3.0x here; without the
// isolation, the worklet's own copy makes it 3.3x. The bound is 3.5x, which
// any further whole-file copy breaks (before the chunks, transfers and the
// sharing it was 5.5x and more).
// Then a file past the page's limit gets the message, not a dead tab.
//   node memory-test.mjs --node-modules DIR --site DIR --tests DIR [--minutes M]
// HALVERN_MEMORY_STAGES=1 prints the memory after each step.

import { closeSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { main, assert } from '../harness/web-test.mjs';
import { openFile } from './surround-checks.mjs';

const bound = 3.5;
const { values: { minutes = '5' } } = parseArgs({ options: { minutes: { type: 'string' } }, strict: false });

// A stereo 24-bit WAV of a 55 Hz tone, written in pieces.
function writeLongWav(path, seconds, rate = 48000) {
    const frames = Math.round(seconds * rate), data = frames * 6;
    const header = Buffer.alloc(44);
    header.write('RIFF', 0, 'ascii');
    header.writeUInt32LE(36 + data, 4);
    header.write('WAVEfmt ', 8, 'ascii');
    header.writeUInt32LE(16, 16);
    header.writeUInt16LE(1, 20);
    header.writeUInt16LE(2, 22);
    header.writeUInt32LE(rate, 24);
    header.writeUInt32LE(rate * 6, 28);
    header.writeUInt16LE(6, 32);
    header.writeUInt16LE(24, 34);
    header.write('data', 36, 'ascii');
    header.writeUInt32LE(data, 40);
    const fd = openSync(path, 'w');
    writeSync(fd, header);
    const block = 48000, chunk = Buffer.alloc(block * 6);
    for (let at = 0; at < frames; at += block) {
        const n = Math.min(block, frames - at);
        for (let i = 0; i < n; ++i) {
            const s = Math.round(3000000 * Math.sin((2 * Math.PI * 55 * (at + i)) / rate));
            chunk.writeIntLE(s, i * 6, 3);
            chunk.writeIntLE(s, i * 6 + 3, 3);
        }
        writeSync(fd, chunk, 0, n * 6);
    }
    closeSync(fd);
    return { path, frames, decodedBytes: frames * 2 * 4 };
}

const kilobytes = (pid, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

// The renderer processes of the browser (pids), by their command lines.
function renderers(browserPid) {
    const children = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(ppid)) children.set(ppid, []);
            children.get(ppid).push(Number(name));
        } catch {}
    }
    const all = [], queue = [browserPid];
    while (queue.length) {
        const pid = queue.shift();
        for (const child of children.get(pid) ?? []) {
            all.push(child);
            queue.push(child);
        }
    }
    return all.filter((pid) => {
        try {
            return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
        } catch {
            return false;
        }
    });
}

main(async ({ open }) => {
    const work = mkdtempSync(join(tmpdir(), 'halvern-memory-test-'));
    try {
        const long = writeLongWav(join(work, 'long.wav'), Number(minutes) * 60);
        const opened = await open('/index.html');
        const { page } = opened;
        await page.waitForSelector('html[data-ready=true]');
        const browserPid = page.browser().process()?.pid;
        assert(browserPid, 'the browser\'s process is not known: cannot read its renderers\' memory');
        const before = new Map(renderers(browserPid).map((pid) => [pid, kilobytes(pid, 'VmRSS')]));
        // Each renderer's resident memory read every 10 ms, its largest kept
        // (Chromium resets a process's VmHWM now and then, so the kernel's
        // peak alone would miss one).
        const peaks = new Map(before);
        const sample = () => {
            for (const pid of renderers(browserPid)) {
                try {
                    peaks.set(pid, Math.max(peaks.get(pid) ?? 0, kilobytes(pid, 'VmRSS'), kilobytes(pid, 'VmHWM')));
                } catch {}
            }
        };
        const sampler = setInterval(sample, 10);
        const stage = (what) => {
            if (!process.env.HALVERN_MEMORY_STAGES) return;
            console.log(what, [...before.keys()].map((pid) => `${pid}: rss ${kilobytes(pid, 'VmRSS') >> 10} MB hwm ${kilobytes(pid, 'VmHWM') >> 10} MB`).join('; '));
        };
        stage('before');
        await openFile(page, long.path);
        stage('opened');
        await page.evaluate(async () => {
            const player = await window.halvern.session.startPlayer();
            await player.context.resume();
            player.play();
            await new Promise((r) => setTimeout(r, 500));
            player.stop();
        });
        stage('played');
        // The page's garbage collected before each render (the renders'
        // output bytes of the one before, which the page no longer holds,
        // are collected when V8 gets to them).
        const cdp = await page.createCDPSession();
        const result = {};
        for (const bits of [24, '32f']) {
            await cdp.send('HeapProfiler.collectGarbage');
            result[bits] = await page.evaluate(async (bits) => {
                const started = performance.now();
                const r = await window.halvern.session.render({ bits });
                return { size: r.bytes.length, seconds: (performance.now() - started) / 1000 };
            }, bits);
            stage(`rendered ${bits}`);
        }
        sample();
        clearInterval(sampler);
        const grown = [...peaks].map(([pid, peak]) => ({ pid, peak: (peak - (before.get(pid) ?? 0)) * 1024 }));
        const page_ = grown.reduce((a, b) => (b.peak > a.peak ? b : a));
        const ratio = page_.peak / long.decodedBytes;
        const mb = (b) => (b / 1048576).toFixed(0);
        console.log(`${minutes} min of 48 kHz stereo (decoded ${mb(long.decodedBytes)} MB as float32): the page's renderer peaked ` +
            `${mb(page_.peak)} MB over what it held before, ${ratio.toFixed(2)}x the decoded size; renders ` +
            `${Object.entries(result).map(([b, r]) => `${b}: ${mb(r.size)} MB in ${r.seconds.toFixed(1)} s`).join(', ')}`);
        assert(ratio < bound, `the page's memory peaked at ${ratio.toFixed(2)}x the decoded size of the file (${mb(page_.peak)} MB ` +
            `for ${mb(long.decodedBytes)} MB): it must stay under ${bound}x (a whole-file copy is made somewhere: transfer, or pass chunks)`);

        // A file past the page's limit (lowered here to half this file):
        // the message, and the open file stays.
        const refused = await page.evaluate(async (half) => {
            window.halvern.session.maxDecodedBytes = half;
            document.getElementById('message').hidden = true;
            return half;
        }, long.decodedBytes / 2);
        const input = await page.$('#file-input');
        const copy = join(work, 'long copy.wav');
        writeLongWav(copy, Number(minutes) * 60);
        await input.uploadFile(copy);
        await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 60000 });
        const seen = await page.evaluate(() => ({ message: document.getElementById('message').textContent,
            file: window.halvern.session.file?.name }));
        assert(/long copy\.wav cannot be opened: the file is too long for the page: its samples take \d+ MB/.test(seen.message) &&
            /halvern-render/.test(seen.message) && seen.file === 'long.wav', `a file past the limit (${refused} bytes): ${JSON.stringify(seen)}`);
        await opened.close();
    } finally {
        rmSync(work, { recursive: true, force: true });
    }
});

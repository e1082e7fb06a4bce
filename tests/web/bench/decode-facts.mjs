// What Chromium's own decodeAudioData gives for the formats the page reads
// itself (a measurement, not a test): the share of samples that differ from
// the page's decoders (which equal halvern-render's readers), at the file's
// own rate, so no resampling.
//
//   node tests/web/bench/decode-facts.mjs --node-modules build/tests/web/node --site build/web-site

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { main } from '../harness/web-test.mjs';
import { bassSignal, writeTestWav, soxConvert } from '../render/test-inputs.mjs';

main(async ({ open, mount }) => {
    const dir = mkdtempSync(join(tmpdir(), 'halvern-decode-facts-'));
    try {
        const rate = 48000, signal = bassSignal(48000, rate, 2);
        const files = [];
        for (const bits of [16, 24]) {
            writeTestWav(join(dir, `w${bits}.wav`), signal, rate, { bits });
            soxConvert(join(dir, `w${bits}.wav`), join(dir, `f${bits}.flac`), ['-b', String(bits)]);
            soxConvert(join(dir, `w${bits}.wav`), join(dir, `a${bits}.aiff`), ['-b', String(bits)]);
            files.push(`w${bits}.wav`, `f${bits}.flac`, `a${bits}.aiff`);
        }
        writeTestWav(join(dir, 'f32.wav'), signal, rate, { bits: 32, isFloat: true });
        files.push('f32.wav');
        mount('/data/', dir);
        const page = await open('/tests/render/render-test.html');
        const rows = await page.run(async (files) => {
            const { decodeAudio } = await import('/audio/decode-audio.mjs');
            const out = [];
            for (const name of files) {
                const bytes = await (await fetch(`/data/${name}`)).arrayBuffer();
                const ours = decodeAudio(new Uint8Array(bytes), name);
                const context = new OfflineAudioContext(2, 1, ours.sampleRate);
                let theirs;
                try {
                    theirs = await context.decodeAudioData(bytes.slice(0));
                } catch (error) {
                    out.push(`${name}: decodeAudioData refuses it (${error.message})`);
                    continue;
                }
                let differ = 0, total = 0;
                for (let c = 0; c < ours.channels.length; ++c) {
                    const a = ours.channels[c], b = theirs.getChannelData(c);
                    for (let i = 0; i < a.length; ++i, ++total) if (!Object.is(a[i], b[i])) ++differ;
                }
                out.push(`${name}: ${differ} of ${total} samples differ from the page's decoder`);
            }
            return out;
        }, files);
        await page.close();
        console.log(rows.join('\n'));
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

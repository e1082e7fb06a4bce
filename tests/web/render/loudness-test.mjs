// The level match's loudness meter (web/page/audio/loudness.mjs, under
// Node.js) against the integrated-loudness cases of EBU Tech 3341's test
// signals: stereo 1 kHz sines in level steps, whose loudness the
// recommendation gives (the gates decide cases 3 to 5), to 0.1 LU, at 44.1,
// 48 and 96 kHz; and its 48 kHz K-weighting against BS.1770's published
// coefficients.
//
//   node loudness-test.mjs --site DIR

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values } = parseArgs({ options: { site: { type: 'string' } } });
if (!values.site) {
    console.error('usage: node loudness-test.mjs --site DIR');
    process.exit(2);
}
const { integratedLoudness, kWeighting } = await import(pathToFileURL(resolve(values.site, 'audio/loudness.mjs')).href);

// [dBFS of each channel's sine, seconds] in order, and the loudness.
const cases = [
    ['1: -23 dBFS, 20 s', [[-23, 20]], -23],
    ['2: -33 dBFS, 20 s', [[-33, 20]], -33],
    ['3: -36, -23, -36 dBFS (10, 60, 10 s)', [[-36, 10], [-23, 60], [-36, 10]], -23],
    ['4: -72, -36, -23, -36, -72 dBFS (10, 10, 60, 10, 10 s)', [[-72, 10], [-36, 10], [-23, 60], [-36, 10], [-72, 10]], -23],
    ['5: -26, -20, -26 dBFS (20, 20.1, 20 s)', [[-26, 20], [-20, 20.1], [-26, 20]], -23],
];

function sine(parts, rate) {
    const n = parts.reduce((sum, [, s]) => sum + Math.round(s * rate), 0);
    const out = new Float32Array(n);
    let i = 0;
    for (const [db, seconds] of parts) {
        const a = Math.pow(10, db / 20);
        for (const end = i + Math.round(seconds * rate); i < end; ++i) out[i] = a * Math.sin((2 * Math.PI * 1000 * i) / rate);
    }
    return [out, out];
}

const failures = [];
for (const rate of [44100, 48000, 96000]) {
    for (const [name, parts, want] of cases) {
        const got = integratedLoudness(sine(parts, rate), rate);
        const line = `${rate} Hz, case ${name}: ${got.toFixed(3)} LUFS, EBU Tech 3341 gives ${want.toFixed(1)}`;
        console.log(line);
        if (!(Math.abs(got - want) <= 0.1)) failures.push(line);
    }
}
// BS.1770-4, table 1 and 2 (48 kHz).
const published = [[1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585],
    [1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621]];
kWeighting(48000).forEach((stage, s) => stage.forEach((c, k) => {
    if (Math.abs(c - published[s][k]) > 1e-12) failures.push(`K-weighting at 48 kHz, stage ${s + 1} coefficient ${k}: ${c}, BS.1770 gives ${published[s][k]}`);
}));
if (integratedLoudness([new Float32Array(48000), new Float32Array(48000)], 48000) !== -Infinity) failures.push('silence is not -Infinity LUFS');
if (failures.length) {
    console.error(`FAILED: the loudness meter is off:\n  ${failures.join('\n  ')}`);
    process.exit(1);
}

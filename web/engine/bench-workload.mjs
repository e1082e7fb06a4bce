// The engine benchmark's workload, shared by Node.js (bench-engine.mjs) and
// the browser run (tests/web/bench/engine-bench.mjs): the desktop
// processBlock benchmark's (bench/ProcessorBench.cpp) 512-sample stereo
// blocks at 48 kHz with every setting at a non-trivial value, after ten
// seconds that let every glide settle. Returns the best of five timed runs
// in ns per stereo sample; nowNs() is the clock in nanoseconds.

export const blockSize = 512, sampleRate = 48000, timedBlocks = 4000;
const settings = { BOOST_ID: 50, DRIVE_ID: 70, TONE_ID: 60, FREQUENCY_ID: 90, POSITION_ID: 10,
    POSITION_ACTIVE_ID: 1, STYLE_ID: 2, LINK_ID: 1 };

// 64 blocks of the benchmark's bass line, played in turn.
function makeBlocks() {
    return Array.from({ length: 64 }, (_, b) => {
        const l = new Float32Array(blockSize), r = new Float32Array(blockSize);
        for (let i = 0; i < blockSize; ++i) {
            const t = (b * blockSize + i) / sampleRate;
            l[i] = 0.5 * Math.sin(2 * Math.PI * 55 * t) + 0.1 * Math.sin(t * 9000);
            r[i] = 0.4 * Math.sin(2 * Math.PI * 82 * t);
        }
        return [l, r];
    });
}

export function benchEngine(engine, nowNs) {
    const blocks = makeBlocks();
    const e = engine.create();
    for (const [id, value] of Object.entries(settings)) e.setParameterById(id, value);
    e.prepare(sampleRate, blockSize);
    let b = 0;
    const run = (count) => {
        for (let k = 0; k < count; ++k, ++b) {
            e.left.set(blocks[b % 64][0]);
            e.right.set(blocks[b % 64][1]);
            e.process(blockSize, true);
        }
    };
    run((10 * sampleRate) / blockSize);
    let best = Infinity;
    for (let repetition = 0; repetition < 5; ++repetition) {
        const start = nowNs();
        run(timedBlocks);
        best = Math.min(best, (nowNs() - start) / (timedBlocks * blockSize));
    }
    e.destroy();
    return best;
}

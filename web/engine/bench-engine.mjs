// Times the engine's WebAssembly module under Node.js on the workload of the
// desktop's processBlock benchmark (bench-workload.mjs). Prints ns per
// stereo sample; tests/web/bench/engine-bench.mjs times it in Chromium.
//
// Usage: node bench-engine.mjs <halvern-engine.wasm> [more modules ...]

import { readFileSync } from 'node:fs';
import { loadEngine } from './halvern-engine.mjs';
import { benchEngine, timedBlocks } from './bench-workload.mjs';

for (const path of process.argv.slice(2)) {
    const engine = await loadEngine(readFileSync(path));
    const best = benchEngine(engine, () => Number(process.hrtime.bigint()));
    console.log(`${path}: ${best.toFixed(2)} ns per stereo sample (best of 5 runs of ${timedBlocks} blocks)`);
}

// Loads the engine's standalone WebAssembly module (halvern-engine.wasm)
// and wraps its C interface (HalvernWasm.h). Works in Node.js and in a
// browser's AudioWorklet alike: it needs only WebAssembly itself.
//
//   const engine = await loadEngine(bytes);
//   const e = engine.create();
//   e.setParameter(index, value); e.prepare(48000, 128);
//   e.left.set(samples); e.process(128, true); ... e.left

// bytes: the module's bytes, or a compiled WebAssembly.Module.
export async function loadEngine(bytes) {
    const imports = {
        wasi_snapshot_preview1: {
            proc_exit(code) {
                throw new Error(`halvern-engine.wasm exited with status ${code}`);
            },
        },
    };
    const made = await WebAssembly.instantiate(bytes, imports);
    const instance = made instanceof WebAssembly.Instance ? made : made.instance;
    const x = instance.exports;
    x._initialize();
    const memory = x.memory;

    const idOf = (index) => {
        const p = x.halvern_parameter_id(index);
        const bytesView = new Uint8Array(memory.buffer, p);
        let end = 0;
        while (bytesView[end] !== 0) ++end;
        return new TextDecoder().decode(bytesView.subarray(0, end));
    };
    const parameterIds = Array.from({ length: x.halvern_parameter_count() }, (_, i) => idOf(i));

    return {
        exports: x,
        parameterIds,
        create() {
            const h = x.halvern_create();
            if (h === 0) throw new Error('halvern_create: out of memory');
            let maxBlock = 0;
            const e = {
                setParameter: (index, value) => x.halvern_set_parameter(h, index, value),
                setParameterById(id, value) {
                    const encoded = new TextEncoder().encode(id);
                    if (encoded.length > 63) return NaN;
                    const buffer = new Uint8Array(memory.buffer, x.halvern_id_buffer(h), 64);
                    buffer.set(encoded);
                    buffer[encoded.length] = 0;
                    return x.halvern_set_parameter_by_id(h, x.halvern_id_buffer(h), value);
                },
                getParameter: (index) => x.halvern_get_parameter(h, index),
                prepare(sampleRate, block) {
                    if (x.halvern_prepare(h, sampleRate, block) !== 0)
                        throw new Error(`halvern_prepare: cannot prepare for ${sampleRate} Hz, blocks of ${block}`);
                    maxBlock = block;
                    e.left = new Float32Array(memory.buffer, x.halvern_left(h), maxBlock);
                    e.right = new Float32Array(memory.buffer, x.halvern_right(h), maxBlock);
                },
                process: (n, stereo) => x.halvern_process(h, n, stereo ? 1 : 0),
                processBypassed: (n, stereo) => x.halvern_process_bypassed(h, n, stereo ? 1 : 0),
                latency: () => x.halvern_latency(h),
                meterLevel: (channel) => x.halvern_meter_level(h, channel),
                blockPath: () => x.halvern_block_path(h),
                destroy: () => x.halvern_destroy(h),
                left: null,
                right: null,
            };
            return e;
        },
    };
}

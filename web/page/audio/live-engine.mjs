// The engine's WebAssembly module inside the AudioWorklet: an instance of
// the compiled module handed in, one engine of its C interface
// (web/engine/HalvernWasm.h) through the raw exports, prepared for one rate
// and quantum. Synchronous (a worklet's processor is made in one go); every
// call but the constructor and renew() is real-time safe.

const imports = {
    wasi_snapshot_preview1: {
        proc_exit(code) {
            throw new Error(`halvern-engine.wasm exited with status ${code}`);
        },
    },
};

export class LiveEngine {
    // parameters: {id: plain}. Throws when the module is not the engine or
    // the rate is out of its range.
    constructor(module, parameters, sampleRate, blockSize) {
        const x = new WebAssembly.Instance(module, imports).exports;
        x._initialize();
        this.x = x;
        this.sampleRate = sampleRate;
        this.blockSize = blockSize;
        this.indexOf = new Map();
        const memory = x.memory;
        for (let i = 0; i < x.halvern_parameter_count(); ++i) {
            const bytes = new Uint8Array(memory.buffer, x.halvern_parameter_id(i));
            let end = 0;
            while (bytes[end] !== 0) ++end;
            this.indexOf.set(String.fromCharCode(...bytes.subarray(0, end)), i);
        }
        // The values set so far (NaN: the default), for a new engine.
        this.values = new Float64Array(x.halvern_parameter_count()).fill(NaN);
        this.h = this.create();
        for (const [id, value] of Object.entries(parameters)) this.setParameter(id, value);
        this.prepare();
    }

    create() {
        const h = this.x.halvern_create();
        if (h === 0) throw new Error('out of memory');
        return h;
    }

    prepare() {
        const x = this.x, h = this.h;
        if (x.halvern_prepare(h, this.sampleRate, this.blockSize) !== 0)
            throw new Error(`cannot prepare for ${this.sampleRate} Hz`);
        // The memory never grows (the module is built without growth), so
        // the views stay valid.
        this.buffers = [new Float32Array(x.memory.buffer, x.halvern_left(h), this.blockSize),
            new Float32Array(x.memory.buffer, x.halvern_right(h), this.blockSize)];
    }

    // A new engine with the values set so far: nothing of the old one's
    // state is left (preparing again keeps some, as in a host).
    renew() {
        this.x.halvern_destroy(this.h);
        this.h = this.create();
        this.values.forEach((value, index) => Number.isNaN(value) || this.x.halvern_set_parameter(this.h, index, value));
        this.prepare();
    }

    // Stores a value (made legal by the engine); unknown IDs change nothing.
    setParameter(id, value) {
        const index = this.indexOf.get(id);
        if (index === undefined) return;
        const stored = this.x.halvern_set_parameter(this.h, index, value);
        if (!Number.isNaN(stored)) this.values[index] = stored;
    }

    // Processes n samples of buffers in place (left only when not stereo).
    process(n, stereo) {
        this.x.halvern_process(this.h, n, stereo ? 1 : 0);
    }

    latency() {
        return this.x.halvern_latency(this.h);
    }

    meterLevel(channel) {
        return this.x.halvern_meter_level(this.h, channel);
    }

    destroy() {
        this.x.halvern_destroy(this.h);
    }
}

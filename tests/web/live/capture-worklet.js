// Records what reaches its input, quantum by quantum with the context frame,
// for the live path's tests on a real-time AudioContext.
class CaptureProcessor extends AudioWorkletProcessor {
    constructor() {
        super();
        this.running = true;
        this.port.onmessage = () => {
            this.running = false;
        };
    }

    process(inputs) {
        const input = inputs[0];
        this.port.postMessage({ frame: currentFrame, channels: input.map((c) => c.slice()) });
        return this.running;
    }
}

registerProcessor('halvern-test-capture', CaptureProcessor);

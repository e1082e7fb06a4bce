// The session's side of audio-worker.mjs: one module worker, started on the
// first job, with its replies matched to their jobs. run() gives the reply,
// or null where no module worker can run (no Worker, or one that cannot
// start), and the caller then does the job on its own thread. A failed job
// throws: an AudioFileError for a file that cannot be read.
// runChunked() sends a render's input in chunks, one at a time (each
// acknowledged before the next is copied and transferred), so that the
// input is never copied whole.

import { AudioFileError } from './pcm.mjs';

export const chunkFrames = 1 << 18;

export class AudioWorkerClient {
    constructor(url) {
        this.url = url;
        this.worker = null;
        this.unavailable = typeof Worker !== 'function';
        this.jobs = new Map();
        this.nextId = 0;
    }

    // True once a job has run in the worker.
    get running() {
        return this.worker !== null && !this.unavailable;
    }

    async run(message, transfer = []) {
        if (this.unavailable) return null;
        if (!this.worker && !this.start()) return null;
        const id = ++this.nextId;
        return this.post(id, message.job, { id, ...message }, transfer);
    }

    post(id, job, message, transfer) {
        return new Promise((resolve, reject) => {
            this.jobs.set(id, { resolve, reject, job });
            this.worker.postMessage(message, transfer);
        });
    }

    // start: the render's first message (no channels); channels: the whole
    // input, sent a copy of chunkFrames frames at a time. The reply to the
    // end, or null where no worker runs. isStale(), asked before each chunk,
    // gives the job up (its reply is then { abandoned: true }).
    async runChunked(start, channels, isStale = () => false) {
        const id = ++this.nextId;
        if (this.unavailable || (!this.worker && !this.start())) return null;
        if ((await this.post(id, start.job, { id, ...start }, [])) === null) return null;
        const length = channels[0].length;
        // One set of chunk buffers goes back and forth (the worker returns
        // them with its acknowledgement), so no garbage piles up.
        let buffers = null;
        for (let at = 0; at < length; at += chunkFrames) {
            if (isStale()) return this.post(id, start.job, { id, abandon: true }, []);
            const n = Math.min(length, at + chunkFrames) - at;
            if (!buffers || buffers[0].length !== n) buffers = channels.map(() => new Float32Array(n));
            const chunk = buffers.map((b, c) => (b.set(channels[c].subarray(at, at + n)), b));
            const reply = await this.post(id, start.job, { id, chunk }, chunk.map((c) => c.buffer));
            if (reply === null) return null;
            buffers = reply.chunk ?? null;
        }
        return this.post(id, start.job, { id, end: true }, []);
    }

    start() {
        try {
            this.worker = new Worker(this.url, { type: 'module' });
        } catch {
            this.unavailable = true;
            return false;
        }
        this.worker.onmessage = ({ data }) => {
            const pending = this.jobs.get(data.id);
            this.jobs.delete(data.id);
            if (!pending) return;
            if (data.error === undefined) pending.resolve(data);
            else pending.reject(data.fileError ? new AudioFileError(data.error) : new Error(`the ${pending.job} failed: ${data.error}`));
        };
        // A worker that cannot start (no module workers): every job waiting
        // on it is done on the caller's thread instead.
        this.worker.onerror = (event) => {
            event.preventDefault?.();
            this.unavailable = true;
            this.worker.terminate();
            this.worker = null;
            for (const pending of this.jobs.values()) pending.resolve(null);
            this.jobs.clear();
        };
        return true;
    }
}

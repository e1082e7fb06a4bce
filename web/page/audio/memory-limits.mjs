// How long a file the page takes. The page holds the decoded samples as
// float32 twice (the session, for the render's input, and the live
// player's copy in its AudioWorklet) and, while rendering, the output
// file's bytes once (24-bit: three quarters of that, 32-bit float: as
// much): about three times the decoded size at its peak. A file whose
// samples would take more than maxDecodedBytes is refused with a clear
// message instead of a tab the browser ends for want of memory.

export const maxDecodedBytes = 1024 * 1024 * 1024; // 1 GiB: 46 minutes of 48 kHz stereo

const megabytes = (bytes) => `${Math.round(bytes / (1024 * 1024))} MB`;

export function tooLongMessage(bytes, limit = maxDecodedBytes) {
    const minutes = Math.floor(limit / (48000 * 2 * 4 * 60));
    return `the file is too long for the page${bytes ? `: its samples take ${megabytes(bytes)} in memory` : ''}, and the page ` +
        `takes up to ${megabytes(limit)} (about ${minutes} minutes of 48 kHz stereo); halvern-render renders files of any length`;
}

// Throws an Error (tooLong) when `channels` x `frames` float32 samples pass the limit.
export function checkDecodedSize(channels, frames, limit = maxDecodedBytes) {
    const bytes = channels * frames * 4;
    if (bytes <= limit) return;
    const error = new Error(tooLongMessage(bytes, limit));
    error.tooLong = true;
    throw error;
}

// An allocation the browser refused (a typed array too large for it).
export function isAllocationFailure(error) {
    return error instanceof RangeError && /alloc|array buffer|typed array length|array length|out of memory/i.test(String(error.message));
}

// Frees an ArrayBuffer's memory now rather than at the next garbage
// collection: transfer(0) detaches it and drops its contents (where the
// browser has ArrayBuffer.prototype.transfer; elsewhere nothing happens).
// Only for a buffer nothing else reads any more.
export function release(buffer) {
    if (buffer instanceof ArrayBuffer && typeof buffer.transfer === 'function' && !buffer.detached) buffer.transfer(0);
}

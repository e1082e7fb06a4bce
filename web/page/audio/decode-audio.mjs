// An audio file's bytes decoded exactly as halvern-render reads them: WAV,
// AIFF / AIFF-C or FLAC, told apart by their first bytes. Returns
//   { format: 'wav' | 'aiff' | 'flac', sampleRate, bitsPerSample, isFloat,
//     frames, channels: [Float32Array, ...] (1 or 2) }
// and throws an AudioFileError with a one-line reason for anything else.

import { AudioFileError, fourCC } from './pcm.mjs';
import { decodeWav } from './decode-wav.mjs';
import { decodeAiff } from './decode-aiff.mjs';
import { decodeFlac } from './decode-flac.mjs';

export { AudioFileError };

export function decodeAudio(bytes, name = 'the file') {
    if (!(bytes instanceof Uint8Array)) bytes = new Uint8Array(bytes);
    if (bytes.length === 0) throw new AudioFileError(`${name} is empty`);
    const magic = fourCC(bytes, 0);
    let decoded;
    try {
        if (magic === 'RIFF' || magic === 'RF64') decoded = decodeWav(bytes, name);
        else if (magic === 'FORM') decoded = decodeAiff(bytes, name);
        else if (magic === 'fLaC' || magic.startsWith('ID3')) decoded = decodeFlac(bytes, name);
        else throw new AudioFileError(`${name}: unsupported format (WAV, AIFF or FLAC)`);
    } catch (error) {
        if (error instanceof AudioFileError) throw error;
        // A reader's own failure on a crafted file (a typed array it could
        // not make, say) is a bad file too, never a crash of the page.
        throw new AudioFileError(`${name} cannot be read: ${error?.message ?? error}`);
    }
    return decoded;
}

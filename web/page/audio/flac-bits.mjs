// Reading a FLAC stream bit by bit (most significant bit first), and the
// checksums of its frames. Every read past the end throws, so a cut or
// crafted stream ends the decoding rather than looping.

export class EndOfData extends Error {}

export class BitReader {
    constructor(bytes, pos) {
        this.bytes = bytes;
        this.pos = pos; // the byte being read
        this.bit = 0; // bits of it already read
    }

    // n (0 to 32) bits as an unsigned number.
    read(n) {
        let value = 0;
        const bytes = this.bytes;
        while (n > 0) {
            if (this.pos >= bytes.length) throw new EndOfData();
            const left = 8 - this.bit;
            const take = left < n ? left : n;
            const part = (bytes[this.pos] >> (left - take)) & ((1 << take) - 1);
            value = value * (1 << take) + part;
            n -= take;
            this.bit += take;
            if (this.bit === 8) {
                this.bit = 0;
                ++this.pos;
            }
        }
        return value;
    }

    // n bits as a two's complement number.
    readSigned(n) {
        if (n === 0) return 0;
        const value = this.read(n);
        return value >= 2 ** (n - 1) ? value - 2 ** n : value;
    }

    // The number of 0 bits before the next 1 bit (which is read too).
    readUnary() {
        const bytes = this.bytes;
        let count = 0;
        for (;;) {
            if (this.pos >= bytes.length) throw new EndOfData();
            const byte = (bytes[this.pos] << this.bit) & 0xff;
            if (byte === 0) {
                count += 8 - this.bit;
                this.bit = 0;
                ++this.pos;
                continue;
            }
            const zeros = Math.clz32(byte) - 24;
            count += zeros;
            this.bit += zeros + 1;
            if (this.bit === 8) {
                this.bit = 0;
                ++this.pos;
            }
            return count;
        }
    }

    // count Rice-coded numbers with parameter k into out[start ...]: the
    // residual's inner loop, with the reader's state in local variables.
    readRiceRun(out, start, count, k) {
        const bytes = this.bytes, length = bytes.length, scale = 2 ** k;
        let pos = this.pos, bit = this.bit;
        for (let j = 0; j < count; ++j) {
            let quotient = 0;
            for (;;) {
                if (pos >= length) throw new EndOfData();
                const byte = (bytes[pos] << bit) & 0xff;
                if (byte === 0) {
                    quotient += 8 - bit;
                    bit = 0;
                    ++pos;
                    continue;
                }
                const zeros = Math.clz32(byte) - 24;
                quotient += zeros;
                bit += zeros + 1;
                if (bit === 8) {
                    bit = 0;
                    ++pos;
                }
                break;
            }
            let remainder = 0;
            for (let n = k; n > 0; ) {
                if (pos >= length) throw new EndOfData();
                const left = 8 - bit;
                const take = left < n ? left : n;
                remainder = remainder * (1 << take) + ((bytes[pos] >> (left - take)) & ((1 << take) - 1));
                n -= take;
                bit += take;
                if (bit === 8) {
                    bit = 0;
                    ++pos;
                }
            }
            const u = quotient * scale + remainder;
            // Zigzag: even numbers are the positive values. (u & 1 keeps the
            // parity of any integer below 2^53.)
            out[start + j] = u & 1 ? -(u + 1) / 2 : u / 2;
        }
        this.pos = pos;
        this.bit = bit;
    }

    alignToByte() {
        if (this.bit !== 0) {
            this.bit = 0;
            ++this.pos;
        }
    }
}

const crc8Table = new Uint8Array(256);
const crc16Table = new Uint16Array(256);
for (let i = 0; i < 256; ++i) {
    let c8 = i;
    let c16 = i << 8;
    for (let b = 0; b < 8; ++b) {
        c8 = c8 & 0x80 ? ((c8 << 1) ^ 0x07) & 0xff : (c8 << 1) & 0xff;
        c16 = c16 & 0x8000 ? ((c16 << 1) ^ 0x8005) & 0xffff : (c16 << 1) & 0xffff;
    }
    crc8Table[i] = c8;
    crc16Table[i] = c16;
}

export function crc8(bytes, start, end) {
    let crc = 0;
    for (let i = start; i < end; ++i) crc = crc8Table[crc ^ bytes[i]];
    return crc;
}

export function crc16(bytes, start, end) {
    let crc = 0;
    for (let i = start; i < end; ++i) crc = ((crc << 8) & 0xffff) ^ crc16Table[(crc >> 8) ^ bytes[i]];
    return crc;
}

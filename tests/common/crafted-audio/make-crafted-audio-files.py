#!/usr/bin/env python3
"""Writes crafted-audio-files.json: small WAV, AIFF and FLAC files, each with
what every reader of this project (halvern-render and the browser edition's
decoders) must make of it: the frames, channels, rate and the float32 bits
of every sample it reads, or the words of its refusal. The files are made
here byte by byte (no encoder), so the table is the same on every machine.

    python3 tests/common/crafted-audio/make-crafted-audio-files.py   # rewrites the JSON beside it
"""

import base64
import json
import os
import struct
import sys

FRAMES = 24
RATE = 44100


def f32bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def ints(bits, channels, frames=FRAMES):
    """Signed samples of `bits` bits that reach both ends of the range."""
    lo, hi = -(1 << (bits - 1)), (1 << (bits - 1)) - 1
    out = []
    for i in range(frames):
        frame = []
        for c in range(channels):
            if i == 0:
                v = lo if c == 0 else hi
            else:
                v = ((i * 2654435761 + c * 40503) >> 7) % (hi - lo + 1) + lo
            frame.append(v)
        out.append(frame)
    return out


def expected_ints(samples, valid_bits, container_bits):
    """What a reader gives: the container's value (the sample in its top
    bits) over 2^(container bits - 1)."""
    shift = container_bits - valid_bits
    return [[f32bits(((v << shift) / 2 ** (container_bits - 1))) for v in frame] for frame in samples]


def le_container(v, container_bits):
    return (v & ((1 << container_bits) - 1)).to_bytes(container_bits // 8, 'little')


def be_container(v, container_bits):
    return (v & ((1 << container_bits) - 1)).to_bytes(container_bits // 8, 'big')


def pcm_bytes(samples, valid_bits, container_bits, big_endian=False):
    put = be_container if big_endian else le_container
    shift = container_bits - valid_bits
    return b''.join(put(v << shift, container_bits) for frame in samples for v in frame)


def chunk(kind, body, big_endian=False):
    size = struct.pack('>I' if big_endian else '<I', len(body))
    return kind + size + body + (b'\0' if len(body) & 1 else b'')


def fmt_pcm(channels, bits, block_align=None, tag=1, rate=RATE):
    block_align = block_align if block_align is not None else channels * ((bits + 7) // 8)
    return struct.pack('<HHIIHH', tag, channels, rate, rate * block_align, block_align, bits)


PCM_GUID = bytes([0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71])
FLOAT_GUID = bytes([0x03]) + PCM_GUID[1:]


def fmt_extensible(channels, container, valid, guid=PCM_GUID):
    block_align = channels * container // 8
    return (struct.pack('<HHIIHH', 0xfffe, channels, RATE, RATE * block_align, block_align, container) +
            struct.pack('<HHI', 22, valid, 3 if channels == 2 else 4) + guid)


def riff(chunks, riff_size=None):
    body = b'WAVE' + b''.join(chunks)
    return b'RIFF' + struct.pack('<I', len(body) if riff_size is None else riff_size) + body


def extended80(rate):
    exponent = rate.bit_length() - 1
    mantissa = rate << (63 - exponent)
    return struct.pack('>HQ', 16383 + exponent, mantissa)


def comm(channels, frames, bits, rate=RATE, compression=None):
    body = struct.pack('>HIH', channels, frames, bits) + extended80(rate)
    if compression is not None:
        body += compression + b'\0\0'
    return chunk(b'COMM', body, True)


def ssnd(data):
    return chunk(b'SSND', struct.pack('>II', 0, 0) + data, True)


def form(chunks, kind=b'AIFF'):
    body = kind + b''.join(chunks)
    return b'FORM' + struct.pack('>I', len(body)) + body


# FLAC, written by hand: STREAMINFO, then frames of VERBATIM or FIXED
# subframes (CRC-8 over each frame header, CRC-16 over each frame).
class BitWriter:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        for i in range(n - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int(''.join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def crc8(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = ((crc << 1) ^ 0x07) & 0xff if crc & 0x80 else (crc << 1) & 0xff
    return crc


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x8005) & 0xffff if crc & 0x8000 else (crc << 1) & 0xffff
    return crc


def flac(samples, bits, total=None, fixed_residual=None):
    """`samples` frames of ints; one FLAC frame. `total` overrides the
    STREAMINFO's total samples (0: unknown, as a pipe gets). With
    `fixed_residual`, channel 0 is a FIXED order-1 subframe whose residuals
    are all that value (a prediction that may leave the sample range)."""
    channels = len(samples[0])
    n = len(samples)
    info = BitWriter()
    info.put(n, 16)
    info.put(n, 16)
    info.put(0, 24)
    info.put(0, 24)
    info.put(RATE, 20)
    info.put(channels - 1, 3)
    info.put(bits - 1, 5)
    info.put(n if total is None else total, 36)
    info.put(0, 128)  # no MD5 given
    streaminfo = bytes([0x80, 0, 0, 34]) + info.bytes()

    head = BitWriter()
    head.put(0b11111111111110, 14)
    head.put(0, 1)
    head.put(0, 1)  # fixed block size
    head.put(0b0110, 4)  # 8-bit block size - 1 follows
    head.put(0b1001, 4)  # 44.1 kHz
    head.put(channels - 1, 4)  # independent channels
    head.put({8: 0b001, 12: 0b010, 16: 0b100, 20: 0b101, 24: 0b110}[bits], 3)
    head.put(0, 1)
    head.put(0, 8)  # frame number 0
    head.put(n - 1, 8)
    header = head.bytes()
    frame = BitWriter()
    for b in header + bytes([crc8(header)]):
        frame.put(b, 8)
    for c in range(channels):
        if c == 0 and fixed_residual is not None:
            frame.put(0, 1)
            frame.put(0b001001, 6)  # FIXED, order 1
            frame.put(0, 1)
            frame.put(samples[0][c] & ((1 << bits) - 1), bits)
            frame.put(0, 2)  # Rice, 4-bit parameters
            frame.put(0, 4)  # one partition
            k = 14
            frame.put(k, 4)
            r = fixed_residual
            u = (r << 1) if r >= 0 else ((-r) << 1) - 1
            for _ in range(n - 1):
                frame.put(0, u >> k)
                frame.put(1, 1)
                frame.put(u & ((1 << k) - 1), k)
        else:
            frame.put(0, 1)
            frame.put(0b000001, 6)  # VERBATIM
            frame.put(0, 1)
            for i in range(n):
                frame.put(samples[i][c] & ((1 << bits) - 1), bits)
    body = frame.bytes()
    return b'fLaC' + streaminfo + body + struct.pack('>H', crc16(body))


def id3v2_with_footer(payload_size=20):
    tag = b'ID3' + bytes([4, 0, 0x10]) + bytes([0, 0, 0, payload_size]) + bytes(payload_size)
    return tag + b'3DI' + bytes([4, 0, 0x10]) + bytes([0, 0, 0, payload_size])


def reads(samples, expected, bits_of_file, channels):
    return {'reads': {'channels': channels, 'sampleRate': RATE, 'frames': len(samples),
                      'samples': [list(frame) for frame in expected]}}


def main():
    cases = []

    def add(name, file_name, data, expect, why):
        cases.append({'name': name, 'file': file_name, 'why': why,
                      'bytes': base64.b64encode(data).decode('ascii'), **expect})

    s12 = ints(12, 2)
    add('wav-12-bit-in-16', 'twelve.wav',
        riff([chunk(b'fmt ', fmt_pcm(2, 12, block_align=4)), chunk(b'data', pcm_bytes(s12, 12, 16))]),
        reads(s12, expected_ints(s12, 12, 16), 12, 2),
        '12-bit PCM in 16-bit containers (block align 4): the container\'s value, low bits zero')
    s20 = ints(20, 2)
    add('wav-20-bit-extensible', 'twenty.wav',
        riff([chunk(b'fmt ', fmt_extensible(2, 24, 20)), chunk(b'data', pcm_bytes(s20, 20, 24))]),
        reads(s20, expected_ints(s20, 20, 24), 20, 2),
        'an extensible 24-bit WAV whose valid bits are 20')
    add('wav-20-bit-extensible-bits-20', 'twenty-bits.wav',
        riff([chunk(b'fmt ', fmt_extensible(2, 20, 20)[:12] + struct.pack('<H', 6) +
                     fmt_extensible(2, 20, 20)[14:]), chunk(b'data', pcm_bytes(s20, 20, 24))]),
        reads(s20, expected_ints(s20, 20, 24), 20, 2),
        'an extensible WAV whose bits per sample say 20, in 3-byte containers (block align 6)')
    s24 = ints(24, 2)
    add('wav-24-bit-in-32-extensible', 'wide-container.wav',
        riff([chunk(b'fmt ', fmt_extensible(2, 32, 24)), chunk(b'data', pcm_bytes(s24, 24, 32))]),
        reads(s24, expected_ints(s24, 24, 32), 24, 2), '24 valid bits in 32-bit containers')
    s12m = ints(12, 1)
    add('aiff-12-bit', 'twelve.aiff',
        form([comm(1, FRAMES, 12), ssnd(pcm_bytes(s12m, 12, 16, big_endian=True))]),
        reads(s12m, expected_ints(s12m, 12, 16), 12, 1),
        'a 12-bit AIFF: samples left-justified in 16 bits')
    s20m = ints(20, 1)
    add('aiff-20-bit', 'twenty.aif',
        form([comm(1, FRAMES, 20), ssnd(pcm_bytes(s20m, 20, 24, big_endian=True))]),
        reads(s20m, expected_ints(s20m, 20, 24), 20, 1), 'a 20-bit AIFF in 24-bit containers')

    s16 = ints(16, 2)
    good16 = [chunk(b'fmt ', fmt_pcm(2, 16)), chunk(b'data', pcm_bytes(s16, 16, 16))]
    read16 = reads(s16, expected_ints(s16, 16, 16), 16, 2)
    add('wav-riff-size-too-small', 'small-riff.wav', riff(good16, riff_size=20), read16,
        'a RIFF size of 20 over a whole data chunk: the chunks are walked to the end of the file')
    add('wav-fmt-after-data', 'fmt-last.wav', riff([good16[1], good16[0]]), read16,
        'the fmt chunk after the data chunk')
    add('wav-chunk-cut-short-after-data', 'tag-after.wav',
        riff(good16 + [b'LIST' + struct.pack('<I', 4000) + b'INFO']), read16,
        'a chunk after the samples that runs past the end of the file is left unread')
    add('wav-junk-chunk-past-the-end', 'junk.wav',
        riff([good16[0], b'junk' + struct.pack('<I', 0xfffffff0), good16[1]]),
        {'refused': 'is damaged'}, 'a junk chunk claiming 0xFFFFFFF0 bytes before the data')
    add('wav-extensible-float-guid-16-bit', 'float16.wav',
        riff([chunk(b'fmt ', fmt_extensible(2, 16, 16, FLOAT_GUID)), chunk(b'data', pcm_bytes(s16, 16, 16))]),
        {'refused': 'not supported'}, 'the float sub-format with 16-bit samples')
    add('wav-data-cut-short', 'cut.wav', riff(good16)[:-10],
        {'refused': 'is damaged: its header claims 24 frames, the file holds 21'}, 'the last frames cut off')
    add('wav-block-align-wrong', 'align.wav',
        riff([chunk(b'fmt ', fmt_pcm(2, 16, block_align=6)), good16[1]]),
        {'refused': '6 bytes per frame'}, 'a block align that is not the channels times the container')

    data16 = pcm_bytes(s16, 16, 16)

    def rf64(data_size, after=b''):
        ds64 = struct.pack('<QQQI', 0xffffffffffffffff, data_size, FRAMES, 0)
        return (b'RF64' + struct.pack('<I', 0xffffffff) + b'WAVE' + chunk(b'ds64', ds64) + good16[0] +
                b'data' + struct.pack('<I', 0xffffffff) + data16 + after)
    add('rf64', 'big.wav', rf64(len(data16), chunk(b'LIST', b'INFO')), read16,
        'RF64: the data size in the ds64 chunk, a chunk after the samples')
    add('rf64-data-size-past-the-end', 'huge.wav', rf64(0xfffffffffffffff0, chunk(b'LIST', b'INFO')),
        {'refused': 'is damaged: its header claims'}, 'an RF64 data size of 2^64 - 16 bytes')

    doubles = [[(i - 12) / 13.0 + c * 1e-9 for c in range(2)] for i in range(FRAMES)]
    add('wav-64-bit-float', 'double.wav',
        riff([chunk(b'fmt ', fmt_pcm(2, 64, tag=3)),
              chunk(b'data', b''.join(struct.pack('<d', v) for frame in doubles for v in frame))]),
        reads(doubles, [[f32bits(v) for v in frame] for frame in doubles], 64, 2),
        '64-bit float samples, each rounded to float')

    s16m = ints(16, 1)
    aiff16 = form([comm(1, FRAMES, 16), ssnd(pcm_bytes(s16m, 16, 16, big_endian=True))])
    add('aiff-bytes-named-wav', 'really-aiff.wav', aiff16, reads(s16m, expected_ints(s16m, 16, 16), 16, 1),
        'the bytes decide the format, not the name')
    add('aiff-frames-ffffffff', 'many.aiff',
        form([comm(1, 0xffffffff, 16), ssnd(pcm_bytes(s16m, 16, 16, big_endian=True))]),
        {'refused': 'claims 4294967295 frames, the file holds 24'}, 'a COMM chunk claiming 2^32 - 1 frames')
    add('aiff-frames-more-than-held', 'short.aiff',
        form([comm(1, 44100, 16), ssnd(pcm_bytes(s16m, 16, 16, big_endian=True))]),
        {'refused': 'claims 44100 frames, the file holds 24'}, 'a COMM chunk claiming 44 100 frames over 24')
    add('aiff-bits-0', 'zero-bits.aiff',
        form([comm(1, FRAMES, 0), ssnd(pcm_bytes(s16m, 16, 16, big_endian=True))]),
        {'refused': 'not supported'}, 'samples of 0 bits')
    add('aiff-comm-length-0', 'empty-comm.aiff',
        form([b'COMM' + bytes(4), ssnd(pcm_bytes(s16m, 16, 16, big_endian=True))]),
        {'refused': 'COMM chunk is cut short'}, 'a COMM chunk of length 0')

    f16 = ints(16, 2)
    add('flac-total-samples-0', 'pipe.flac', flac(f16, 16, total=0), reads(f16, expected_ints(f16, 16, 16), 16, 2),
        'a FLAC whose STREAMINFO gives 0 total samples (as written to a pipe): every frame that decodes')
    add('flac-after-id3v2-with-footer', 'tagged.flac', id3v2_with_footer() + flac(f16, 16),
        reads(f16, expected_ints(f16, 16, 16), 16, 2), 'a FLAC after an ID3v2.4 tag with its footer')
    add('flac-total-2-to-the-36-minus-1', 'long.flac', flac(f16, 16, total=(1 << 36) - 1),
        {'refused': 'claims 68719476735 frames'}, 'a STREAMINFO claiming 2^36 - 1 frames over 24')
    for bits in (12, 20):
        fb = ints(bits, 2)
        add(f'flac-{bits}-bit', f'f{bits}.flac', flac(fb, bits), reads(fb, expected_ints(fb, bits, bits), bits, 2),
            f'a {bits}-bit FLAC: s / 2^{bits - 1}')
    stereo_as_mono = bytearray(flac(f16, 16))
    stereo_as_mono[8 + 12] &= ~0x0e  # STREAMINFO channels - 1: 0
    add('flac-frames-not-the-headers-channels', 'mono-header.flac', bytes(stereo_as_mono), {'refused': 'is damaged'},
        'a STREAMINFO of one channel over frames of two')
    add('flac-total-samples-0-frame-cut-short', 'pipe-cut.flac', flac(f16, 16, total=0)[:70], {'refused': 'is damaged'},
        'a FLAC of no given length cut inside its only frame')
    ramp = [[32000] for _ in range(FRAMES)]
    add('flac-prediction-out-of-range', 'overflow.flac', flac(ramp, 16, fixed_residual=1000),
        {'refused': 'is damaged'}, 'a FIXED subframe whose prediction leaves the 16-bit range')

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'crafted-audio-files.json')
    text = json.dumps({'about': __doc__.split('\n\n')[0].replace('\n', ' '), 'cases': cases}, indent=1) + '\n'
    with open(out + '.tmp', 'w') as f:
        f.write(text)
    os.replace(out + '.tmp', out)
    print(f'{len(cases)} cases written to {out}', file=sys.stderr)


if __name__ == '__main__':
    main()

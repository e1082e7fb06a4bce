#!/usr/bin/python3
"""A host's 32-bit float render of a file against halvern-render's with the
same settings: the same length, the same samples bit for bit, and an output
that differs from the input (or equals it, with --equals-input).

    compare-float-wavs.py INPUT HOSTED RENDER NAME HOST [--equals-input]

Prints the largest differences; exits with a FAIL line naming the case.
"""
import struct
import sys


def samples(path):
    """The float samples of a 32-bit float WAV file."""
    try:
        data = open(path, "rb").read()
    except OSError as e:
        sys.exit(f"FAIL: no rendered file: {e}")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif chunk == b"data":
            if fmt is None or fmt[0] not in (3, 0xFFFE) or fmt[5] != 32:
                sys.exit(f"FAIL: {path} is not 32-bit float (format {fmt}): the host's output settings were not taken")
            return struct.unpack("<%df" % (size // 4), data[pos + 8:pos + 8 + size])
        pos += 8 + size + (size & 1)
    sys.exit(f"FAIL: {path} has no data")


def main(args):
    equals_input = "--equals-input" in args
    args = [a for a in args if a != "--equals-input"]
    if len(args) != 5:
        sys.exit(__doc__.strip().splitlines()[4].strip())
    source, hosted, render = samples(args[0]), samples(args[1]), samples(args[2])
    name, host = args[3], args[4]
    worst = max((abs(a - b) for a, b in zip(hosted, render)), default=0.0)
    moved = max((abs(a - b) for a, b in zip(hosted, source)), default=0.0)
    print(f"{name}: {len(hosted) // 2} frames (rendered {len(render) // 2}), largest difference from "
          f"halvern-render {worst:.3g}, from the input {moved:.3g}")
    if len(hosted) != len(render):
        sys.exit(f"FAIL: {name}: {host} gave {len(hosted) // 2} frames, halvern-render {len(render) // 2}")
    if worst != 0:
        sys.exit(f"FAIL: {name}: {host}'s output differs from halvern-render's with the same settings "
                 "(a setting did not reach the plug-in?)")
    if equals_input != (moved == 0):
        sys.exit(f"FAIL: {name}: the output should {'equal' if equals_input else 'differ from'} the input")


if __name__ == "__main__":
    main(sys.argv[1:])

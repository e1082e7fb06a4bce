#!/usr/bin/env python3
"""Writes the seed inputs of the state fuzzer: valid saved states and the
kinds of bad input a restore must ignore."""

import pathlib
import struct
import sys

DECL = '<?xml version="1.0" encoding="UTF-8"?> '
IDS = ["BOOST_ID", "DRIVE_ID", "FREQUENCY_ID", "INPUT_ID", "LINK_ID", "OUTPUT_ID",
       "POSITION_ACTIVE_ID", "POSITION_ID", "SOLO_ID", "STYLE_ID", "TONE_ID"]
DEFAULTS = ["0.0", "50.0", "170.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1.0", "50.0"]


def frame(text, length=None):
    raw = text.encode("utf-8")
    n = len(raw) if length is None else length
    return b"VC2!" + struct.pack("<i", n) + raw + b"\0"


def state(values, tag="Hushdeep_1", root_attributes=""):
    children = "".join(f'<PARAM id="{i}" value="{v}"/>' for i, v in zip(IDS, values))
    return f"{DECL}<{tag}{root_attributes}>{children}</{tag}>"


def main(folder):
    out = pathlib.Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    good = state(DEFAULTS)
    changed = ["100.0", "12.0", "95.0", "-4.5", "1.0", "3.2", "1.0", "-17.0", "0.0", "3.0", "0.0"]
    seeds = {
        "defaults": frame(good),
        "changed": frame(state(changed, root_attributes=' scale_fac_id="1.75"')),
        "capitals": frame(state(changed, tag="HUSHDEEP_1")),
        "no-declaration": frame('<Hushdeep_1><PARAM id="TONE_ID" value="33"/></Hushdeep_1>'),
        "missing-style": frame(good.replace('<PARAM id="STYLE_ID" value="1.0"/>', "")),
        "no-value": frame(good.replace('<PARAM id="DRIVE_ID" value="50.0"/>', '<PARAM id="DRIVE_ID"/>')),
        "out-of-range": frame(state(["1e9", "-5", "5000", "-3.14159", "2", "48.05", "0.5", "77", "-1", "9", "nan"])),
        "unknown": frame(state(DEFAULTS, root_attributes=' colour="red"').replace(
            "</Hushdeep_1>", '<EXTRA a="b"/><PARAM id="NOPE" value="1"/></Hushdeep_1>')),
        "scale-huge": frame(state(DEFAULTS, root_attributes=' scale_fac_id="1e9"')),
        "length-too-large": frame(good, length=1 << 20),
        "length-zero": frame(good, length=0),
        "length-negative": frame(good, length=-9),
        "eight-bytes": b"VC2!\x05\0\0\0",
        "wrong-magic": b"VC2?" + frame(good)[4:],
        "truncated": frame(good[: good.index('<PARAM id="TONE_ID"') + 12]),
        "not-xml": frame("this is not xml"),
        "other-tag": frame(good.replace("Hushdeep_1", "Hushdeep_2")),
        "entities": frame('<Hushdeep_1 x="&lt;&amp;&#65;&#x1F600;"><PARAM id="LINK_ID" value="1"/></Hushdeep_1>'),
    }
    for name, data in seeds.items():
        (out / f"{name}.bin").write_bytes(data)
    print(f"wrote {len(seeds)} seeds to {out}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/fuzz/seeds")

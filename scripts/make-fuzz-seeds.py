#!/usr/bin/env python3
"""Writes the seed inputs of the state fuzzer: valid saved states and the
kinds of bad input a restore must ignore.

  scripts/make-fuzz-seeds.py [FOLDER] [--parameters LIST.json]

FOLDER defaults to tests/fuzz/seeds, the parameter list to
tools/parameters.json. tests/fuzz/FuzzSeedsTest.py fails while the committed
seeds differ from what this writes."""

import argparse
import json
import pathlib
import struct
import sys

DECL = '<?xml version="1.0" encoding="UTF-8"?> '
# The parameters, from the table the plug-in registers (written to
# tools/parameters.json), in the order the saved state lists them: sorted by ID.
ROOT = pathlib.Path(__file__).resolve().parent.parent
IDS, DEFAULTS, TAG = [], {}, None


def load_table(path):
    global TAG
    table = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
    IDS[:] = sorted(p["id"] for p in table["parameters"])
    DEFAULTS.clear()
    DEFAULTS.update({p["id"]: repr(float(p["default"])) for p in table["parameters"]})
    TAG = table["stateTreeType"]


def every_parameter(values, what):
    """VALUES, once it has a text for each parameter of the table."""
    missing = [i for i in IDS if i not in values]
    if missing:
        sys.exit(f"make-fuzz-seeds: a parameter was added: give {', '.join(missing)} a value in {what} "
                 "(scripts/make-fuzz-seeds.py)")
    return values


def frame(text, length=None):
    raw = text.encode("utf-8")
    n = len(raw) if length is None else length
    return b"VC2!" + struct.pack("<i", n) + raw + b"\0"


def state(values, tag=None, root_attributes=""):
    """A saved state holding VALUES, a text per ID; IDs without one are left out."""
    tag = tag or TAG
    children = "".join(f'<PARAM id="{i}" value="{values[i]}"/>' for i in IDS if i in values)
    return f"{DECL}<{tag}{root_attributes}>{children}</{tag}>"


def nested(text, levels):
    """TEXT with LEVELS elements nested inside its TONE_ID child."""
    inner = "<a>" * levels + "</a>" * levels
    return text.replace('<PARAM id="TONE_ID" value="50.0"/>', f'<PARAM id="TONE_ID" value="50.0">{inner}</PARAM>')


def main(folder):
    out = pathlib.Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    good = state(DEFAULTS)
    changed = every_parameter({"BOOST_ID": "100.0", "DRIVE_ID": "12.0", "FREQUENCY_ID": "95.0", "INPUT_ID": "-4.5", "LINK_ID": "1.0",
               "OUTPUT_ID": "3.2", "POSITION_ACTIVE_ID": "1.0", "POSITION_ID": "-17.0", "SOLO_ID": "0.0",
               "STYLE_ID": "3.0", "TONE_ID": "0.0"}, "changed")
    out_of_range = every_parameter({"BOOST_ID": "1e9", "DRIVE_ID": "-5", "FREQUENCY_ID": "5000", "INPUT_ID": "-3.14159",
                    "LINK_ID": "2", "OUTPUT_ID": "48.05", "POSITION_ACTIVE_ID": "0.5", "POSITION_ID": "77",
                    "SOLO_ID": "-1", "STYLE_ID": "9", "TONE_ID": "nan"}, "out_of_range")
    seeds = {
        "defaults": frame(good),
        "changed": frame(state(changed, root_attributes=' scale_fac_id="1.75"')),
        "capitals": frame(state(changed, tag="HUSHDEEP_1")),
        "no-declaration": frame('<Hushdeep_1><PARAM id="TONE_ID" value="33"/></Hushdeep_1>'),
        "missing-style": frame(good.replace('<PARAM id="STYLE_ID" value="1.0"/>', "")),
        "no-value": frame(good.replace('<PARAM id="DRIVE_ID" value="50.0"/>', '<PARAM id="DRIVE_ID"/>')),
        "out-of-range": frame(state(out_of_range)),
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
        "duplicate-param": frame(good.replace('<PARAM id="TONE_ID" value="50.0"/>',
                                              '<PARAM id="TONE_ID" value="20"/><PARAM id="TONE_ID" value="70"/>')),
        "three-levels": frame(good.replace('<PARAM id="TONE_ID" value="50.0"/>',
                                           '<PARAM id="TONE_ID" value="50.0"><a/></PARAM>')),
        # JUCE's parser recurses once per level: 40 000 levels (about 280 kB)
        # overflowed the stack. The fuzzer reads only the first -max_len bytes
        # of a seed, so a shorter, unclosed nesting comes along.
        "regression-deep-nesting": frame(nested(good, 40000)),
        "deep-nesting-cut": frame(nested(good, 40000)[:4000]),
        "entities": frame('<Hushdeep_1 x="&lt;&amp;&#65;&#x1F600;"><PARAM id="LINK_ID" value="1"/></Hushdeep_1>'),
    }
    for name, data in seeds.items():
        (out / f"{name}.bin").write_bytes(data)
    print(f"wrote {len(seeds)} seeds to {out}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", nargs="?", default=str(ROOT / "tests" / "fuzz" / "seeds"))
    parser.add_argument("--parameters", default=str(ROOT / "tools" / "parameters.json"))
    args = parser.parse_args()
    load_table(args.parameters)
    main(args.folder)

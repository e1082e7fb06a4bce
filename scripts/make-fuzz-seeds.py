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


ALPHABET = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def base64(data):
    """The framework's base64 form of DATA: its size, a point, six bits a character."""
    bits = len(data) * 8
    chars = []
    for at in range(0, bits, 6):
        v = 0
        for k in range(6):
            if at + k < bits and (data[(at + k) // 8] >> ((at + k) % 8)) & 1:
                v |= 1 << k
        chars.append(ALPHABET[v])
    return f"{len(data)}." + "".join(chars)


def compressed(n):
    """OutputStream::writeCompressedInt."""
    magnitude = abs(n).to_bytes(4, "little").rstrip(b"\0")
    return bytes([len(magnitude) | (0x80 if n < 0 else 0)]) + magnitude


BYPASS_TREE = b"JUCEPrivateData\0" + compressed(1) + b"Bypass\0" + compressed(1) + b"\x03" + compressed(0)


def component(blob, private=BYPASS_TREE, size_field=None):
    """A VST3 component state: the blob, then the framework's trailer around PRIVATE."""
    size = len(private) if size_field is None else size_field
    return blob + bytes(8) + private + struct.pack("<Q", size) + b"JUCEPrivateData"


def deep_tree(levels):
    return b"a\0\0\x01\x01" * levels + b"a\0\0\0"


def vstpreset(chunk):
    """A .vstpreset file holding CHUNK as its component state."""
    header = b"VST3" + struct.pack("<i", 1) + b"ABCDEF019182FAEB547137724876396E" + struct.pack("<q", 48 + len(chunk))
    return header + chunk + b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", 48, len(chunk))


def settings(values):
    """The standalone app's settings file with these VALUE texts."""
    children = "".join(f'  <VALUE name="{name}" val="{text}"/>\n' for name, text in values.items())
    return f'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n{children}</PROPERTIES>\n'.encode()


def host_layer(component_text, controller=""):
    """halvern-render's .halvern file around a component state's text."""
    extra = f"<IEditController>{controller}</IEditController>" if controller else ""
    return frame(f"<VST3PluginState><IComponent>{component_text}</IComponent>{extra}</VST3PluginState>")


def attributes(text, n):
    """TEXT with N more attributes on its TONE_ID child."""
    more = "".join(f' a{i}="1"' for i in range(n))
    return text.replace('<PARAM id="TONE_ID"', f'<PARAM{more} id="TONE_ID"')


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
        "attributes-1000": frame(attributes(good, 1000)),
        "attributes-5000": frame(attributes(good, 5000)),
        "children-5000": frame(good.replace("</Hushdeep_1>", "<X/>" * 5000 + "</Hushdeep_1>")),
        "surrogate-reference": frame(good.replace('value="50.0"', 'value="&#xD800;"')),
        "byte-order-mark": frame("\ufeff" + good),
        "value-not-a-number": frame(good.replace('"DRIVE_ID" value="50.0"', '"DRIVE_ID" value="0x100"')),
    }
    # Whole states as each way in takes them: the first byte names the way
    # (see tests/fuzz/StateFuzz.cpp), each with the crafted cases of its
    # frames.
    blob = frame(good)
    seeds.update({
        "vst3-state": b"C" + component(blob),
        "vst3-without-trailer": b"C" + blob,
        "vst3-trailer-size-int64-max": b"C" + component(blob, size_field=(1 << 63) - 1),
        "vst3-trailer-size-past-the-state": b"C" + component(blob, size_field=len(BYPASS_TREE) + 1),
        "vst3-trailer-nested-10000": b"C" + component(blob, deep_tree(10000)),
        "vst3-trailer-properties-0x7fffffff": b"C" + component(
            blob, b"JUCEPrivateData\0" + compressed(0x7FFFFFFF) + b"Bypass\0" + compressed(1) + b"\x03"),
        "vst3-attributes-1000": b"C" + component(frame(attributes(good, 1000))),
        "vstpreset": b"P" + vstpreset(component(blob)),
        "vstpreset-trailer-nested-10000": b"P" + vstpreset(component(blob, deep_tree(10000))),
        "lv2-state-string": b"L" + base64(blob).encode() + b"\0",
        "lv2-size-negative": b"L-1.ABCDEFGH\0",
        "lv2-size-most-negative": b"L-2147483648.ABCDEFGH\0",
        "lv2-size-4000000000": b"L4000000000.ABCDEFGH\0",
        "lv2-size-20-digits": b"L12345678901234567890.ABCDEFGH\0",
        "lv2-attributes-1000": b"L" + base64(frame(attributes(good, 1000))).encode(),
        "settings": b"S" + settings({"filterState": base64(blob), "shouldMuteInput": "1"}),
        "settings-filter-state-negative": b"S" + settings({"filterState": "-1.ABCDEFGH"}),
        "settings-audio-setup": b"S" + settings({"audioSetup": "&lt;DEVICESETUP deviceType=&quot;ALSA&quot;/&gt;"}),
        "settings-attributes-1000": b"S" + settings({"x": "1"}).replace(b'val="1"', "".join(
            f' a{i}="1"' for i in range(1000)).encode() + b' val="1"'),
        "halvern": b"H" + host_layer(base64(component(blob))),
        "halvern-size-negative": b"H" + host_layer("-1.ABCDEFGH"),
        "halvern-size-2147483647": b"H" + host_layer("2147483647.ABCDEFGH"),
        "halvern-size-20-digits": b"H" + host_layer("12345678901234567890.ABCDEFGH"),
        "halvern-controller-size-negative": b"H" + host_layer(base64(component(blob)), "-1.ABCD"),
    })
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

#!/usr/bin/env python3
"""Builds Halvern's factory presets from resources/presets/factory-presets.json.

Writes into OUT:
  vst3/NAME.vstpreset   one VST3 preset file per preset
  lv2/presets.ttl       the presets as LV2 pset:Preset resources with their state
  lv2/manifest.ttl      the lines the LV2 bundle's manifest gains for them
  FactoryPresetData.cpp the table halvern-render and the tests compile in

The states are the bytes Halvern itself writes: the processor's blob (magic
"VC2!", the XML length, single-line XML of the parameter tree, a zero byte);
for VST3 followed by JUCE's VST3 wrapper's private-data trailer (bypass off),
for LV2 in JUCE's base64 form under the wrapper's state property. The host
tests check every byte against what the built bundle writes.

Every file is written to a temporary name and renamed when complete; a file
whose content is unchanged is left alone, so the build does not redo what
depends on it.
"""

import argparse
import json
import os
import re
import struct
import sys

# The shared helpers in tools/common, imported without leaving a bytecode
# cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "common"))
from atomic_write import write_if_changed  # noqa: E402 (tools/common, beside this script's folder)

# The plug-in's parameter table as engine/ParameterTable.h gives it
# (tools/parameters.json is written from there): ID, start, end, interval, in
# registration order; filled by load_parameters.
PARAMETERS = []
STATE_TREE_TYPE = None
# Presets use exact halves of a dB for the gains (the plug-in steps them by
# 0.1 dB), so their values print the same everywhere.
PRESET_STEPS = {"INPUT_ID": 0.5, "OUTPUT_ID": 0.5}
SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
DEFAULT_PARAMETER_LIST = os.path.join(SOURCE_ROOT, "tools", "parameters.json")
REFRESH_COMMAND = ("HALVERN_WRITE_PARAMETER_LIST=1 build/tests/halvern_unit_tests "
                   "--gtest_filter=ParameterTable.JsonCopyIsCurrent")
JUCE_PRIVATE_DATA = b"JUCEPrivateData"
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


class PresetError(Exception):
    pass


def load_parameters(path):
    global STATE_TREE_TYPE
    try:
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        PARAMETERS[:] = [(p["id"], float(p["start"]), float(p["end"]), PRESET_STEPS.get(p["id"], float(p["step"])))
                         for p in table["parameters"]]
        STATE_TREE_TYPE = table["stateTreeType"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise PresetError(f"{path}: not the parameter list ({e!r})")


def stale_list_error(parameter_list, unknown):
    """The error for IDs the parameter list lacks but the plug-in's sources
    have: a row of engine/ParameterTable.h missing from a stale list, or an ID
    of engine/ParameterIds.h without a row in the table. None when the IDs are
    not the plug-in's at all."""
    try:
        with open(os.path.join(SOURCE_ROOT, "engine", "ParameterIds.h"), encoding="utf-8") as f:
            constants = dict((v, k) for k, v in re.findall(r'(\w+)\s*=\s*"([^"]+)"', f.read()))
        with open(os.path.join(SOURCE_ROOT, "engine", "ParameterTable.h"), encoding="utf-8") as f:
            table = f.read()
    except OSError:
        return None
    known = [pid for pid in unknown if pid in constants]
    without_row = [pid for pid in known if not re.search(r"\{\s*Id::" + constants[pid] + r"\s*,", table)]
    if without_row:
        return (f"{', '.join(without_row)} in engine/ParameterIds.h but with no row in engine/ParameterTable.h: "
                "add the row (docs/DEVELOPING.md, How to add a parameter)")
    if not known:
        return None
    relative = os.path.relpath(os.path.abspath(parameter_list), SOURCE_ROOT)
    shown = parameter_list if relative.startswith(os.pardir) else relative
    return (f"{shown} is stale: it lacks {', '.join(known)}, which engine/ParameterTable.h has; "
            f"rewrite it from the table with {REFRESH_COMMAND}")


def load_presets(path, parameter_list=DEFAULT_PARAMETER_LIST):
    try:
        with open(path, encoding="utf-8") as f:
            source = json.load(f)
    except (OSError, ValueError) as e:
        raise PresetError(f"{path}: {e}")

    presets = source.get("presets")
    if not isinstance(presets, list) or not 1 <= len(presets) <= 64:
        raise PresetError(f"{path}: \"presets\" must be a list of 1 to 64 presets")

    known = {p[0]: p for p in PARAMETERS}
    names, states = set(), {}
    checked = []
    for index, preset in enumerate(presets):
        where = f"{path}: preset {index + 1}"
        name, purpose, values = preset.get("name"), preset.get("purpose"), preset.get("values")
        if not isinstance(name, str) or not re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9 ]{0,38}[A-Za-z0-9]", name):
            raise PresetError(f"{where}: the name must be 2 to 40 letters, digits and single spaces")
        if "  " in name:
            raise PresetError(f"{where}: \"{name}\" has a double space")
        if name.lower() in names:
            raise PresetError(f"{where}: the name \"{name}\" is used twice (names compare ignoring case)")
        names.add(name.lower())
        if not isinstance(purpose, str) or not purpose.strip() or "\n" in purpose or '"' in purpose:
            raise PresetError(f"{where} ({name}): the purpose must be one line without double quotes")
        if not isinstance(values, dict):
            raise PresetError(f"{where} ({name}): \"values\" must map parameter IDs to plain values")
        unknown = sorted(set(values) - set(known))
        if unknown:
            stale = stale_list_error(parameter_list, unknown)
            if stale:
                raise PresetError(stale)
            raise PresetError(f"{where} ({name}): unknown parameter IDs {', '.join(unknown)} "
                              f"(the plug-in's are {', '.join(known)})")
        missing = [p[0] for p in PARAMETERS if p[0] not in values]
        if missing:
            raise PresetError(f"{where} ({name}): missing values for {', '.join(missing)}")

        plain = {}
        for pid, start, end, step in PARAMETERS:
            v = values[pid]
            if isinstance(v, bool) or not isinstance(v, (int, float)):
                raise PresetError(f"{where} ({name}): {pid} must be a number, not {v!r}")
            v = float(v)
            if not start <= v <= end:
                raise PresetError(f"{where} ({name}): {pid} {v:g} is outside {start:g} .. {end:g}")
            steps = (v - start) / step
            if steps != round(steps):
                raise PresetError(f"{where} ({name}): {pid} {v:g} is not a multiple of {step:g} from {start:g}")
            plain[pid] = v + 0.0  # never -0.0
        key = tuple(plain[p[0]] for p in PARAMETERS)
        if key in states:
            raise PresetError(f"{where} ({name}): the same values as \"{states[key]}\"")
        states[key] = name
        checked.append({"name": name, "purpose": purpose.strip(), "values": plain})
    return checked


def value_text(v):
    # JUCE writes a double that holds a whole number or a half as Python's
    # shortest form does ("170.0", "-4.5"); presets only hold such values.
    return repr(float(v))


def processor_state(values):
    params = "".join(
        f'<PARAM id="{pid}" value="{value_text(values[pid])}"/>' for pid in sorted(values, key=lambda s: s.encode())
    )
    xml = f'<?xml version="1.0" encoding="UTF-8"?> <{STATE_TREE_TYPE}>{params}</{STATE_TREE_TYPE}>'.encode()
    return b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\x00"


def compressed_int(n):
    # JUCE's OutputStream::writeCompressedInt for a small non-negative value.
    data = n.to_bytes(4, "little").rstrip(b"\x00")
    return bytes([len(data)]) + data


def vst3_component_state(values):
    # JUCE's VST3 wrapper appends its private data to the processor's blob:
    # 8 zero bytes, a ValueTree "JUCEPrivateData" holding Bypass = false,
    # the tree's size as a 64-bit integer and the identifier again.
    tree = (
        JUCE_PRIVATE_DATA + b"\x00" + compressed_int(1) + b"Bypass\x00" + compressed_int(1) + b"\x03" + compressed_int(0)
    )
    return processor_state(values) + struct.pack("<q", 0) + tree + struct.pack("<q", len(tree)) + JUCE_PRIVATE_DATA


def vstpreset(class_id, component_state):
    # Header ('VST3', version 1, class ID, offset of the chunk list), the
    # component state as the one data chunk, then the chunk list.
    header_size = 4 + 4 + 32 + 8
    list_offset = header_size + len(component_state)
    header = b"VST3" + struct.pack("<i", 1) + class_id.encode("ascii") + struct.pack("<q", list_offset)
    chunk_list = b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", header_size, len(component_state))
    return header + component_state + chunk_list


def juce_base64(data):
    bits = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(JUCE_BASE64[(bits >> (6 * i)) & 63] for i in range(count))


def slug(name):
    return re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")


def lv2_files(presets, plugin_uri):
    state_property = f"{plugin_uri}:StateString"
    manifest = ["", "# Factory presets."]
    body = [
        "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .",
        "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .",
        "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .",
        "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .",
        "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .",
        "@prefix state: <http://lv2plug.in/ns/ext/state#> .",
        "",
        "# The plug-in's whole state, as its LV2 state interface stores and",
        "# restores it: the saved blob in JUCE's base64 form.",
        f"<{state_property}>",
        "\ta rdf:Property ;",
        '\trdfs:label "Halvern state" ;',
        "\trdfs:range atom:String .",
    ]
    for p in presets:
        uri = f"{plugin_uri}:preset:{slug(p['name'])}"
        manifest += [
            f"<{uri}>",
            "\ta pset:Preset ;",
            f"\tlv2:appliesTo <{plugin_uri}> ;",
            "\trdfs:seeAlso <presets.ttl> .",
            "",
        ]
        body += [
            "",
            f"<{uri}>",
            "\ta pset:Preset ;",
            f"\tlv2:appliesTo <{plugin_uri}> ;",
            f'\trdfs:label "{p["name"]}" ;',
            f'\trdfs:comment "{p["purpose"]}" ;',
            # The same values as the ports' (the bundle's control ports,
            # symbols the parameter IDs), for hosts that apply presets
            # through the ports.
            "\tlv2:port " + " , ".join(
                f'[ lv2:symbol "{pid}" ; pset:value {value_text(p["values"][pid])} ]' for pid, *_ in PARAMETERS) + " ;",
            f'\tstate:state [ <{state_property}> "{juce_base64(processor_state(p["values"]))}" ] .',
        ]
    return "\n".join(manifest) + "\n", "\n".join(body) + "\n"


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cpp_table(presets, class_id):
    lines = [
        "// Generated by tools/presets/make-presets.py from resources/presets/factory-presets.json.",
        "",
        '#include "FactoryPresets.h"',
        "",
        "namespace FactoryPresets",
        "{",
        "namespace",
        "{",
    ]
    for i, p in enumerate(presets):
        data = vstpreset(class_id, vst3_component_state(p["values"]))
        lines.append(f"const unsigned char file{i}[] = {{")
        for j in range(0, len(data), 20):
            lines.append("    " + ", ".join(str(b) for b in data[j : j + 20]) + ",")
        lines.append("};")
    lines += ["} // namespace", "", "const std::vector<Preset>& all()", "{", "    static const std::vector<Preset> presets {"]
    for i, p in enumerate(presets):
        values = ", ".join(f'{{ "{pid}", {p["values"][pid]!r} }}' for pid, *_ in PARAMETERS)
        lines.append(
            f"        {{ {cpp_string(p['name'])}, {cpp_string(p['purpose'])}, "
            f"{{ file{i}, file{i} + sizeof (file{i}) }}, {{ {values} }} }},"
        )
    lines += ["    };", "    return presets;", "}", "", "const char* classId()", "{", f'    return "{class_id}";', "}", "} // namespace FactoryPresets", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", required=True, help="factory-presets.json")
    parser.add_argument("--out", required=True, help="folder for the generated files")
    parser.add_argument("--manufacturer-code", required=True, help="the plug-in's four-letter manufacturer code")
    parser.add_argument("--plugin-code", required=True, help="the plug-in's four-letter plug-in code")
    parser.add_argument("--plugin-uri", required=True, help="the LV2 URI of the plug-in")
    parser.add_argument("--parameters", default=DEFAULT_PARAMETER_LIST,
                        help="the plug-in's parameter list (default: tools/parameters.json; the build passes "
                             "the one it writes from the parameter table)")
    args = parser.parse_args()

    codes = args.manufacturer_code + args.plugin_code
    if len(codes) != 8 or not codes.isascii():
        sys.exit("make-presets: the manufacturer and plug-in codes are four ASCII characters each")
    # JUCE's VST3 wrapper: the audio component's class ID.
    class_id = "ABCDEF019182FAEB" + codes.encode("ascii").hex().upper()

    try:
        load_parameters(args.parameters)
        presets = load_presets(args.source, args.parameters)
    except PresetError as e:
        sys.exit(f"make-presets: {e}")

    out = args.out
    wanted = set()
    for p in presets:
        name = p["name"] + ".vstpreset"
        wanted.add(name)
        write_if_changed(os.path.join(out, "vst3", name), vstpreset(class_id, vst3_component_state(p["values"])))
    # Presets that left the source leave the build too.
    for stale in set(os.listdir(os.path.join(out, "vst3"))) - wanted:
        if stale.endswith(".vstpreset"):
            os.unlink(os.path.join(out, "vst3", stale))

    manifest, body = lv2_files(presets, args.plugin_uri)
    write_if_changed(os.path.join(out, "lv2", "manifest.ttl"), manifest)
    write_if_changed(os.path.join(out, "lv2", "presets.ttl"), body)
    write_if_changed(os.path.join(out, "FactoryPresetData.cpp"), cpp_table(presets, class_id))


if __name__ == "__main__":
    main()

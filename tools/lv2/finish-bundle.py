#!/usr/bin/env python3
"""Finishes the LV2 bundle after JUCE's Turtle generator has written it.

  finish-bundle.py BUNDLE PRESETS_DIR PLUGIN_URI PARAMETER_LIST FIRST_CONTROL_PORT

JUCE 7.0.5 writes Turtle that LV2's validator rejects, and publishes the
plug-in's single unnamed program as a preset with an empty label. This step
mends exactly those lines and nothing else, so hosts see the same plug-in:

  manifest.ttl  the unnamed program preset gives way to the factory presets
                (PRESETS_DIR/manifest.ttl, with their data in presets.ttl)
  dsp.ttl       the plug-in is a lv2:DistortionPlugin: it makes its
                harmonics by distorting the bass band (a slew with memory, so
                not a lv2:WaveshaperPlugin), and hosts file it by that class.
                It is also a doap:Project (doap:maintainer and doap:release
                apply to projects), listed last; without the LV2 class, lilv
                files it by doap's class ("Prijekt" in Ardour). The
                maintainer's empty homepage and mailbox IRIs (the Turtle
                file's own address) go.
                A switch and a stepped parameter say so the way an LV2
                parameter can: a switch by its type atom:Bool (what
                lv2:toggled is for a port), a stepped one by atom:Int (what
                lv2:integer is), each with its scale points and their texts;
                JUCE's lv2:portProperty lines go (LV2 allows port properties
                only on ports), and the scale points carry the plain values of
                the range (JUCE writes the normalised ones, outside the range
                for Style). The plug-in reads a value of any of these types.
                The parameters are control input ports, one per row of the
                parameter list (PARAMETER_LIST, in its order, from index
                FIRST_CONTROL_PORT on, the symbol the parameter's ID), which
                tools/lv2/Lv2ControlPorts.cpp turns into the framework's
                parameter changes; the patch:writable and patch:readable
                lists go, so that no host shows a parameter twice (the
                lv2:Parameter blocks stay: the plug-in still takes patch:Set
                of them). The event ports are lv2:connectionOptional (the
                entry layer connects its own when a host leaves them), so
                that hosts of control and audio ports alone (lv2apply) load it.
  ui.ttl        ui:noUserResize is a feature, not extension data, and the UI
                never said it needs it; opts:interface is extension data (it
                is listed there), not a feature

Each mend must find its text exactly as JUCE writes it, or find it already
made; anything else stops the build, since a different JUCE needs a look.
Files are replaced whole, through a synced temporary file (tools/common/atomic_write.py).
"""

import json
import os
import re
import sys

# The shared helpers in tools/common, imported without leaving a bytecode
# cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "common"))
from atomic_write import copy_atomically, write_atomically  # noqa: E402 (tools/common)


class Unexpected(Exception):
    pass


def replace_once(text, old, new, what):
    if new and new in text and old not in text:
        return text
    count = text.count(old)
    if count != 1:
        raise Unexpected(f"{what}: expected once, found {count} times: {old!r}")
    return text.replace(old, new)


def finish_manifest(text, plugin_uri, presets_manifest):
    marker = "\n# Factory presets."
    text = text.split(marker)[0].rstrip("\n") + "\n"
    program_preset = re.compile(
        r"<" + re.escape(plugin_uri) + r":preset\d+>\n"
        r"\ta pset:Preset ;\n"
        r"\tlv2:appliesTo <" + re.escape(plugin_uri) + r"> ;\n"
        r'\trdfs:label "[^"\n]*" ;\n'
        r"\tstate:state \[ <" + re.escape(plugin_uri) + r':Program> "\d+"\^\^xsd:int ; \] \.\n\n?'
    )
    text, removed = program_preset.subn("", text)
    if removed > 1:
        raise Unexpected(f"manifest.ttl: {removed} program presets; the plug-in has one program")
    if ":Program>" in text:
        raise Unexpected("manifest.ttl: a program preset in an unexpected form is left")
    return text.rstrip("\n") + "\n" + presets_manifest


# One parameter's block as JUCE writes it for a discrete parameter: range,
# port properties, then its scale points.
DISCRETE_PARAMETER = re.compile(
    r"(?P<head>plug:(?P<id>\w+)\n\ta lv2:Parameter ;\n(?:\t[^\n]*\n)*?"
    r"\tlv2:minimum (?P<min>[-0-9.e]+) ;\n\tlv2:maximum (?P<max>[-0-9.e]+))(?:\t ;| ;)\n"
    r"(?:\tlv2:portProperty (?P<props>lv2:enumeration(?: , lv2:toggled)?) ;\n)?"
    r"(?P<points>\tlv2:scalePoint (?:\[\n\t\trdfs:label \"[^\"\n]*\" ;\n\t\trdf:value [-0-9.e]+ ;\n\t\](?:, | \.\n))+)"
)
SCALE_POINT_VALUE = re.compile(r"(\t\trdf:value )([-0-9.e]+)( ;)")


def plain_number(value):
    return str(int(value)) if value == int(value) else repr(value)


def finish_discrete_parameter(match):
    low, high = float(match["min"]), float(match["max"])
    points = match["points"]
    toggle = "lv2:toggled" in (match["props"] or "") or "rdfs:range atom:Bool ;" in match["head"]
    if not toggle and "rdfs:range atom:Int ;" not in match["head"]:
        # JUCE's values are normalised: the plain ones are whole steps.
        def plain(point):
            value = low + float(point[2]) * (high - low)
            if abs(value - round(value)) > 1e-4:
                raise Unexpected(f"dsp.ttl: {match['id']} has a scale point off its steps: {value}")
            return point[1] + plain_number(float(round(value))) + point[3]

        points = SCALE_POINT_VALUE.sub(plain, points)
    head = match["head"].replace("\trdfs:range atom:Float ;\n",
                                 "\trdfs:range atom:Bool ;\n" if toggle else "\trdfs:range atom:Int ;\n")
    return f"{head} ;\n{points}"


# The units hosts show beside a value, by the parameter's unit label.
UNITS = {" db": "units:db", " %": "units:pc", " hz": "units:hz", " ms": "units:ms", "": None}


def parameter_scale_points(text, parameter_id):
    """The scale points of the parameter's own lv2:Parameter block (made plain
    above), so that the port offers the same labelled values."""
    block = re.search(r"^plug:" + parameter_id + r"\n(?:\t[^\n]*\n)*?\tlv2:scalePoint (.*?) \.\n", text,
                      re.M | re.S)
    if block is None:
        raise Unexpected(f"dsp.ttl: {parameter_id} has no scale points")
    return block[1].replace("\n\t\t", "\n\t\t\t").replace("\n\t]", "\n\t\t]")


def control_port(text, index, parameter):
    pid, label, kind = parameter["id"], parameter["label"], parameter["text"]
    if label not in UNITS:
        raise Unexpected(f"dsp.ttl: {pid} has the unit label {label!r}, which has no LV2 unit here")
    properties = []
    if kind == "onOff":
        properties = ["lv2:toggled", "lv2:integer"]
    elif kind == "slope":
        properties = ["lv2:integer", "lv2:enumeration"]
    elif float(parameter["step"]) == 1.0:
        properties = ["lv2:integer"]
    lines = [
        "\t\ta lv2:InputPort , lv2:ControlPort ;",
        f"\t\tlv2:index {index} ;",
        f'\t\tlv2:symbol "{pid}" ;',
        f'\t\tlv2:name "{parameter["name"]}" ;',
        f"\t\tlv2:default {plain_number(float(parameter['default']))} ;",
        f"\t\tlv2:minimum {plain_number(float(parameter['start']))} ;",
        f"\t\tlv2:maximum {plain_number(float(parameter['end']))} ;",
    ]
    if properties:
        lines.append(f"\t\tlv2:portProperty {' , '.join(properties)} ;")
    if UNITS[label]:
        lines.append(f"\t\tunits:unit {UNITS[label]} ;")
    if kind != "number":
        lines.append(f"\t\tlv2:scalePoint {parameter_scale_points(text, pid)} ;")
    return "\n".join(lines) + "\n"


PROPERTY_LIST = re.compile(r"\tpatch:(?:writable|readable)\n(?:\t\tplug:\w+ ,\n)*\t\tplug:\w+ ;\n")
PORT_INDEX = re.compile(r"^\t\tlv2:index (\d+) ;$", re.M)


def add_control_ports(text, parameters, first_port):
    if '\t\tlv2:symbol "' + parameters[0]["id"] + '" ;\n' in text:
        return text
    text, lists = PROPERTY_LIST.subn("", text)
    if lists != 2:
        raise Unexpected(f"dsp.ttl: {lists} patch:writable / patch:readable lists, expected 2")
    framework_ports = [int(i) for i in PORT_INDEX.findall(text)]
    if sorted(framework_ports) != list(range(first_port)):
        raise Unexpected(f"dsp.ttl: the framework's ports are {sorted(framework_ports)}, expected 0 to "
                         f"{first_port - 1} (tools/lv2/Lv2ControlPorts.h: firstControlPort)")
    for symbol in ("in", "out"):
        text = replace_once(
            text, f'\t\tlv2:designation lv2:control ;\n\t\tlv2:index {4 if symbol == "in" else 5} ;\n'
                  f'\t\tlv2:symbol "{symbol}" ;\n',
            f'\t\tlv2:designation lv2:control ;\n\t\tlv2:portProperty lv2:connectionOptional ;\n'
            f'\t\tlv2:index {4 if symbol == "in" else 5} ;\n\t\tlv2:symbol "{symbol}" ;\n',
            f"dsp.ttl event port {symbol}")
    ports = "\t] , [\n".join(control_port(text, first_port + i, p) for i, p in enumerate(parameters))
    return replace_once(text, "\t] ;\n\topts:supportedOption\n",
                        "\t] , [\n" + ports + "\t] ;\n\topts:supportedOption\n", "dsp.ttl control ports")


def finish_dsp(text, plugin_uri, parameters, first_port):
    text = replace_once(
        text, f"<{plugin_uri}>\n\tui:ui <{plugin_uri}:UI> ;\n\ta lv2:Plugin ;\n",
        f"<{plugin_uri}>\n\tui:ui <{plugin_uri}:UI> ;\n\ta lv2:Plugin , lv2:DistortionPlugin , doap:Project ;\n",
        "dsp.ttl plug-in type")
    text, discrete = DISCRETE_PARAMETER.subn(finish_discrete_parameter, text)
    if discrete != text.count("lv2:scalePoint"):
        raise Unexpected(f"dsp.ttl: {text.count('lv2:scalePoint')} parameters with scale points, {discrete} understood")
    if "\t ;" in text or "lv2:portProperty lv2:enumeration" in text:
        raise Unexpected("dsp.ttl: a discrete parameter in an unexpected form is left")
    for line in ("\t\tfoaf:homepage <> ;\n", "\t\tfoaf:mbox <> ;\n"):
        text = text.replace(line, "")
    if "<>" in text:
        raise Unexpected("dsp.ttl: an empty IRI is left")
    return add_control_ports(text, parameters, first_port)


def finish_ui(text):
    text = replace_once(
        text, "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n",
        "\t\topts:interface ,\n\t\tui:resize ;\n", "ui.ttl extension data")
    text = replace_once(
        text, "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n",
        "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:options ;\n", "ui.ttl optional features")
    return text


# Each file is replaced whole: synced, renamed, and its folder synced.
write_whole = write_atomically


def main():
    if len(sys.argv) != 6:
        sys.exit("usage: finish-bundle.py BUNDLE PRESETS_DIR PLUGIN_URI PARAMETER_LIST FIRST_CONTROL_PORT")
    bundle, presets, plugin_uri, parameter_list, first_port = sys.argv[1:]

    def read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    try:
        manifest = finish_manifest(read(os.path.join(bundle, "manifest.ttl")), plugin_uri,
                                   read(os.path.join(presets, "manifest.ttl")))
        parameters = json.loads(read(parameter_list))["parameters"]
        dsp = finish_dsp(read(os.path.join(bundle, "dsp.ttl")), plugin_uri, parameters, int(first_port))
        ui = finish_ui(read(os.path.join(bundle, "ui.ttl")))
    except (OSError, ValueError, KeyError, Unexpected) as e:
        sys.exit(f"finish-bundle: {e}")

    write_whole(os.path.join(bundle, "dsp.ttl"), dsp)
    write_whole(os.path.join(bundle, "ui.ttl"), ui)
    copy_atomically(os.path.join(presets, "presets.ttl"), os.path.join(bundle, "presets.ttl"))
    # The manifest last: until it names the presets, hosts do not look for them.
    write_whole(os.path.join(bundle, "manifest.ttl"), manifest)


if __name__ == "__main__":
    main()

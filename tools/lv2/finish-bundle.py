#!/usr/bin/env python3
"""Finishes the LV2 bundle after JUCE's Turtle generator has written it.

  finish-bundle.py BUNDLE PRESETS_DIR PLUGIN_URI

JUCE 7.0.5 writes Turtle that LV2's validator rejects, and publishes the
plug-in's single unnamed program as a preset with an empty label. This step
mends exactly those lines and nothing else, so hosts see the same plug-in:

  manifest.ttl  the unnamed program preset gives way to the factory presets
                (PRESETS_DIR/manifest.ttl, with their data in presets.ttl)
  dsp.ttl       the plug-in is also a doap:Project (doap:maintainer and
                doap:release apply to projects); the maintainer's empty
                homepage and mailbox IRIs (the Turtle file's own address) go
  ui.ttl        ui:noUserResize is a feature, not extension data, and the UI
                never said it needs it; opts:interface is extension data (it
                is listed there), not a feature

Each mend must find its text exactly as JUCE writes it, or find it already
made; anything else stops the build, since a different JUCE needs a look.
Files are replaced whole, through a temporary file.
"""

import os
import re
import shutil
import sys
import tempfile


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


def finish_dsp(text, plugin_uri):
    text = replace_once(
        text, f"<{plugin_uri}>\n\tui:ui <{plugin_uri}:UI> ;\n\ta lv2:Plugin ;\n",
        f"<{plugin_uri}>\n\tui:ui <{plugin_uri}:UI> ;\n\ta lv2:Plugin , doap:Project ;\n", "dsp.ttl plug-in type")
    for line in ("\t\tfoaf:homepage <> ;\n", "\t\tfoaf:mbox <> ;\n"):
        text = text.replace(line, "")
    if "<>" in text:
        raise Unexpected("dsp.ttl: an empty IRI is left")
    return text


def finish_ui(text):
    text = replace_once(
        text, "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n",
        "\t\topts:interface ,\n\t\tui:resize ;\n", "ui.ttl extension data")
    text = replace_once(
        text, "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n",
        "\tlv2:optionalFeature\n\t\tui:resize ,\n\t\topts:options ;\n", "ui.ttl optional features")
    return text


def write_whole(path, data):
    folder = os.path.dirname(path)
    fd, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(data)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: finish-bundle.py BUNDLE PRESETS_DIR PLUGIN_URI")
    bundle, presets, plugin_uri = sys.argv[1:]

    def read(path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    try:
        manifest = finish_manifest(read(os.path.join(bundle, "manifest.ttl")), plugin_uri,
                                   read(os.path.join(presets, "manifest.ttl")))
        dsp = finish_dsp(read(os.path.join(bundle, "dsp.ttl")), plugin_uri)
        ui = finish_ui(read(os.path.join(bundle, "ui.ttl")))
    except (OSError, Unexpected) as e:
        sys.exit(f"finish-bundle: {e}")

    write_whole(os.path.join(bundle, "dsp.ttl"), dsp)
    write_whole(os.path.join(bundle, "ui.ttl"), ui)
    shutil.copyfile(os.path.join(presets, "presets.ttl"), os.path.join(bundle, ".presets.ttl.new"))
    os.replace(os.path.join(bundle, ".presets.ttl.new"), os.path.join(bundle, "presets.ttl"))
    # The manifest last: until it names the presets, hosts do not look for them.
    write_whole(os.path.join(bundle, "manifest.ttl"), manifest)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the deb-src twins of a machine's enabled package sources, for
build-windows-codecs.sh: each archive and suite once, however often the
machine lists it (apt accepts the same archive in sources.list and in a
.sources file, but refuses two entries of one archive whose Signed-By
differ, as a twin without Signed-By and one with it do).

    build-windows-codec-sources.py APT_ETC_DIR OUT.sources

APT_ETC_DIR is /etc/apt on a real machine. Reads sources.list,
sources.list.d/*.list and sources.list.d/*.sources; writes one deb822 stanza
per archive and suite, the components of all its entries merged and the first
Signed-By kept."""

import sys
from pathlib import Path


def one_line_entries(text):
    """(uri, suite, components, options) of each deb or deb-src line."""
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        words = line.split()
        if not words or words[0] not in ("deb", "deb-src"):
            continue
        words = words[1:]
        options = {}
        if words and words[0].startswith("["):
            option_words = []
            while words:
                word = words.pop(0)
                option_words.append(word)
                if word.endswith("]"):
                    break
            for option in " ".join(option_words).strip("[] ").split():
                key, _, value = option.partition("=")
                options[key.lower()] = value
        if len(words) < 2 or options.get("enabled", "yes").lower() == "no":
            continue
        yield words[0], words[1], words[2:], options.get("signed-by")


def stanzas(text):
    """The fields of each deb822 stanza; multi-line values keep their lines."""
    fields, last = {}, None
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                yield fields
            fields, last = {}, None
        elif line[0] in " \t" and last is not None:
            fields[last] += "\n" + line
        else:
            key, _, value = line.partition(":")
            last = key.strip().lower()
            fields[last] = value.strip()


def deb822_entries(text):
    for fields in stanzas(text):
        types = fields.get("types", "").split()
        if not {"deb", "deb-src"} & set(types) or fields.get("enabled", "yes").strip().lower() == "no":
            continue
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                yield uri, suite, fields.get("components", "").split(), fields.get("signed-by")


def main(etc, out):
    etc = Path(etc)
    entries = []
    for path in [etc / "sources.list", *sorted((etc / "sources.list.d").glob("*.list"))]:
        if path.is_file():
            entries += one_line_entries(path.read_text())
    for path in sorted((etc / "sources.list.d").glob("*.sources")):
        entries += deb822_entries(path.read_text())

    # One per archive and suite: "http://x/debian" and "http://x/debian/" are one.
    archives = {}
    for uri, suite, components, signed_by in entries:
        archive = archives.setdefault((uri.rstrip("/"), suite), {"components": [], "signed_by": None})
        archive["components"] += [c for c in components if c not in archive["components"]]
        archive["signed_by"] = archive["signed_by"] or signed_by

    text = []
    for (uri, suite), archive in archives.items():
        text.append("Types: deb-src\n"
                    f"URIs: {uri}/\n"
                    f"Suites: {suite}\n")
        if archive["components"]:
            text.append(f"Components: {' '.join(archive['components'])}\n")
        if archive["signed_by"]:
            text.append(f"Signed-By: {archive['signed_by']}\n")
        text.append("\n")
    Path(out).write_text("".join(text))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

#!/usr/bin/python3
"""Writes a WOFF2 copy of each TrueType font given, for the browser edition.

    make-woff2.py OUTDIR FONT.ttf...

The copy holds the glyphs of Latin-1 (U+0020 to U+007E and U+00A0 to
U+00FF: every text the panel draws, its value texts and what the typed
entry takes), their outlines, hinting, metrics and layout features as they
are, so the panel draws the same glyphs; its tables are compressed with
Brotli. About a seventh of the TrueType file. Needs Debian's
python3-fonttools and python3-brotli.
"""

import os
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
    import brotli  # noqa: F401 (fontTools needs it for WOFF2)
except ImportError as e:
    sys.exit(f"make-woff2: {e.name} is missing: install Debian's python3-fonttools and python3-brotli "
             "(scripts/install-emscripten.sh does)")


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make-woff2.py OUTDIR FONT.ttf...")
    out = sys.argv[1]
    for path in sys.argv[2:]:
        font = TTFont(path)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.hinting = True
        options.legacy_kern = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)))
        subsetter.subset(font)
        font.flavor = "woff2"
        name = os.path.splitext(os.path.basename(path))[0] + ".woff2"
        temporary = os.path.join(out, "." + name + ".part")
        font.save(temporary)
        os.replace(temporary, os.path.join(out, name))


if __name__ == "__main__":
    main()

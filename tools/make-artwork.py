#!/usr/bin/env python3
"""Generates resources/bgFull.svg, the background artwork of the editor:
420 x 436 base pixels, filled shapes only, every word outlined from the
embedded regular font's own glyphs at its baseline and start x.

Needs Debian's python3-fonttools (run with /usr/bin/python3)."""

import math
import pathlib
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
PLUM = "#3b032d"
# Baseline to ascender of the lettering. Manrope runs wider than the face the
# layout was drawn for: at 10 px "position" would reach under the position
# switch's dot at x 232, so the words are set a little smaller, in the
# regular cut, and "position" ends 3 px before the dot.
ASCENDER_PX = 9.0


class Lettering:
    def __init__(self, font_path):
        self.font = TTFont(font_path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        ascender = self.glyphs[self.cmap[ord("h")]]
        from fontTools.pens.boundsPen import BoundsPen
        pen = BoundsPen(self.glyphs)
        ascender.draw(pen)
        self.scale = ASCENDER_PX / pen.bounds[3]

    def path(self, word, x, baseline):
        """SVG path data of `word` with its pen starting at x on the baseline."""
        svg = SVGPathPen(self.glyphs, ntos=lambda v: f"{v:.2f}".rstrip("0").rstrip("."))
        advance = 0.0
        for ch in word:
            name = self.cmap[ord(ch)]
            transform = (self.scale, 0, 0, -self.scale, x + advance * self.scale, baseline)
            self.glyphs[name].draw(TransformPen(svg, transform))
            advance += self.glyphs[name].width
        return svg.getCommands()


def logo_dots():
    """Ten dots as a spectrum whose weight sits in the low end: columns of
    3, 3, 2, 1 and 1 dots from left to right."""
    heights = [3, 3, 2, 1, 1]
    dots = []
    for column, height in enumerate(heights):
        x = 24.3 + column * (53.7 - 24.3) / (len(heights) - 1)
        for row in range(height):
            dots.append((round(x, 2), round(29.5 - row * 5.0, 2)))
    return dots


def build(font_path):
    text = Lettering(font_path)

    def word(ident, letters, x, baseline, opacity=None):
        extra = f' fill-opacity="{opacity}"' if opacity is not None else ""
        return (f'  <path id="{ident}" data-word="{letters}" data-x="{x}" data-baseline="{baseline}" '
                f'fill="{PLUM}"{extra} d="{text.path(letters, x, baseline)}"/>')

    def stroke(ident, x1, x2, y):
        return (f'  <path id="{ident}" d="M{x1} {y}H{x2}" fill="none" stroke="#ffffff" '
                f'stroke-opacity="0.37" stroke-width="1"/>')

    dots = "\n".join(f'    <circle cx="{x}" cy="{y}" r="2.1"/>' for x, y in logo_dots())
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="420" height="436" viewBox="0 0 420 436">',
        '  <rect id="background" x="0" y="0" width="420" height="436" fill="#e8e9eb"/>',
        f'  <rect id="track-left" x="34" y="67" width="7" height="225.25" rx="3.5" ry="3.5" fill="{PLUM}"/>',
        stroke("track-left-centre", 34.5, 40.5, 179.5),
        f'  <rect id="track-right" x="379" y="68" width="7" height="225.25" rx="3.5" ry="3.5" fill="{PLUM}"/>',
        stroke("track-right-centre", 379.5, 385.5, 180.5),
        '  <g id="logo" fill="#d40067">',
        dots,
        '  </g>',
        '  <rect id="meter-strip" x="0" y="372" width="420" height="64" fill="#000000"/>',
        word("word-db-left", "db", 31, 310, 0.57),
        word("word-db-right", "db", 376, 310, 0.57),
        '  <rect id="button-strip" x="0" y="329" width="420" height="43" fill="#cbbfca"/>',
        word("word-mix", "mix", 199.9, 164.8),
        word("word-frequency", "frequency", 94, 250),
        word("word-drive", "drive", 248.6, 250.3),
        word("word-tone", "tone", 313.8, 250.4),
        word("word-name", "halvern", 184, 33),
        word("word-position", "position", 182, 317),
        stroke("hairline", 55.5, 56.5, 60.5),
        '</svg>',
        '',
    ]
    return "\n".join(lines)


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "resources" / "bgFull.svg"
    out.write_text(build(ROOT / "resources" / "book.ttf"), encoding="utf-8")
    print(f"wrote {out} ({out.stat().st_size} bytes)")


if __name__ == "__main__":
    main()

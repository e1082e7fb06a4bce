#!/usr/bin/env python3
"""Checks that every relative link and #anchor in Markdown files resolves.

  check-links.py ROOT FILE_OR_FOLDER...

Each Markdown file named (a folder stands for the *.md files directly in it)
is read; every inline link or image, [text](target) and ![alt](target), whose
target is not a URL (http:, https:, mailto:) must name a file or folder that
exists, relative to the linking file, and its #anchor, when it has one, must
be a heading of the Markdown file it points into (the linking file itself for
a bare #anchor). Anchors are made from headings as GitHub makes them:
lower case, punctuation other than '-' and '_' dropped, spaces turned into
'-', and repeats numbered -1, -2, ... Links inside code spans and fenced code
blocks are not links and are skipped.

Prints one line per broken link (file:line: target: what is wrong) and exits
1 when there is any, 0 otherwise; no network is used.
"""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)*?\1")
EXTERNAL = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def markdown_lines(text, blank_code_spans=True):
    """The lines outside fenced code blocks, with their numbers; code spans
    blanked for finding links (a heading keeps their text for its anchor)."""
    fenced = False
    for number, line in enumerate(text.splitlines(), start=1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line) if blank_code_spans else line


def slug(heading):
    """GitHub's anchor for a heading's text."""
    text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's text only
    text = text.replace("`", "").strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(path, cache):
    if path not in cache:
        found = set()
        counts = {}
        for _, line in markdown_lines(path.read_text(encoding="utf-8"), blank_code_spans=False):
            match = HEADING.match(line)
            if match:
                base = slug(match.group(2))
                n = counts.get(base, 0)
                counts[base] = n + 1
                found.add(base if n == 0 else f"{base}-{n}")
        cache[path] = found
    return cache[path]


def broken_links(path, cache):
    for number, line in markdown_lines(path.read_text(encoding="utf-8")):
        for match in LINK.finditer(line):
            target = match.group(1)
            if EXTERNAL.match(target):
                continue
            file_part, _, anchor = target.partition("#")
            linked = (path.parent / file_part).resolve() if file_part else path.resolve()
            if not linked.exists():
                yield number, target, f"no file {linked}"
                continue
            if anchor:
                if linked.suffix != ".md" or linked.is_dir():
                    yield number, target, "an anchor into a file that is not Markdown"
                elif anchor not in anchors(linked, cache):
                    yield number, target, f"no heading in {linked.name} gives #{anchor}"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    files = []
    for name in argv[2:]:
        given = root / name
        if given.is_dir():
            files.extend(sorted(given.glob("*.md")))
        elif given.is_file():
            files.append(given)
        else:
            print(f"check-links: no file or folder {given}", file=sys.stderr)
            return 2
    cache = {}
    failures = 0
    for path in files:
        for number, target, why in broken_links(path, cache):
            print(f"{path.relative_to(root)}:{number}: ({target}): {why}")
            failures += 1
    print(f"check-links: {len(files)} files, {failures} broken links")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

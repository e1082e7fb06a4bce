#!/usr/bin/python3
"""Lists the page's modules in a built site's index.html as modulepreload links.

    module-preloads.py SITE

Follows the imports (static and dynamic, with literal paths) from the
module scripts index.html loads and writes one
<link rel="modulepreload" href="..."> per module in place of the line
"<!-- module preloads -->", so that the browser fetches every module at
once rather than one level of imports after another.
"""

import os
import re
import sys

IMPORT = re.compile(r"""(?:\bimport\s*(?:[\w*{}\s,]+\s*from\s*)?|\bimport\s*\(\s*|\bexport\s*[\w*{}\s,]+\s*from\s*)['"]([^'"]+\.m?js)['"]""")
MARK = "<!-- module preloads -->"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: module-preloads.py SITE")
    site = os.path.abspath(sys.argv[1])
    index = os.path.join(site, "index.html")
    with open(index, encoding="utf-8") as f:
        html = f.read()
    if html.count(MARK) != 1:
        sys.exit(f"module-preloads: {index} has no single line {MARK}")
    entries = re.findall(r'<script type="module" src="([^"]+)"', html)
    seen, order, queue = set(), [], [os.path.normpath(os.path.join(site, e)) for e in entries]
    while queue:
        path = queue.pop(0)
        if path in seen or not path.startswith(site + os.sep) or not os.path.isfile(path):
            continue
        seen.add(path)
        order.append(path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for target in IMPORT.findall(text):
            if target.startswith("."):
                queue.append(os.path.normpath(os.path.join(os.path.dirname(path), target)))
    links = "\n    ".join(f'<link rel="modulepreload" href="{os.path.relpath(p, site)}">' for p in order)
    with open(index, "w", encoding="utf-8") as f:
        f.write(html.replace(MARK, links))


if __name__ == "__main__":
    main()

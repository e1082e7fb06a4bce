#!/usr/bin/python3
"""The documentation's link check (tools/docs/check-links.py) on small
Markdown trees made here: each kind of broken link is reported with its file
and line, and what GitHub resolves (headings with code and punctuation,
repeated headings, links inside code, images, folders) passes."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECK = Path(__file__).resolve().parents[2] / "tools/docs/check-links.py"


def check(files):
    with tempfile.TemporaryDirectory() as root:
        root = Path(root)
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        result = subprocess.run([sys.executable, str(CHECK), str(root), "README.md", "docs"],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLinks(unittest.TestCase):
    def test_links_that_resolve_pass(self):
        code, out = check({
            "README.md": "# Top\n\n![pic](docs/a.png) [manual](docs/manual.md#the-c-api-v2) [x](docs/)\n"
                         "[self](#top) [again](docs/manual.md#usage-1) [web](https://example.invalid/x#y)\n"
                         "`[not a link](missing.md)`\n```\n[nor this](missing.md)\n```\n",
            "docs/a.png": "",
            "docs/manual.md": "# Manual\n\n## The C++ API, `v2`!\n\n## Usage\n\n## Usage\n\n[up](../README.md#top)\n",
        })
        self.assertEqual(code, 0, out)

    def test_each_broken_link_is_named_with_its_place(self):
        cases = [
            ("[gone](docs/gone.md)", "no file"),
            ("[bad anchor](docs/manual.md#nowhere)", "no heading in manual.md gives #nowhere"),
            ("[own anchor](#missing)", "no heading in README.md gives #missing"),
            ("![image](docs/none.png)", "no file"),
            ("[into a picture](docs/a.png#x)", "not Markdown"),
        ]
        for link, why in cases:
            with self.subTest(link=link):
                code, out = check({"README.md": f"# Top\n\ntext\n{link}\n", "docs/a.png": "",
                                   "docs/manual.md": "# Manual\n"})
                self.assertEqual(code, 1, out)
                self.assertIn("README.md:4:", out)
                self.assertIn(why, out)


if __name__ == "__main__":
    unittest.main(verbosity=2)

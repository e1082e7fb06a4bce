#!/usr/bin/env python3
"""The private deb-src list that build-windows-codecs.sh fetches Debian's
codec sources through: apt must read it whatever mix of sources.list and
.sources files the machine has, with each archive and suite once.

    codec_sources_test.py SOURCE_DIR"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv.pop(1)) / "scripts" / "build-windows-codec-sources.py"
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
DEBIAN_SOURCES = f"""Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: {KEYRING}

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: {KEYRING}
"""

# (what, sources.list, {name: contents} in sources.list.d, the stanzas expected)
CASES = [
    ("the same archive in sources.list and in a .sources file",
     "deb http://deb.debian.org/debian bookworm main\n", {"debian.sources": DEBIAN_SOURCES},
     [("http://deb.debian.org/debian/", "bookworm", "main", KEYRING),
      ("http://deb.debian.org/debian/", "bookworm-updates", "main", KEYRING),
      ("http://deb.debian.org/debian-security/", "bookworm-security", "main", KEYRING)]),
    ("one archive twice in sources.list, spelt with and without the final slash, components merged",
     "deb http://deb.debian.org/debian bookworm main\n# deb http://example.org/old bookworm main\n"
     f"deb [arch=amd64 signed-by={KEYRING}] http://deb.debian.org/debian/ bookworm contrib main\n"
     "deb-src http://deb.debian.org/debian bookworm main\n", {},
     [("http://deb.debian.org/debian/", "bookworm", "main contrib", KEYRING)]),
    ("a disabled stanza and a .list beside the .sources",
     "", {"debian.sources": DEBIAN_SOURCES.replace("Types: deb\nURIs: http://deb.debian.org/debian-security",
                                                   "Enabled: no\nTypes: deb\nURIs: http://deb.debian.org/debian-security"),
          "extra.list": "deb http://deb.debian.org/debian bookworm-updates non-free-firmware\n"},
     [("http://deb.debian.org/debian/", "bookworm-updates", "non-free-firmware main", KEYRING),
      ("http://deb.debian.org/debian/", "bookworm", "main", KEYRING)]),
]


def stanza(uri, suite, components, signed_by):
    return f"Types: deb-src\nURIs: {uri}\nSuites: {suite}\nComponents: {components}\nSigned-By: {signed_by}\n"


class CodecSourcesTest(unittest.TestCase):
    def test_each_archive_and_suite_once_and_apt_reads_the_list(self):
        for what, sources_list, parts, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                folder = Path(folder)
                etc, out = folder / "etc", folder / "out"
                (etc / "sources.list.d").mkdir(parents=True)
                out.mkdir()
                (etc / "sources.list").write_text(sources_list)
                for name, text in parts.items():
                    (etc / "sources.list.d" / name).write_text(text)
                written = out / "deb-src.sources"
                subprocess.run([sys.executable, str(SCRIPT), str(etc), str(written)], check=True)
                self.assertEqual(written.read_text(), "\n".join(stanza(*s) for s in expected) + "\n")

                # apt reads it (it parses the list before any download).
                for sub in ("state/lists/partial", "cache/archives/partial"):
                    (folder / sub).mkdir(parents=True)
                apt = subprocess.run(["apt-cache", "-o", "Dir::Etc::SourceList=/dev/null",
                                      "-o", f"Dir::Etc::SourceParts={out}", "-o", f"Dir::State={folder / 'state'}",
                                      "-o", f"Dir::Cache={folder / 'cache'}", "policy"],
                                     capture_output=True, text=True)
                self.assertEqual(apt.returncode, 0, apt.stderr)
                self.assertNotIn("E:", apt.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

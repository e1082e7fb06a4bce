#!/usr/bin/python3
"""The factory preset generator refuses a bad source with a clear reason and
writes nothing then; from a good source it writes every file, and writing the
same source again changes no file."""

import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
TOOL = os.path.join(ROOT, "tools", "presets", "make-presets.py")
SOURCE = os.path.join(ROOT, "resources", "presets", "factory-presets.json")


def run(source, out):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(source, f)
    try:
        return subprocess.run([sys.executable, TOOL, "--source", f.name, "--out", out, "--manufacturer-code", "Tq7r",
                               "--plugin-code", "Hv9n", "--plugin-uri", "urn:tarn-audio:halvern"],
                              capture_output=True, text=True)
    finally:
        os.unlink(f.name)


def snapshot(folder):
    files = {}
    for base, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mtime_ns)
    return files


class MakePresets(unittest.TestCase):
    def setUp(self):
        with open(SOURCE, encoding="utf-8") as f:
            self.good = json.load(f)
        self.folder = tempfile.TemporaryDirectory()
        self.out = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def test_a_good_source_gives_every_file_and_again_changes_none(self):
        result = run(self.good, self.out)
        self.assertEqual(result.returncode, 0, result.stderr)
        first = snapshot(self.out)
        names = {p["name"] for p in self.good["presets"]}
        self.assertEqual({k for k in first if k.startswith("vst3" + os.sep)},
                         {os.path.join("vst3", n + ".vstpreset") for n in names})
        for name in ("FactoryPresetData.cpp", os.path.join("lv2", "presets.ttl"), os.path.join("lv2", "manifest.ttl")):
            self.assertIn(name, first)

        self.assertEqual(run(self.good, self.out).returncode, 0)
        self.assertEqual(snapshot(self.out), first, "an unchanged source rewrites nothing")

    def test_a_bad_source_is_refused_with_its_reason_and_nothing_written(self):
        def spoil(change):
            source = copy.deepcopy(self.good)
            change(source)
            return source

        first = self.good["presets"][0]["name"]
        cases = [
            ("unknown ID", lambda s: s["presets"][0]["values"].update(LOUDNESS_ID=1), "unknown parameter IDs"),
            ("missing value", lambda s: s["presets"][0]["values"].pop("TONE_ID"), "missing values for TONE_ID"),
            ("out of range", lambda s: s["presets"][0]["values"].update(FREQUENCY_ID=400), "outside 20 .. 320"),
            ("off the grid", lambda s: s["presets"][0]["values"].update(BOOST_ID=40.5), "not a multiple of 1"),
            ("a gain that is not exact", lambda s: s["presets"][0]["values"].update(OUTPUT_ID=-3.7),
             "not a multiple of 0.5"),
            ("a switch that is not a number", lambda s: s["presets"][0]["values"].update(SOLO_ID=True), "must be a number"),
            ("a name twice", lambda s: s["presets"][1].update(name=first.upper()), "used twice"),
            ("a name with a slash", lambda s: s["presets"][0].update(name="Phone/Laptop"), "letters, digits"),
            ("the same values twice", lambda s: s["presets"][1].update(values=s["presets"][0]["values"]),
             "the same values as"),
            ("a purpose of two lines", lambda s: s["presets"][0].update(purpose="one\ntwo"), "one line"),
            ("no presets", lambda s: s.update(presets=[]), "list of 1 to 64"),
        ]
        for what, change, reason in cases:
            with self.subTest(what):
                result = run(spoil(change), self.out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(reason, result.stderr)
                self.assertEqual(snapshot(self.out), {}, "nothing written")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

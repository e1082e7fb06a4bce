#!/usr/bin/python3
"""The factory preset generator refuses a bad source with a clear reason and
writes nothing then; from a good source it writes every file, and writing the
same source again changes no file."""

import copy
import importlib.machinery
import json
import os
import subprocess
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
TOOL = os.path.join(ROOT, "tools", "presets", "make-presets.py")
SOURCE = os.path.join(ROOT, "resources", "presets", "factory-presets.json")
# The parameter list: the one the build writes from the table when CTest runs
# this (HALVERN_PARAMETER_LIST), else the committed copy.
PARAMETER_LIST = os.environ.get("HALVERN_PARAMETER_LIST") or os.path.join(ROOT, "tools", "parameters.json")


def run(source, out, extra=()):
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(source, f)
    try:
        return subprocess.run([sys.executable, TOOL, "--source", f.name, "--out", out, "--manufacturer-code", "Tq7r",
                               "--plugin-code", "Hv9n", "--plugin-uri", "urn:tarn-audio:halvern", "--parameters", PARAMETER_LIST,
                               *extra],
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
        # Each case spoils the committed source in one way; the source itself
        # must pass first, or every case would show its refusal instead.
        with tempfile.TemporaryDirectory() as scratch:
            result = run(self.good, scratch)
        if result.returncode != 0:
            self.fail("the committed source is refused, so no case below shows its own reason; "
                      f"mend this first:\n{result.stderr}")

        def spoil(change):
            source = copy.deepcopy(self.good)
            change(source)
            return source

        first, second = self.good["presets"][0]["name"], self.good["presets"][1]["name"]
        cases = [
            ("unknown ID", lambda s: s["presets"][0]["values"].update(LOUDNESS_ID=1),
             f"preset 1 ({first}): unknown parameter IDs LOUDNESS_ID (the plug-in's are INPUT_ID, "),
            ("missing value", lambda s: s["presets"][0]["values"].pop("TONE_ID"),
             f"preset 1 ({first}): missing values for TONE_ID"),
            ("out of range", lambda s: s["presets"][0]["values"].update(FREQUENCY_ID=400),
             f"preset 1 ({first}): FREQUENCY_ID 400 is outside 20 .. 320"),
            ("off the grid", lambda s: s["presets"][0]["values"].update(BOOST_ID=40.5),
             f"preset 1 ({first}): BOOST_ID 40.5 is not a multiple of 1 from 0"),
            ("a gain that is not exact", lambda s: s["presets"][0]["values"].update(OUTPUT_ID=-3.7),
             f"preset 1 ({first}): OUTPUT_ID -3.7 is not a multiple of 0.5 from -48"),
            ("a switch that is not a number", lambda s: s["presets"][0]["values"].update(SOLO_ID=True),
             f"preset 1 ({first}): SOLO_ID must be a number, not True"),
            ("a name twice", lambda s: s["presets"][1].update(name=first.upper()),
             f"preset 2: the name \"{first.upper()}\" is used twice (names compare ignoring case)"),
            ("a name with a slash", lambda s: s["presets"][0].update(name="Phone/Laptop"),
             "preset 1: the name must be 2 to 40 letters, digits and single spaces"),
            ("the same values twice", lambda s: s["presets"][1].update(values=s["presets"][0]["values"]),
             f"preset 2 ({second}): the same values as \"{first}\""),
            ("a purpose of two lines", lambda s: s["presets"][0].update(purpose="one\ntwo"),
             f"preset 1 ({first}): the purpose must be one line without double quotes"),
            ("no presets", lambda s: s.update(presets=[]), "\"presets\" must be a list of 1 to 64 presets"),
        ]
        for what, change, reason in cases:
            with self.subTest(what):
                result = run(spoil(change), self.out)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(reason, result.stderr)
                self.assertEqual(snapshot(self.out), {}, "nothing written")

    def test_a_stale_parameter_list_is_named_with_the_command_that_rewrites_it(self):
        # The list as it was before the table gained SOLO_ID, against presets
        # that already set it.
        with open(PARAMETER_LIST, encoding="utf-8") as f:
            stale = json.load(f)
        stale["parameters"] = [p for p in stale["parameters"] if p["id"] != "SOLO_ID"]
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
            json.dump(stale, f)
        try:
            result = run(self.good, self.out, ["--parameters", f.name])
        finally:
            os.unlink(f.name)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"{f.name} is stale: it lacks SOLO_ID, which engine/ParameterTable.h has; rewrite it from the "
                      "table with HALVERN_WRITE_PARAMETER_LIST=1 build/tests/halvern_unit_tests "
                      "--gtest_filter=ParameterTable.JsonCopyIsCurrent", result.stderr)
        self.assertEqual(snapshot(self.out), {}, "nothing written")

    def test_an_id_of_the_plugin_without_a_table_row_is_named(self):
        # The generator as a module, with sources in which the ID constant is
        # there but its row is not yet, and then is.
        loader = importlib.machinery.SourceFileLoader("make_presets", TOOL)
        tool = types.ModuleType(loader.name)
        tool.__file__ = TOOL
        loader.exec_module(tool)
        engine = os.path.join(self.out, "engine")
        os.makedirs(engine)
        with open(os.path.join(engine, "ParameterIds.h"), "w", encoding="utf-8") as f:
            f.write('inline constexpr const char* solo = "SOLO_ID";\ninline constexpr const char* width = "WIDTH_ID";\n')
        tool.SOURCE_ROOT = self.out
        for rows, expected in (
            ('{ Id::solo, "Solo", "", 0.0f, 1.0f, 1.0f, 0.0f, TextKind::onOff },\n',
             "WIDTH_ID in engine/ParameterIds.h but with no row in engine/ParameterTable.h: add the row"),
            ('{ Id::solo, "Solo" },\n    { Id::width, "Width" },\n', "is stale: it lacks WIDTH_ID"),
        ):
            with open(os.path.join(engine, "ParameterTable.h"), "w", encoding="utf-8") as f:
                f.write(rows)
            self.assertIn(expected, tool.stale_list_error(PARAMETER_LIST, ["WIDTH_ID"]))
        self.assertIsNone(tool.stale_list_error(PARAMETER_LIST, ["LOUDNESS_ID"]), "not an ID of the plug-in")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

#!/usr/bin/env python3
"""halvern-inspect.exe on the installed bundle prints what the Linux build's
halvern-inspect prints of the Linux bundle: factory, classes (IDs in their
canonical order) and parameters, apart from the bundle's path. Named by its
bundle folder or by the DLL inside it."""

import json
import sys
import unittest

import wine_env as w


class InspectTest(unittest.TestCase):
    def test_installed_bundle_shows_what_linux_shows(self):
        code, linux, err = w.run_linux(w.LINUX_INSPECT, ["--plugin", str(w.LINUX_BUNDLE)])
        self.assertEqual(code, 0, err)
        linux_lines = linux.splitlines()
        self.assertTrue(linux_lines[0].startswith("Bundle: "))
        # The table's parameters and the host's bypass.
        table = json.loads((w.SOURCE_DIR / "tools" / "parameters.json").read_text(encoding="utf-8"))
        self.assertIn(f"Parameters: {len(table['parameters']) + 1}", linux_lines)

        for plugin in (w.WIN_VST3_BUNDLE, w.WIN_VST3_DLL):
            with self.subTest(plugin=plugin):
                code, out, err = w.run_windows(str(w.PROGRAM_DIR / "halvern-inspect.exe"), ["--plugin", plugin])
                self.assertEqual(code, 0, out + err)
                lines = out.splitlines()
                self.assertEqual(lines[0], "Bundle: " + plugin)
                self.assertEqual(lines[1:], linux_lines[1:])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

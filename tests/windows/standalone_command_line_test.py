#!/usr/bin/env python3
"""The installed Halvern.exe answers --version and --help on its standard
output and exits 0, as halvern-render.exe and halvern-inspect.exe do,
without opening a window or touching its settings file."""

import sys
import unittest

import wine_env as w


class StandaloneCommandLineTest(unittest.TestCase):
    def test_version_and_help_print_and_exit(self):
        program = w.PROGRAM_DIR / "Halvern.exe"
        for args, first_line in ((["--version"], "Halvern 1.0"), (["--help"], "usage: Halvern"),
                                 (["-h"], "usage: Halvern")):
            with self.subTest(args=args):
                code, out, err = w.run_windows(program, args, timeout=120)
                self.assertEqual(code, 0, f"{args}: exit {code}\n{out}{err}")
                self.assertEqual(out.splitlines()[:1], [first_line], f"{args}: printed {out!r}{err!r}")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

#!/usr/bin/python3
"""The state fuzzer's committed seeds (tests/fuzz/seeds) are what
scripts/make-fuzz-seeds.py writes from the parameter table: a parameter added
to the table reaches the valid saved states the fuzzer starts from."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SEEDS = os.path.join(HERE, "seeds")
GENERATOR = os.path.join(ROOT, "scripts", "make-fuzz-seeds.py")
# The list the build writes from the table when CTest runs this, else the committed copy.
PARAMETER_LIST = os.environ.get("HALVERN_PARAMETER_LIST") or os.path.join(ROOT, "tools", "parameters.json")


def ids_in(data):
    return set(re.findall(rb'<PARAM id="([^"]+)"', data))


class FuzzSeeds(unittest.TestCase):
    def test_committed_seeds_are_what_the_generator_writes_from_the_table(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([sys.executable, GENERATOR, folder, "--parameters", PARAMETER_LIST],
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stderr)
            written = {}
            for name in sorted(os.listdir(folder)):
                with open(os.path.join(folder, name), "rb") as f:
                    written[name] = f.read()

        refresh = "rewrite them with scripts/make-fuzz-seeds.py"
        for name, data in written.items():
            with self.subTest(name):
                path = os.path.join(SEEDS, name)
                self.assertTrue(os.path.exists(path), f"tests/fuzz/seeds/{name} is missing: {refresh}")
                with open(path, "rb") as f:
                    committed = f.read()
                missing = sorted(i.decode() for i in ids_in(data) - ids_in(committed))
                self.assertEqual(missing, [], f"tests/fuzz/seeds/{name} lacks these parameters: {refresh}")
                self.assertTrue(committed == data, f"tests/fuzz/seeds/{name} is stale: {refresh}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

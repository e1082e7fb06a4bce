#!/usr/bin/python3
"""Runs the command-line quick start that README.md shows, as a new user
types it: every line between the README's quick-start markers, in a fresh
folder with a bass line as bass.wav, a private HOME, and the built
halvern-render first on PATH (the build's own programs use the build's own
bundle). Each line must exit 0, and each output file it names must be a
complete WAV that differs from the input (the settings change the sound).

    ReadmeQuickStartTest.py --render PATH --demo PATH
"""
import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
RENDER = None
DEMO = None


def quick_start_lines():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    block = re.search(r"<!-- quick-start:begin -->\s*```sh\n(.*?)```\s*<!-- quick-start:end -->", text, re.S)
    if block is None:
        raise AssertionError("README.md has no ```sh block between <!-- quick-start:begin --> and "
                             "<!-- quick-start:end -->: put the command-line quick start there")
    return [line for line in block.group(1).splitlines() if line.strip() and not line.startswith("#")]


def frames(path):
    with wave.open(str(path), "rb") as w:
        return w.getnframes(), w.readframes(w.getnframes())


class ReadmeQuickStart(unittest.TestCase):
    def test_every_quick_start_line_runs_and_changes_the_sound(self):
        lines = quick_start_lines()
        self.assertGreaterEqual(len(lines), 2, "the README's quick start shows no commands")
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            home = work / "home"
            home.mkdir()
            subprocess.run([str(DEMO), str(work / "bass.wav"), "--force"], check=True, capture_output=True)
            in_frames, in_samples = frames(work / "bass.wav")
            env = dict(os.environ, HOME=str(home), PATH=f"{RENDER.parent}:{os.environ.get('PATH', '/usr/bin:/bin')}")
            for line in lines:
                words = shlex.split(line)
                self.assertEqual(words[0], "halvern-render",
                                 f"the quick start line {line!r} runs something other than halvern-render")
                if "--out-dir" in words:
                    (work / words[words.index("--out-dir") + 1]).mkdir(exist_ok=True)
                result = subprocess.run(line, shell=True, cwd=work, env=env, capture_output=True, text=True,
                                        timeout=120)
                self.assertEqual(result.returncode, 0, f"README quick start: {line!r} exited "
                                 f"{result.returncode}:\n{result.stdout}{result.stderr}")
                outputs = [w for w in words[1:] if w.endswith(".wav") and w != "bass.wav"]
                if "--out-dir" in words:
                    outputs.append(f"{words[words.index('--out-dir') + 1]}/bass.wav")
                for name in outputs:
                    out_frames, out_samples = frames(work / name)
                    self.assertEqual(out_frames, in_frames, f"{line!r}: {name} is not the input's length")
                    self.assertNotEqual(out_samples, in_samples,
                                        f"{line!r}: {name} equals the input: its settings change nothing")


def main():
    global RENDER, DEMO
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--demo", required=True)
    args, rest = parser.parse_known_args()
    RENDER = Path(args.render).resolve()
    DEMO = Path(args.demo).resolve()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

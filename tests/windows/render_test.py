#!/usr/bin/env python3
"""halvern-render.exe, installed and run under Wine on the installed bundle,
writes the same bytes as the Linux build's halvern-render over a table of
settings, mono and stereo, in every output format; renders a file whose path
has non-ASCII characters; --force replaces an existing file; and an output or a
--save-preset file named after a Windows device (NUL, COM1.wav, ...) is
refused as such."""

import math
import shutil
import struct
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import wine_env as w

RATE = 44100

SETTINGS = [
    ("defaults", []),
    ("full drive and mix, 48 dB slopes", ["--set", "Mix=100", "--set", "Drive=100", "--set", "Style=48db"]),
    ("position on at -20 ms", ["--set", "Position active=on", "--set", "Position=-20", "--set", "Mix=50"]),
    ("solo in 64-sample blocks", ["--set", "Solo=on", "--set", "Mix=70", "--block", "64"]),
    ("linked, 40 Hz, bright, input and output gains",
     ["--set", "Link=on", "--set", "Frequency=40", "--set", "Tone=90", "--set", "Input gain=6", "--set", "Output gain=-9",
      "--set", "Mix=40", "--set", "Style=6db"]),
    ("position +30 ms with its latency kept, 333-sample blocks",
     ["--set", "Position active=on", "--set", "Position=30", "--set", "Mix=30", "--no-latency-compensation",
      "--block", "333"]),
]

FORMATS = [("wav", "16"), ("wav", "24"), ("wav", "32f"), ("aiff", "16"), ("aiff", "24"), ("flac", "16"),
           ("flac", "24")]

FORMAT_SETTINGS = ["--set", "Mix=60", "--set", "Drive=70", "--set", "Frequency=90"]


def write_float_wav(path, channels, seconds):
    """Bass notes with a little noise, as 32-bit float samples."""
    frames = int(seconds * RATE)
    seed = 12345
    samples = []
    for i in range(frames):
        t = i / RATE
        envelope = 0.5 + 0.5 * math.sin(2 * math.pi * 1.5 * t)
        for c in range(channels):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            samples.append(envelope * 0.45 * math.sin(2 * math.pi * (55 + 27.5 * c) * t)
                           + 0.1 * math.sin(2 * math.pi * 880 * t) + 0.02 * (seed / 0x7FFFFFFF - 0.5))
    data = struct.pack(f"<{len(samples)}f", *samples)
    fmt = struct.pack("<HHIIHH", 3, channels, RATE, RATE * 4 * channels, 4 * channels, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    Path(path).write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


class RenderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = Path(tempfile.mkdtemp(prefix="halvern-windows-render-"))
        cls.inputs = {}
        for channels, name in ((1, "mono"), (2, "stereo")):
            cls.inputs[name] = cls.folder / f"{name}.wav"
            write_float_wav(cls.inputs[name], channels, 1.5)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def render_linux(self, source, output, options):
        return w.run_linux(w.LINUX_RENDER, [str(source), str(output), "--plugin", str(w.LINUX_BUNDLE), "--quiet",
                                            *options])

    def render_windows(self, source, output, options):
        return w.run_windows(str(w.PROGRAM_DIR / "halvern-render.exe"),
                             [w.windows_path(source), w.windows_path(output), "--plugin", w.WIN_VST3_BUNDLE,
                              "--quiet", *options])

    def test_same_bytes_as_linux_over_settings_channels_and_formats(self):
        cases = []
        for name, options in SETTINGS:
            for channels in ("mono", "stereo"):
                cases.append((f"{name}, {channels}", channels, "wav", options + ["--bits", "24"]))
        for extension, bits in FORMATS:
            for channels in ("mono", "stereo"):
                cases.append((f"{extension} {bits}, {channels}", channels, extension, FORMAT_SETTINGS + ["--bits", bits]))

        def render_both(index_case):
            index, (what, channels, extension, options) = index_case
            linux_out = self.folder / f"case{index}-linux.{extension}"
            windows_out = self.folder / f"case{index}-windows.{extension}"
            return (what, self.render_linux(self.inputs[channels], linux_out, options),
                    self.render_windows(self.inputs[channels], windows_out, options), linux_out, windows_out)

        # Wine's start-up dominates each run: a few side by side.
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(render_both, enumerate(cases)))

        rendered = set()
        for what, linux, windows, linux_out, windows_out in results:
            with self.subTest(what):
                self.assertEqual(linux[0], 0, linux[2])
                self.assertEqual(windows[0], 0, windows[1] + windows[2])
                expected = linux_out.read_bytes()
                self.assertGreater(len(expected), 1000)
                self.assertEqual(windows_out.read_bytes(), expected, "Windows and Linux renders differ")
                rendered.add(expected)
        self.assertEqual(len(rendered), len(cases), "every case gives a file of its own")

    def test_path_with_non_ascii_characters(self):
        folder = self.folder / "Spür"
        folder.mkdir()
        source = folder / "Bäss Spür.wav"
        shutil.copyfile(self.inputs["stereo"], source)
        options = ["--set", "Mix=80"]

        code, _, err = self.render_linux(source, self.folder / "non-ascii-linux.flac", options)
        self.assertEqual(code, 0, err)
        output = folder / "Bäss Spür – Halvern.flac"
        code, out, err = self.render_windows(source, output, options)
        self.assertEqual(code, 0, out + err)
        self.assertEqual(output.read_bytes(), (self.folder / "non-ascii-linux.flac").read_bytes())
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Bäss Spür – Halvern.flac", "Bäss Spür.wav"],
                         "no temporary file left")

    def test_force_replaces_an_existing_file_and_nothing_else_does(self):
        options = ["--set", "Mix=50"]
        expected = self.folder / "force-linux.wav"
        code, _, err = self.render_linux(self.inputs["mono"], expected, options)
        self.assertEqual(code, 0, err)

        output = self.folder / "force" / "existing.wav"
        output.parent.mkdir()
        output.write_bytes(b"an earlier file")

        code, out, err = self.render_windows(self.inputs["mono"], output, options)
        self.assertNotEqual(code, 0, "an existing file is kept without --force")
        self.assertEqual(output.read_bytes(), b"an earlier file")

        code, out, err = self.render_windows(self.inputs["mono"], output, options + ["--force"])
        self.assertEqual(code, 0, out + err)
        self.assertEqual(output.read_bytes(), expected.read_bytes())
        self.assertEqual([p.name for p in output.parent.iterdir()], ["existing.wav"], "no temporary file left")

    def test_output_named_after_a_device_is_refused(self):
        folder = self.folder / "devices"
        folder.mkdir()
        for name in ("NUL", "CON", "nul.wav", "COM1.wav", "aux.flac", "Lpt3.AIFF", "prn .wav", "con.", "nul.tar.wav"):
            for force in ([], ["--force"]):
                with self.subTest(name=name, force=force):
                    code, out, err = w.run_windows(
                        str(w.PROGRAM_DIR / "halvern-render.exe"),
                        [w.windows_path(self.inputs["mono"]), w.windows_path(folder) + "\\" + name,
                         "--plugin", w.WIN_VST3_BUNDLE, "--quiet", *force])
                    self.assertEqual(code, 2, out + err)
                    self.assertIn("is a device name reserved on Windows", err)
        self.assertEqual(list(folder.iterdir()), [], "nothing written")

    def test_save_preset_named_after_a_device_is_refused(self):
        folder = self.folder / "preset-devices"
        folder.mkdir()
        output = w.windows_path(folder) + "\\out.wav"
        # One render and one batch, each with and without --force, over the names.
        batch = ["--out-dir", w.windows_path(folder)]
        variants = (([output], []), ([output], ["--force"]), ([], batch), ([], batch + ["--force"]))
        names = ("NUL", "con.vstpreset", "COM1.halvern", "lpt9", "Aux.txt", "prn .vstpreset", "nul.tar.halvern",
                 "CONOUT$")
        for index, name in enumerate(names):
            target, extra = variants[index % len(variants)]
            with self.subTest(name=name, extra=extra):
                code, out, err = w.run_windows(
                    str(w.PROGRAM_DIR / "halvern-render.exe"),
                    [w.windows_path(self.inputs["mono"]), *target, "--save-preset",
                     w.windows_path(folder) + "\\" + name, "--plugin", w.WIN_VST3_BUNDLE, "--quiet", *extra])
                self.assertEqual(code, 2, out + err)
                self.assertIn("--save-preset", err)
                self.assertIn("is a device name reserved on Windows", err)
        self.assertEqual(list(folder.iterdir()), [], "nothing written")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

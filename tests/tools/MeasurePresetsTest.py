#!/usr/bin/python3
"""The preset measuring tool's filters and loudness, against independent
computations: BS.1770's published 48 kHz K-weighting coefficients, its
reference reading of a full-scale 1 kHz sine, and the analytic magnitude of a
4th-order Butterworth high-pass."""

import importlib.machinery
import json
import types
import math
import os
import sys
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
# The tool's file name has a dash, so it is loaded from its path.
TOOL_PATH = os.path.join(HERE, "..", "..", "tools", "presets", "measure-presets.py")
loader = importlib.machinery.SourceFileLoader("measure_presets", TOOL_PATH)
tool = types.ModuleType(loader.name)
tool.__file__ = TOOL_PATH
loader.exec_module(tool)


def magnitude_db(sections, f, fs):
    z = np.exp(-1j * 2.0 * math.pi * f / fs)
    h = 1.0
    for b, a in sections:
        h *= (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)
    return 20.0 * math.log10(abs(h))


class MeasurePresets(unittest.TestCase):
    def test_k_weighting_is_the_published_filter_at_48k(self):
        published = [
            ((1.53512485958697, -2.69169618940638, 1.19839281085285), (1.0, -1.69065929318241, 0.73248077421585)),
            ((1.0, -2.0, 1.0), (1.0, -1.99004745483398, 0.99007225036621)),
        ]
        for (b, a), (pb, pa) in zip(tool.k_weighting(48000), published):
            for mine, theirs in zip(b + a, pb + pa):
                self.assertAlmostEqual(mine, theirs, delta=2e-8)

    def test_a_full_scale_1k_sine_in_one_channel_reads_minus_3_01_lufs(self):
        for fs in (44100, 48000, 96000):
            t = np.arange(int(5 * fs)) / fs
            loudness = tool.integrated_loudness([np.sin(2 * math.pi * 1000.0 * t)], fs)
            self.assertAlmostEqual(loudness, -3.01, delta=0.02, msg=f"{fs} Hz")

    def test_gates_drop_silence(self):
        fs = 48000
        t = np.arange(4 * fs) / fs
        tone = 0.1 * np.sin(2 * math.pi * 1000.0 * t)
        with_silence = np.concatenate([tone, np.zeros(8 * fs)])
        # Ungated, two thirds of silence would take 4.8 LU off; only the
        # blocks across the edge count, partly filled.
        self.assertAlmostEqual(tool.integrated_loudness([with_silence], fs), tool.integrated_loudness([tone], fs),
                               delta=0.3)

    def test_speaker_models_are_4th_order_butterworth_high_passes(self):
        fs = 48000
        for fc in (150.0, 300.0):
            sections = tool.butterworth_highpass4(fs, fc)
            for f in (fc / 4, fc / 2, fc, 2 * fc, 8 * fc):
                # |H|^2 = 1 / (1 + (fc/f)^8), with f prewarped as the bilinear transform does.
                ratio = math.tan(math.pi * fc / fs) / math.tan(math.pi * f / fs)
                expected = -10.0 * math.log10(1.0 + ratio ** 8)
                self.assertAlmostEqual(magnitude_db(sections, f, fs), expected, delta=1e-6, msg=f"{fc} Hz at {f} Hz")

    def test_the_riff_spans_e1_to_b1(self):
        riff = tool.bass_riff(4.0)
        spectrum = np.abs(np.fft.rfft(riff))
        freqs = np.fft.rfftfreq(len(riff), 1.0 / tool.SAMPLE_RATE)
        strongest = freqs[np.argmax(spectrum)]
        self.assertTrue(40.0 <= strongest <= 125.0, strongest)
        energy = spectrum ** 2
        self.assertLess(energy[freqs < 38.0].sum(), 0.05 * energy.sum())
        self.assertLess(energy[freqs > 400.0].sum(), 0.01 * energy.sum())


class MeasuredSettings(unittest.TestCase):
    """The settings the tool renders come from the parameter table
    (tools/parameters.json), so a new parameter is set too."""

    def setUp(self):
        with open(os.path.join(HERE, "..", "..", "tools", "parameters.json"), encoding="utf-8") as f:
            self.table = json.load(f)["parameters"]

    def test_the_reference_sets_every_parameter_to_its_default_but_mix(self):
        values = tool.reference_setting(self.table)["values"]
        self.assertEqual(sorted(values), sorted(p["id"] for p in self.table), "parameters the reference does not set")
        for p in self.table:
            self.assertEqual(values[p["id"]], 50 if p["id"] == "BOOST_ID" else p["default"], p["id"])

    def test_switches_and_slopes_are_set_by_their_words(self):
        table = self.table + [{"id": "WIDE_ID", "text": "onOff", "default": 0}]
        args = tool.set_arguments({"SOLO_ID": 1, "STYLE_ID": 3, "BOOST_ID": 45.5, "WIDE_ID": 1}, table)
        self.assertEqual(args, ["--set", "SOLO_ID=on", "--set", "STYLE_ID=48db", "--set", "BOOST_ID=45.5",
                                "--set", "WIDE_ID=on"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

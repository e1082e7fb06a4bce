#!/usr/bin/python3
"""Runs the manual's picture generator in its quick mode into a temporary
folder and checks that every picture is there and that the measured curves
have the shapes the pictures claim. Prints the measurements on failure."""

import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURES = ["filters.png", "harmonics.png", "waveforms.png", "meter.png", "editor.png", "editor@2x.png"]
failures = []


def check(condition, what, value):
    if not condition:
        failures.append("%s (measured %r)" % (what, value))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def main():
    build = sys.argv[sys.argv.index("--build") + 1]
    with tempfile.TemporaryDirectory(prefix="halvern-docs-test") as out:
        subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "tools/make-docs.py"), "--build", build,
                        "--out", out, "--quick"], check=True)
        sizes = {}
        for name in PICTURES:
            path = os.path.join(out, name)
            sizes[name] = png_size(path) if os.path.exists(path) else None
            check(sizes[name] is not None, name + " is a PNG picture", sizes[name])
        with open(os.path.join(out, "measurements.json")) as f:
            m = json.load(f)

    check(sizes["editor.png"] == (420, 436), "editor.png is 420x436", sizes["editor.png"])
    check(sizes["editor@2x.png"] == (840, 872), "editor@2x.png is 840x872", sizes["editor@2x.png"])

    f = m["filters"]
    # One octave beyond the corner: about 6, 12, 24 dB down, at least 40 for 48.
    for style, low, high in (("6db", -8.0, -5.5), ("12db", -13.5, -10.0), ("24db", -26.0, -21.0), ("48db", -200.0, -40.0)):
        check(low <= f[style]["lowpass_db_at_240"] <= high, style + " low-pass one octave above 120 Hz", f[style]["lowpass_db_at_240"])
        check(low <= f[style]["highpass_db_at_60"] <= high, style + " high-pass one octave below 120 Hz", f[style]["highpass_db_at_60"])
        check(abs(f[style]["lowpass_db_at_60"]) < 4 and abs(f[style]["highpass_db_at_240"]) < 4,
              style + " pass bands within 4 dB", (f[style]["lowpass_db_at_60"], f[style]["highpass_db_at_240"]))
        check(100 <= f[style]["plugin_band_peak_hz"] <= 150, style + " wet band peaks at the corner", f[style]["plugin_band_peak_hz"])
    check(abs(f["6db"]["lowpass_db_at_120"] + 3.01) < 0.3, "6db low-pass -3 dB at the corner", f["6db"]["lowpass_db_at_120"])
    bands = [f[s]["plugin_band_db_at_30"] for s in ("6db", "12db", "24db", "48db")]
    check(bands == sorted(bands, reverse=True) and bands[0] - bands[-1] > 40, "steeper styles cut 30 Hz more", bands)

    s = m["spectra"]
    fundamental = s["input"]["1"]
    check(all(s["drive_0"][str(h)] < -80 for h in range(2, 6)), "drive 0 adds no harmonics", s["drive_0"])
    check(s["drive_50"]["2"] > -60 and s["drive_100"]["2"] > s["drive_50"]["2"], "drive adds a growing 2nd harmonic",
          (s["drive_50"]["2"], s["drive_100"]["2"]))
    check(abs(s["drive_0"]["1"] - fundamental) < 3, "the fundamental passes", (fundamental, s["drive_0"]["1"]))

    w = m["waveforms"]
    check(w["drive_0_peak"] > 0.1, "the wet band is there at drive 0", w["drive_0_peak"])

    meter = m["meter"]
    peaks = [meter["burst_%d" % level]["peak"] for level in (-30, -18, -6)]
    for level in (-30, -18, -6):
        b = meter["burst_%d" % level]
        check(b["before"] == 0, "meter dark before the burst at %d dBFS" % level, b["before"])
        check(b["first_block"] >= 0.9 * b["peak"], "instant attack at %d dBFS" % level, b)
        check(0.2 * b["at_end_of_burst"] < b["one_second_after"] < b["at_end_of_burst"], "slow release at %d dBFS" % level, b)
    check(peaks == sorted(peaks), "louder bursts light more", peaks)
    check(abs((peaks[2] - peaks[1]) - 12 / 48) < 0.03, "12 dB more is a quarter of the meter", peaks)

    if failures:
        print(json.dumps(m, indent=2, sort_keys=True))
        print("\n".join("FAILED: " + x for x in failures))
        sys.exit(1)
    print("all pictures present; measured shapes as expected")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the README's pictures from the built plug-in itself.

Renders test signals through the built Halvern.vst3 with halvern-render,
measures the band filters and the meter with halvern-docs-data (the
plug-in's own classes), photographs the editor with halvern-editor-host
under Xvfb, and plots with matplotlib:

  filters.png     band low-pass / high-pass at 120 Hz for each style, and the
                  wet band as the plug-in renders it
  harmonics.png   a 55 Hz sine before and after, drive 0 / 50 / 100 %, mix 50 %
  waveforms.png   the wet path alone at drive 0 / 50 / 100 %
  meter.png       the level meter's response to a burst, and its mapping
  editor.png, editor@2x.png   the editor in a real window, 1x and 2x

measurements.json holds the figures the pictures show, for the tests.

usage: make-docs.py --build BUILD_DIR --out DIR [--quick]
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

RATE = 48000
STYLES = ["6db", "12db", "24db", "48db"]
INK = "#3b032d"
BLUE = "#3377c7"
LIGHT = "#8fb3e0"
PINK = "#d4145a"


def write_wav(path, channels):
    """32-bit float WAV of equally long channels."""
    data = np.stack(channels, axis=1).astype("<f4").tobytes()
    n = len(channels)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 3, n, RATE, RATE * 4 * n, 4 * n, 32)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def read_wav(path):
    """Channels of a 32-bit float or 16/24-bit PCM WAV, as float arrays."""
    with open(path, "rb") as f:
        b = f.read()
    i, fmt, data = 12, None, None
    while i + 8 <= len(b):
        cid, size = b[i:i + 4], struct.unpack("<I", b[i + 4:i + 8])[0]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", b[i + 8:i + 24])
        elif cid == b"data":
            data = b[i + 8:i + 8 + size]
        i += 8 + size + (size & 1)
    tag, n, _, _, _, bits = fmt
    if tag in (3, 0xFFFE) and bits == 32:
        x = np.frombuffer(data, "<f4")
    elif bits == 24:
        raw = np.frombuffer(data, np.uint8).reshape(-1, 3)
        v = raw[:, 0].astype(np.int32) | (raw[:, 1].astype(np.int32) << 8) | (raw[:, 2].astype(np.int32) << 16)
        x = np.where(v >= 1 << 23, v - (1 << 24), v) / float(1 << 23)
    else:
        x = np.frombuffer(data, "<i2") / 32768.0
    return [np.asarray(x[c::n], dtype=np.float64) for c in range(n)]


class Tools:
    def __init__(self, build, work):
        self.build = build
        self.work = work
        self.render_tool = os.path.join(build, "halvern-render_artefacts/Release/halvern-render")
        self.data_tool = os.path.join(build, "halvern-docs-data_artefacts/Release/halvern-docs-data")
        self.editor_tool = os.path.join(build, "halvern-editor-host_artefacts/Release/halvern-editor-host")
        self.bundle = os.path.join(build, "Halvern_artefacts/Release/VST3/Halvern.vst3")
        for p in (self.render_tool, self.data_tool, self.editor_tool, self.bundle):
            if not os.path.exists(p):
                sys.exit("make-docs: %s is missing; build first (scripts/make-docs.sh does)" % p)
        self.count = 0

    def render(self, signal, settings):
        """The signal (one array, stereo identical) through the plug-in."""
        self.count += 1
        src = os.path.join(self.work, "in%d.wav" % self.count)
        dst = os.path.join(self.work, "out%d.wav" % self.count)
        write_wav(src, [signal, signal])
        args = [self.render_tool, src, dst, "--plugin", self.bundle, "--quiet", "--force", "--bits", "32f"]
        for k, v in settings.items():
            args += ["--set", "%s=%s" % (k, v)]
        subprocess.run(args, check=True)
        return read_wav(dst)[0]

    def data(self, what):
        path = os.path.join(self.work, what + ".csv")
        subprocess.run([self.data_tool, what, path], check=True)
        return np.genfromtxt(path, delimiter=",", names=True)


def magnitude_db(impulse, n_fft):
    spectrum = np.fft.rfft(impulse[:n_fft], n_fft)
    freqs = np.fft.rfftfreq(n_fft, 1.0 / RATE)
    return freqs, 20 * np.log10(np.maximum(np.abs(spectrum), 1e-12))


def at(freqs, db, hz):
    return float(np.interp(hz, freqs, db))


def hz_ticks(ax, ticks):
    ax.set_xticks(ticks)
    ax.set_xticklabels(["%gk" % (t / 1000) if t >= 1000 else "%g" % t for t in ticks])
    ax.minorticks_off()


def style_axes(ax, title):
    ax.set_title(title, color=INK, fontsize=10, loc="left")
    ax.grid(True, which="both", color="#dddddd", linewidth=0.6)
    for s in ax.spines.values():
        s.set_color("#bbbbbb")
    ax.tick_params(colors="#555555", labelsize=8)


def plot_filters(tools, out, dpi, measured):
    data = tools.data("filters")
    n_fft = len(data["n"])
    colours = [LIGHT, BLUE, INK, PINK]
    fig, axes = plt.subplots(1, 3, figsize=(12, 3.8), sharey=True)
    figures = {}
    for i, style in enumerate(STYLES):
        freqs, lp = magnitude_db(data["lp%d" % (6 << i)], n_fft)
        _, hp = magnitude_db(data["hp%d" % (6 << i)], n_fft)
        axes[0].semilogx(freqs[1:], lp[1:], color=colours[i], label=style)
        axes[1].semilogx(freqs[1:], hp[1:], color=colours[i], label=style)
        figures[style] = {
            "lowpass_db_at_120": at(freqs, lp, 120), "lowpass_db_at_240": at(freqs, lp, 240),
            "lowpass_db_at_60": at(freqs, lp, 60), "highpass_db_at_120": at(freqs, hp, 120),
            "highpass_db_at_60": at(freqs, hp, 60), "highpass_db_at_240": at(freqs, hp, 240),
        }

    # The wet band through the plug-in: an impulse with the dry path muted,
    # drive 0 (a linear path), mix 100 %, tone 100 % (tone filter at 960 Hz).
    boost = 10 ** (36 / 20)
    start = RATE // 2
    for i, style in enumerate(STYLES):
        x = np.zeros(start + n_fft)
        x[start] = 1.0
        y = tools.render(x, {"Solo": "on", "Drive": 0, "Mix": 100, "Tone": 100, "Frequency": 120,
                             "Link": "off", "Style": style})
        freqs, band = magnitude_db(y[start:] / boost, n_fft)
        axes[2].semilogx(freqs[1:], band[1:], color=colours[i], label=style)
        peak = int(np.argmax(band[1:])) + 1
        figures[style]["plugin_band_peak_hz"] = float(freqs[peak])
        figures[style]["plugin_band_db_at_30"] = at(freqs, band, 30)
        figures[style]["plugin_band_db_at_960"] = at(freqs, band, 960)

    for ax, title in zip(axes, ["band low-pass at 120 Hz", "band high-pass at 120 Hz",
                                "the wet band through the plug-in (tone 100 %)"]):
        style_axes(ax, title)
        ax.set_xlim(20, 4000)
        hz_ticks(ax, [20, 50, 120, 240, 500, 1000, 2000, 4000])
        ax.set_ylim(-90, 6)
        ax.axvline(120, color="#999999", linewidth=0.8, linestyle=":")
        ax.set_xlabel("Hz", fontsize=8)
    axes[0].set_ylabel("dB", fontsize=8)
    axes[0].legend(fontsize=8, frameon=False, title="style", title_fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "filters.png"), dpi=dpi)
    plt.close(fig)
    measured["filters"] = figures


def plot_spectra(tools, out, dpi, measured, seconds):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = 0.25 * np.sin(2 * np.pi * 55 * t)
    window = np.hanning(n // 2)
    tail = slice(n // 2, n)  # after every glide has settled

    def spectrum(y):
        s = np.abs(np.fft.rfft(y[tail] * window)) / (window.sum() / 2)
        return np.fft.rfftfreq(n // 2, 1.0 / RATE), 20 * np.log10(np.maximum(s, 1e-9))

    drives = [0, 50, 100]
    fig, axes = plt.subplots(4, 1, figsize=(9, 8), sharex=True)
    figures = {}
    rows = [("input: 55 Hz sine, -12 dBFS", x)]
    for d in drives:
        rows.append(("output: mix 50 %%, drive %d %%" % d, tools.render(x, {"Mix": 50, "Drive": d})))
    for ax, (title, y) in zip(axes, rows):
        f, db = spectrum(y)
        ax.semilogx(f[1:], db[1:], color=INK, linewidth=0.8)
        style_axes(ax, title)
        ax.set_ylim(-110, 0)
        ax.set_ylabel("dBFS", fontsize=8)
        levels = {}
        for h in range(1, 9):
            bin_ = int(round(55 * h * (n // 2) / RATE))
            level = float(db[max(bin_ - 2, 0):bin_ + 3].max())
            levels[h] = level
            if level > -100:
                ax.annotate("%d×" % h if h > 1 else "55 Hz", (55 * h, level), textcoords="offset points",
                            xytext=(0, 4), ha="center", fontsize=7, color=PINK)
        if title.startswith("output"):
            figures["drive_%s" % title.rsplit(" ", 2)[-2]] = levels
        else:
            figures["input"] = levels
    axes[-1].set_xlim(30, 2000)
    hz_ticks(axes[-1], [55, 110, 165, 220, 330, 440, 660, 880, 1320, 2000])
    axes[-1].set_xlabel("Hz", fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "harmonics.png"), dpi=dpi)
    plt.close(fig)
    measured["spectra"] = figures


def plot_waveforms(tools, out, dpi, measured):
    n = RATE
    t = np.arange(n) / RATE
    x = 0.25 * np.sin(2 * np.pi * 55 * t)
    show = slice(int(0.8 * RATE), int(0.8 * RATE + 2 * RATE / 55))  # two cycles, settled
    fig, ax = plt.subplots(figsize=(9, 3.4))
    colours = {0: LIGHT, 50: BLUE, 100: INK}
    figures = {}
    for d in (0, 50, 100):
        y = tools.render(x, {"Solo": "on", "Mix": 50, "Drive": d, "Frequency": 120, "Tone": 50})
        ms = (np.arange(show.stop - show.start)) / RATE * 1000
        ax.plot(ms, y[show], color=colours[d], label="drive %d %%" % d, linewidth=1.2)
        figures["drive_%d_peak" % d] = float(np.abs(y[show]).max())
    style_axes(ax, "the wet path alone (solo on, mix 50 %, frequency 120 Hz, 55 Hz sine in): drive reshapes the band")
    ax.set_xlabel("ms", fontsize=8)
    ax.legend(fontsize=8, frameon=False)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "waveforms.png"), dpi=dpi)
    plt.close(fig)
    measured["waveforms"] = figures


def plot_meter(tools, out, dpi, measured):
    data = tools.data("meter")
    fig, (ax, ax2) = plt.subplots(1, 2, figsize=(12, 3.6), gridspec_kw={"width_ratios": [3, 1.2]})
    colours = {-30.0: LIGHT, -18.0: BLUE, -6.0: INK}
    figures = {}
    settled = []
    for level in (-30.0, -18.0, -6.0):
        rows = data[data["level_db"] == level]
        ax.plot(rows["time_s"], rows["meter"], color=colours[level], label="burst at %d dBFS" % level)
        on = rows[(rows["time_s"] > 0.5) & (rows["time_s"] <= 1.5)]
        after = rows[rows["time_s"] > 1.5]
        peak = float(on["meter"].max())
        first = float(on["meter"][0])
        half = after[after["meter"] <= peak / 2]
        figures["burst_%d" % level] = {
            "before": float(rows[rows["time_s"] <= 0.5]["meter"].max()),
            "first_block": first,
            "peak": peak,
            "at_end_of_burst": float(on["meter"][-1]),
            "one_second_after": float(after[after["time_s"] >= 2.5]["meter"][0]),
            "seconds_to_half": float(half["time_s"][0] - 1.5) if len(half) else None,
        }
        settled.append((level, peak))
    ax.axvspan(0.5, 1.5, color="#f0e6ee")
    style_axes(ax, "meter level read by the editor, every 10 ms (mix 50 %, drive 50 %, 55 Hz burst 0.5-1.5 s)")
    ax.set_xlabel("s", fontsize=8)
    ax.set_ylim(0, 1)
    ax.legend(fontsize=8, frameon=False)
    levels, peaks = zip(*settled)
    ax2.plot(levels, [p * 48 for p in peaks], "o-", color=INK)
    style_axes(ax2, "meter tick reached against burst level")
    ax2.set_xlabel("burst dBFS", fontsize=8)
    ax2.set_ylabel("ticks of 48", fontsize=8)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "meter.png"), dpi=dpi)
    plt.close(fig)
    measured["meter"] = figures


def screenshots(tools, out):
    """The editor in a real window on a private X server."""
    xvfb = shutil.which("xvfb-run")
    if xvfb is None:
        sys.exit("make-docs: xvfb-run is missing (Debian package xvfb)")
    for name, extra in (("editor.png", []), ("editor@2x.png", ["--size", "840x872"])):
        subprocess.run([xvfb, "-a", "-s", "-screen 0 2000x1600x24", tools.editor_tool, "--plugin", tools.bundle]
                       + extra + ["--screenshot", os.path.join(out, name)], check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true", help="shorter signals, smaller pictures")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    dpi = 60 if args.quick else 110
    measured = {"quick": args.quick}
    with tempfile.TemporaryDirectory(prefix="halvern-docs") as work:
        tools = Tools(os.path.abspath(args.build), work)
        plot_filters(tools, args.out, dpi, measured)
        plot_spectra(tools, args.out, dpi, measured, 1.0 if args.quick else 4.0)
        plot_waveforms(tools, args.out, dpi, measured)
        plot_meter(tools, args.out, dpi, measured)
        screenshots(tools, args.out)
    with open(os.path.join(args.out, "measurements.json"), "w") as f:
        json.dump(measured, f, indent=2, sort_keys=True)
    print("make-docs: pictures in %s" % args.out)


if __name__ == "__main__":
    main()

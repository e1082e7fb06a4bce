#!/usr/bin/python3
"""Measures what each factory preset does for small speakers.

Renders a plucked bass riff (E1 to B1) through the built Halvern.vst3 with
halvern-render, once per factory preset and once for a reference setting,
brings every output to the input's integrated loudness (ITU-R BS.1770:
K-weighting, 400 ms blocks, absolute and relative gates), and reports:

  phone   loudness that survives a phone speaker model (4th-order Butterworth
          high-pass at 300 Hz), output against input, in dB
  laptop  the same for a laptop speaker model (high-pass at 150 Hz)
  >1 kHz  the share of the output's energy above 1 kHz (harshness), and the
          input's
  peak    change of the full-band sample peak, output against input, in dB
          (from 250 ms on, once the gains have glided to their settings)
  phone at equal peak
          the phone figure when the output is brought to the input's peak
          instead of its loudness (phone less peak): what is left on a
          master with no limiter after Halvern
  level   change of integrated loudness before it is matched (how much
          louder the preset plays than bypass), in LU

  measure-presets.py --build BUILD [--json OUT.json] [--readme README.md]

--readme rewrites the table between the preset markers of that Markdown file
(docs/manual.md).
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

SAMPLE_RATE = 48000
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The plug-in's parameter table, as engine/ParameterTable.h gives it.
PARAMETER_LIST = os.path.join(ROOT, "tools", "parameters.json")
# The texts halvern-render takes for the values of each kind of parameter.
VALUE_WORDS = {"onOff": ("off", "on"), "slope": ("6db", "12db", "24db", "48db")}

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "common"))
from atomic_write import write_atomically  # noqa: E402 (tools/common)

# ---------------------------------------------------------------------------
# Filters


def biquad(x, b, a):
    """One second-order section (a[0] = 1), direct form I, double precision.
    numpy has no recursive filter: the feed-forward part is vectorised, the
    feedback runs as a plain loop, fast enough for a ten-second riff."""
    ff = b[0] * x
    ff[1:] += b[1] * x[:-1]
    ff[2:] += b[2] * x[:-2]
    a1, a2 = float(a[1]), float(a[2])
    out = [0.0] * len(x)
    y1 = y2 = 0.0
    for i, v in enumerate(ff.tolist()):
        y = v - a1 * y1 - a2 * y2
        out[i] = y
        y2, y1 = y1, y
    return np.array(out)


def k_weighting(fs):
    """The two stages of BS.1770's K-weighting for sample rate fs, from the
    analogue design (shelf and high-pass) through the bilinear transform."""
    f0, gain_db, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / fs)
    vh = 10.0 ** (gain_db / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    shelf = ((vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0), (
        1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / fs)
    a0 = 1.0 + k / q + k * k
    highpass = (1.0, -2.0, 1.0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)
    return [shelf, highpass]


# The coefficients BS.1770-4 publishes for 48 kHz (Tables 1 and 2).
PUBLISHED_48K = [
    ((1.53512485958697, -2.69169618940638, 1.19839281085285), (1.0, -1.69065929318241, 0.73248077421585)),
    ((1.0, -2.0, 1.0), (1.0, -1.99004745483398, 0.99007225036621)),
]


def check_k_weighting():
    for (b, a), (pb, pa) in zip(k_weighting(48000), PUBLISHED_48K):
        for mine, published in zip(b + a, pb + pa):
            if abs(mine - published) > 2e-8:
                sys.exit(f"measure-presets: K-weighting coefficient {mine!r} differs from the published {published!r}")


def butterworth_highpass4(fs, fc):
    """4th-order Butterworth high-pass as two biquads (bilinear transform,
    prewarped): the small-speaker model."""
    sections = []
    k = math.tan(math.pi * fc / fs)
    for q in (1.0 / (2.0 * math.cos(math.pi / 8.0)), 1.0 / (2.0 * math.cos(3.0 * math.pi / 8.0))):
        a0 = 1.0 + k / q + k * k
        sections.append(((1.0 / a0, -2.0 / a0, 1.0 / a0), (1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)))
    return sections


def cascade(x, sections):
    for b, a in sections:
        x = biquad(x, b, a)
    return x


# ---------------------------------------------------------------------------
# Loudness


def integrated_loudness(channels, fs):
    """BS.1770 integrated loudness in LUFS of a list of channels (weights 1)."""
    weighted = [cascade(c, k_weighting(fs)) for c in channels]
    block, step = int(0.4 * fs), int(0.1 * fs)
    count = 1 + (len(weighted[0]) - block) // step
    if count < 1:
        raise ValueError("shorter than one 400 ms block")
    power = np.zeros(count)
    for w in weighted:
        squares = np.concatenate(([0.0], np.cumsum(w * w)))
        starts = np.arange(count) * step
        power += (squares[starts + block] - squares[starts]) / block
    loudness = -0.691 + 10.0 * np.log10(np.maximum(power, 1e-30))
    gated = power[loudness > -70.0]
    if len(gated) == 0:
        return -math.inf
    relative = -0.691 + 10.0 * math.log10(np.mean(gated)) - 10.0
    gated = power[(loudness > -70.0) & (loudness > relative)]
    return -0.691 + 10.0 * math.log10(np.mean(gated))


# ---------------------------------------------------------------------------
# Audio


def pluck(hz, t, length):
    """A plucked string: a few harmonics, the upper ones dying faster, a soft
    attack and a damped release."""
    v = np.zeros_like(t)
    inside = (t >= 0.0) & (t <= length + 0.08)
    tt = t[inside]
    for h in range(1, 7):
        decay = np.exp(-tt * (1.2 + 0.9 * h))
        v[inside] += np.sin(2.0 * math.pi * hz * h * tt) * decay / (h * h) * (1.6 if h == 2 else 1.0)
    attack = np.minimum(1.0, tt / 0.004)
    release = np.where(tt > length, np.exp(-(tt - length) / 0.015), 1.0)
    v[inside] *= 0.45 * attack * release
    return v


def bass_riff(seconds=10.0):
    """Eighth notes at 110 bpm over E1, G1, A1 and B1."""
    e1, fs1, g1, a1, b1 = 41.20, 46.25, 49.00, 55.00, 61.74
    notes = [e1, e1, g1, e1, a1, a1, b1, a1, e1, e1, g1, b1, a1, g1, fs1, e1]
    step = 60.0 / 110.0 / 2.0
    t = np.arange(int(seconds * SAMPLE_RATE)) / SAMPLE_RATE
    out = np.zeros_like(t)
    for k in range(int(seconds / step) + 1):
        out += pluck(notes[k % len(notes)], t - k * step, step * 0.85)
    return out


def write_wav(path, samples):
    """24-bit stereo, the same samples in both channels: a bass in the centre
    of a mix."""
    pcm = np.clip(np.round(samples * 8388607.0), -8388608, 8388607).astype("<i4")
    frames = np.repeat(pcm, 2).astype("<u4").view(np.uint8).reshape(-1, 4)[:, :3]
    data = frames.tobytes()
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(3)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(data)


def read_wav(path):
    """A WAV file's channels: 24-bit integer or 32-bit float samples (the
    renders are float, so that nothing above full scale is clipped)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a WAV file")
    position, fmt, samples = 12, None, None
    while position + 8 <= len(data):
        chunk, size = data[position:position + 4], int.from_bytes(data[position + 4:position + 8], "little")
        body = data[position + 8:position + 8 + size]
        if chunk == b"fmt ":
            tag = int.from_bytes(body[0:2], "little")
            if tag == 0xFFFE and len(body) >= 26:  # WAVE_FORMAT_EXTENSIBLE: the sub-format's tag
                tag = int.from_bytes(body[24:26], "little")
            fmt = (tag, int.from_bytes(body[2:4], "little"), int.from_bytes(body[14:16], "little"))
        elif chunk == b"data":
            samples = body
        position += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no format or data chunk")
    tag, channels, bits = fmt
    if tag == 3 and bits == 32:
        values = np.frombuffer(samples, dtype="<f4").astype(np.float64)
    elif tag == 1 and bits == 24:
        raw = np.frombuffer(samples, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        values = raw[:, 0] | (raw[:, 1] << 8) | (raw[:, 2] << 16)
        values = np.where(values >= 1 << 23, values - (1 << 24), values) / 8388608.0
    else:
        raise ValueError(f"{path}: {bits}-bit samples of format {tag} are not read here")
    return [values[c::channels] for c in range(channels)]


# ---------------------------------------------------------------------------
# Measuring


def parameter_table(path=PARAMETER_LIST):
    with open(path, encoding="utf-8") as f:
        return json.load(f)["parameters"]


def reference_setting(table):
    """Mix 50 %, every other parameter at its default."""
    defaults = {p["id"]: p["default"] for p in table}
    return {"name": "(reference: Mix 50 %)", "purpose": "Mix 50 %, every other parameter at its default.",
            "values": dict(defaults, BOOST_ID=50)}


def set_arguments(values, table):
    words = {p["id"]: VALUE_WORDS[p["text"]] for p in table if p["text"] in VALUE_WORDS}
    args = []
    for pid, v in values.items():
        text = words[pid][int(v)] if pid in words else f"{v:g}"
        args += ["--set", f"{pid}={text}"]
    return args


def high_share(channels, fs, above=1000.0):
    """Share of the energy above `above` Hz, over all channels."""
    spectra = [np.abs(np.fft.rfft(c)) ** 2 for c in channels]
    freqs = np.fft.rfftfreq(len(channels[0]), 1.0 / fs)
    return float(sum(s[freqs > above].sum() for s in spectra) / sum(s.sum() for s in spectra))


def measure(render, bundle, riff_path, riff, values, folder, table):
    out_path = os.path.join(folder, "out.wav")
    subprocess.run([render, riff_path, out_path, "--plugin", bundle, "--force", "--quiet", "--bits", "32f"]
                   + set_arguments(values, table), check=True)
    out = read_wav(out_path)
    fs = SAMPLE_RATE
    result = {"loudness": integrated_loudness(out, fs) - integrated_loudness(riff, fs)}
    out = [c * 10.0 ** (-result["loudness"] / 20.0) for c in out]
    for model, fc in (("phone", 300.0), ("laptop", 150.0)):
        hp = butterworth_highpass4(fs, fc)
        result[model] = (integrated_loudness([cascade(c, hp) for c in out], fs)
                         - integrated_loudness([cascade(c, hp) for c in riff], fs))
    result["above1k"] = high_share(out, fs)
    result["above1kInput"] = high_share(riff, fs)
    # The peak from 250 ms on: the gains glide to their settings over the first
    # tens of milliseconds of a render.
    settled = int(0.25 * fs)
    result["peak"] = 20.0 * math.log10(max(np.max(np.abs(c[settled:])) for c in out)
                                       / max(np.max(np.abs(c[settled:])) for c in riff))
    result["phoneEqualPeak"] = result["phone"] - result["peak"]
    return result


def signed(x):
    """One decimal with its sign, and no "-0.0"."""
    text = f"{x:+.1f}"
    return "+0.0" if text == "-0.0" else text


def markdown(presets, rows):
    on_off = ("off", "on")
    slopes = ("6 dB", "12 dB", "24 dB", "48 dB")
    lines = ["| Preset | Purpose | Mix | Frequency | Drive | Tone | Style | Link | Solo | Output |",
             "|---|---|---|---|---|---|---|---|---|---|"]
    for p in presets:
        v = p["values"]
        extra = ""
        if v["INPUT_ID"] or v["POSITION_ACTIVE_ID"]:
            extra = f" (Input {v['INPUT_ID']:g} dB, Position {v['POSITION_ID']:g} ms {on_off[int(v['POSITION_ACTIVE_ID'])]})"
        lines.append(f"| {p['name']} | {p['purpose']}{extra} | {v['BOOST_ID']:g} % | {v['FREQUENCY_ID']:g} Hz | "
                     f"{v['DRIVE_ID']:g} % | {v['TONE_ID']:g} % | {slopes[int(v['STYLE_ID'])]} | "
                     f"{on_off[int(v['LINK_ID'])]} | {on_off[int(v['SOLO_ID'])]} | {v['OUTPUT_ID']:g} dB |")
    lines += ["", "| Preset | Phone | Phone at equal peak | Laptop | Energy > 1 kHz | Peak | Level |",
              "|---|---|---|---|---|---|---|"]
    for r in rows:
        m = r["measured"]
        lines.append(f"| {r['name']} | {signed(m['phone'])} dB | {signed(m['phoneEqualPeak'])} dB | {signed(m['laptop'])} dB | "
                     f"{100 * m['above1k']:.5f} % | {signed(m['peak'])} dB | {signed(m['loudness'])} LU |")
    return "\n".join(lines) + "\n"


def rewrite_readme(path, table):
    begin, end = "<!-- preset-measurements:begin -->", "<!-- preset-measurements:end -->"
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if text.count(begin) != 1 or text.count(end) != 1:
        sys.exit(f"measure-presets: {path} has no single pair of preset markers")
    head, rest = text.split(begin)
    _, tail = rest.split(end)
    write_atomically(path, head + begin + "\n" + table + end + tail)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build folder (with halvern-render and Halvern.vst3)")
    parser.add_argument("--json", help="write the figures here")
    parser.add_argument("--readme", help="rewrite the preset table in this README")
    parser.add_argument("--source", default=os.path.join(ROOT, "resources/presets/factory-presets.json"))
    args = parser.parse_args()

    check_k_weighting()
    render = os.path.join(args.build, "halvern-render_artefacts/Release/halvern-render")
    bundle = os.path.join(args.build, "Halvern_artefacts/Release/VST3/Halvern.vst3")
    for needed in (render, bundle):
        if not os.path.exists(needed):
            sys.exit(f"measure-presets: {needed} is missing (build first)")

    with open(args.source, encoding="utf-8") as f:
        presets = json.load(f)["presets"]

    table = parameter_table()
    reference = reference_setting(table)

    riff = bass_riff()
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        riff_path = os.path.join(folder, "riff.wav")
        write_wav(riff_path, riff)
        riff = read_wav(riff_path)  # exactly what the plug-in gets
        for p in presets + [reference]:
            rows.append({"name": p["name"], "purpose": p["purpose"],
                         "measured": measure(render, bundle, riff_path, riff, p["values"], folder, table)})
            m = rows[-1]["measured"]
            print(f"{p['name']:24} phone {m['phone']:+5.1f} dB  laptop {m['laptop']:+5.1f} dB  "
                  f">1 kHz {100 * m['above1k']:.5f} % (input {100 * m['above1kInput']:.5f} %)  "
                  f"peak {m['peak']:+5.1f} dB  phone at equal peak {m['phoneEqualPeak']:+5.1f} dB  "
                  f"level {m['loudness']:+5.1f} LU", flush=True)

    if args.json:
        figures = {"input": "plucked bass riff E1-B1, 10 s, 48 kHz, 24-bit, the same in both channels", "presets": rows}
        write_atomically(args.json, json.dumps(figures, indent=1) + "\n")
    if args.readme:
        rewrite_readme(args.readme, markdown(presets, rows))


if __name__ == "__main__":
    main()

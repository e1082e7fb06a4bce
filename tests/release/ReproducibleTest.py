#!/usr/bin/python3
"""The release archives are the same bytes when packed twice from the same
build and commit, as two release builds on two machines pack them: each run
from its own copy of the build's files, the copies with other file times and
permissions, packed in other folders under another umask and time zone.

    ReproducibleTest.py linux --build BUILD_DIR
        the Debian package and the tarball (packaging/make-deb.sh, make-tarball.sh)
    ReproducibleTest.py windows -- cmake -D... -P Package.cmake
        the Windows installer and zip (the build's own packaging command)

A failure names the first member that differs and how (ArchiveDiff.py).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from ArchiveDiff import first_difference  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
ARGS = None

# The two runs: the inputs' times and permissions, the umask and the time zone.
RUNS = (
    {"name": "a", "age": 0, "private": False, "umask": 0o022, "tz": "UTC"},
    {"name": "b", "age": 3 * 86400 + 7, "private": True, "umask": 0o077, "tz": "Pacific/Auckland"},
)


def copy_input(source, target, run):
    """Copies a file or folder, then gives it the run's times and permissions."""
    target.parent.mkdir(parents=True, exist_ok=True)
    if source.is_dir():
        shutil.copytree(source, target, symlinks=True)
    else:
        shutil.copy2(source, target)
    stamp = time.time() - run["age"]
    paths = [target] + (sorted(target.rglob("*")) if target.is_dir() else [])
    for path in reversed(paths):
        if run["private"]:
            executable = path.is_dir() or os.access(path, os.X_OK)
            path.chmod(0o700 if executable else 0o600)
        os.utime(path, (stamp, stamp), follow_symlinks=False)


def run_with(run, command, **kwargs):
    env = dict(os.environ, TZ=run["tz"])
    result = subprocess.run(command, env=env, capture_output=True, text=True,
                            preexec_fn=lambda: os.umask(run["umask"]), **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, command))} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def pack_linux(build, work, run):
    """make-deb.sh and make-tarball.sh on a copy of the build's release files."""
    copy = work / "build"
    copy.mkdir(parents=True)
    version = next(line for line in (build / "CMakeCache.txt").read_text().splitlines()
                   if line.startswith("CMAKE_PROJECT_VERSION:STATIC="))
    (copy / "CMakeCache.txt").write_text(version + "\n")
    for relative in ("Halvern_artefacts/Release/Standalone/Halvern", "Halvern_artefacts/Release/VST3/Halvern.vst3",
                     "Halvern_artefacts/Release/LV2/Halvern.lv2", "Halvern_artefacts/Release/CLAP/Halvern.clap",
                     "halvern-render_artefacts/Release/halvern-render",
                     "halvern-inspect_artefacts/Release/halvern-inspect", "presets/vst3"):
        copy_input(build / relative, copy / relative, run)
    out = work / "out"
    deb = run_with(run, [SOURCE / "packaging/make-deb.sh", copy, out]).strip().splitlines()[-1]
    tarball = run_with(run, [SOURCE / "packaging/make-tarball.sh", copy, out]).strip().splitlines()[-1]
    return [Path(deb), Path(tarball)]


def pack_windows(command, work, run):
    """The build's Package.cmake command with its inputs, stage and output elsewhere."""
    inputs = ("BUNDLE", "APP", "RENDER", "INSPECT", "CLAP", "PRESETS")
    packed = []
    for argument in command:
        name, _, value = argument[2:].partition("=") if argument.startswith("-D") else ("", "", "")
        if name in inputs:
            copied = work / "inputs" / name / Path(value).name
            copy_input(Path(value), copied, run)
            argument = f"-D{name}={copied}"
        elif name == "STAGE":
            argument = f"-DSTAGE={work / 'stage'}"
        elif name == "DIST":
            argument = f"-DDIST={work / 'dist'}"
        packed.append(argument)
    run_with(run, packed)
    return sorted((work / "dist").glob("Halvern-*"))


class SameBytesTwice(unittest.TestCase):
    def test_every_archive_is_the_same_bytes_when_packed_twice(self):
        with tempfile.TemporaryDirectory() as temporary:
            made = []
            for run in RUNS:
                work = Path(temporary) / run["name"]
                if ARGS.kind == "linux":
                    made.append(pack_linux(ARGS.build.resolve(), work, run))
                else:
                    made.append(pack_windows(ARGS.command, work, run))
            names = [[p.name for p in files] for files in made]
            self.assertEqual(names[0], names[1], "the two runs made other files")
            self.assertEqual(len(names[0]), 2, f"expected two archives, got {names[0]}")
            for a, b in zip(*made):
                with self.subTest(archive=a.name):
                    difference = first_difference(a, b)
                    self.assertTrue(difference is None, "packed twice from the same files, the archive "
                                    f"differs: {difference}; give that member a fixed time, order or permission")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("kind", choices=("linux", "windows"))
    parser.add_argument("--build", type=Path)
    parser.add_argument("command", nargs="*")
    ARGS, rest = parser.parse_known_args()
    if ARGS.kind == "linux" and not ARGS.build:
        parser.error("linux needs --build")
    if ARGS.kind == "windows" and not ARGS.command:
        parser.error("windows needs the packaging command after --")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The Debian package and the tarball made from the Release build, checked
the way a user and Debian's tools see them: every packaged file is where the
manual's table says (none missing, none elsewhere), lintian finds no error
and no warning, every binary has Debian's hardening, the tarball holds the package's files, and the version is the
same in CMake, the package, the programs' --version, the plug-in's factory,
the CHANGELOG and the file names in the README and the manual.

    PackageTest.py --build BUILD_DIR
"""
import argparse
import fnmatch
import re
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
BUILD = None
OUT = None


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, **kwargs)


def manual_table():
    """The paths of the manual's table of what the Debian package installs."""
    text = (SOURCE / "docs/manual.md").read_text(encoding="utf-8")
    start = text.index("| Path | What |")
    rows = []
    for line in text[start:].splitlines()[2:]:
        if not line.startswith("|"):
            break
        first_cell = line.split("|")[1]
        rows += re.findall(r"`([^`]+)`", first_cell)
    return rows


def matches(pattern, path):
    if pattern.endswith("/"):
        return path.startswith(pattern)
    return fnmatch.fnmatchcase(path, pattern)


def dep5(text):
    """The paragraphs of a machine-readable copyright file, as dicts of fields
    (a continued field keeps its lines)."""
    paragraphs = []
    for block in re.split(r"\n[ \t]*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line.strip()
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def dep5_license(paragraphs, path):
    """The licence a copyright file gives a path: its last matching Files paragraph's."""
    found = None
    for p in paragraphs:
        if "Files" in p and any(fnmatch.fnmatchcase(path, pattern) for pattern in p["Files"].split()):
            found = p["License"].splitlines()[0].strip()
    return found


def cmake_version():
    cache = (BUILD / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", cache, re.M).group(1)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        made = run(str(SOURCE / "packaging/make-deb.sh"), str(BUILD), str(OUT))
        if made.returncode != 0:
            raise AssertionError("packaging/make-deb.sh failed:\n" + made.stderr)
        cls.deb = Path(made.stdout.strip().splitlines()[-1])
        contents = run("dpkg-deb", "-c", str(cls.deb)).stdout
        cls.files = sorted(
            line.split(" ./", 1)[1] for line in contents.splitlines() if line.startswith("-"))
        cls.files = ["/" + f for f in cls.files]

    def test_every_file_is_where_the_manual_table_says(self):
        table = manual_table()
        self.assertTrue(table, "docs/manual.md has no '| Path | What |' table of the package's files")
        unlisted = [f for f in self.files if not any(matches(p, f) for p in table)]
        self.assertEqual(unlisted, [], "packaged files that the table in docs/manual.md does not list: "
                         "add them to the table or put them where it says")
        missing = [p for p in table if not any(matches(p, f) for f in self.files)]
        self.assertEqual(missing, [], "paths in the table in docs/manual.md that the package does not install")
        for needed in ("/usr/lib/vst3/Halvern.vst3/Contents/x86_64-linux/Halvern.so",
                       "/usr/lib/lv2/Halvern.lv2/manifest.ttl", "/usr/lib/lv2/Halvern.lv2/presets.ttl",
                       "/usr/bin/halvern", "/usr/bin/halvern-render", "/usr/bin/halvern-inspect",
                       "/usr/share/doc/halvern/copyright"):
            self.assertIn(needed, self.files)
        presets = [f for f in self.files if f.startswith("/usr/share/vst3/presets/Tarn Audio/Halvern/")]
        built = sorted(p.name for p in (BUILD / "presets/vst3").glob("*.vstpreset"))
        self.assertEqual(sorted(Path(p).name for p in presets), built,
                         "the package's factory presets are not the build's")

    def test_lintian_finds_no_error_and_no_warning(self):
        result = run("lintian", "--allow-root", str(self.deb))
        self.assertEqual(result.stdout + result.stderr, "",
                         "lintian's verdict on the package (mend the package, or add an override "
                         "with its reason)")

    def test_every_elf_file_is_hardened(self):
        # Debian's build flags: PIE, stack protector, fortified functions,
        # RELRO and bind-now. Control-flow protection is compiled in, but the
        # binaries cannot carry its mark: Debian 12's C start-up files
        # (crt1.o, crti.o) have none, and the linker marks only what every
        # object has.
        with tempfile.TemporaryDirectory() as unpacked:
            extracted = run("dpkg-deb", "-x", str(self.deb), unpacked)
            self.assertEqual(extracted.returncode, 0, extracted.stderr)
            elves = sorted(str(p) for p in Path(unpacked).rglob("*")
                           if p.is_file() and not p.is_symlink() and p.read_bytes()[:4] == b"\x7fELF")
            self.assertEqual(len(elves), 6, f"expected the three programs and three plug-in libraries (VST3, LV2, CLAP): {elves}")
            result = run("hardening-check", "--nocfprotection", *elves)
            self.assertEqual(result.returncode, 0, "hardening-check on the package's binaries (build them with "
                             "cmake/Hardening.cmake's flags):\n" + result.stdout + result.stderr)

    def test_copyright_is_dep5_and_gives_what_is_compiled_in_debians_licences(self):
        text = run("sh", "-c", f"dpkg-deb --fsys-tarfile '{self.deb}' | tar -xO ./usr/share/doc/halvern/copyright").stdout
        paragraphs = dep5(text)
        self.assertEqual(paragraphs[0].get("Format"),
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        texts = {p["License"].splitlines()[0] for p in paragraphs if "Files" not in p and "License" in p
                 and "\n" in p["License"]}
        for p in paragraphs[1:]:
            if "Files" not in p:
                continue
            for pattern in p["Files"].split():
                self.assertRegex(pattern, r"^[A-Za-z0-9_./*?-]+$", "Files: holds patterns, not prose")
            self.assertIn("Copyright", p, p["Files"])
            short = p["License"].splitlines()[0]
            self.assertTrue("\n" in p["License"] or short in texts, f"no text of the licence {short}")

        # What the build compiles in from Debian's JUCE, under the licence
        # Debian's own copyright file gives it.
        debian = dep5(Path("/usr/share/doc/juce-modules-source/copyright").read_text(encoding="utf-8"))
        objects = (BUILD / "CMakeFiles").glob("*/usr/share/juce/modules/*/*.cpp.o")
        modules = sorted({o.parts[o.parts.index("modules") + 1] for o in objects})
        self.assertIn("juce_audio_plugin_client", modules)
        places = [f"modules/{m}/x.cpp" for m in modules] + [
            "modules/juce_audio_processors/format_types/VST3_SDK/base/source/fobject.cpp",
            "modules/juce_audio_processors/format_types/VST3_SDK/pluginterfaces/base/funknown.cpp",
            "modules/juce_audio_processors/format_types/LV2_SDK/lv2/lv2/core/lv2.h"]
        wrong = []
        for place in places:
            theirs, ours = dep5_license(debian, place), dep5_license(paragraphs, "usr/share/juce/" + place)
            if theirs != ours:
                wrong.append(f"{place}: Debian says {theirs}, ours {ours}")
        self.assertEqual(wrong, [], "packaging/copyright gives compiled-in code another licence than Debian's "
                         "juce-modules-source does")

    def test_depends_come_from_the_binaries(self):
        depends = run("dpkg-deb", "-f", str(self.deb), "Depends").stdout
        for library in ("libc6", "libstdc++6", "libasound2", "libfreetype6", "libx11-6", "libxrandr2"):
            self.assertRegex(depends, r"(^|, )" + re.escape(library) + r"\b", "Depends: " + depends)

    def test_the_tarball_holds_the_package_files_and_its_install_script(self):
        made = run(str(SOURCE / "packaging/make-tarball.sh"), str(BUILD), str(OUT))
        self.assertEqual(made.returncode, 0, made.stderr)
        tarball = Path(made.stdout.strip().splitlines()[-1])
        top = f"Halvern-{cmake_version()}-linux-x86_64"
        self.assertEqual(tarball.name, top + ".tar.gz")
        with tarfile.open(tarball) as archive:
            members = {m.name: m for m in archive.getmembers()}
        files = sorted(n[len(top):] for n, m in members.items() if m.isfile())
        expected = sorted(f[len("/usr"):] for f in self.files) + ["/VERSION", "/install.sh"]
        self.assertEqual(files, sorted(expected))
        self.assertTrue(members[top + "/install.sh"].mode & 0o111, "install.sh is not executable")
        self.assertEqual({(m.uid, m.gid) for m in members.values()}, {(0, 0)})

    def test_the_tarball_installs_per_user_and_uninstalls_without_a_trace(self):
        made = run(str(SOURCE / "packaging/make-tarball.sh"), str(BUILD), str(OUT))
        tarball = Path(made.stdout.strip().splitlines()[-1])
        with tempfile.TemporaryDirectory() as home:
            home = Path(home)
            with tarfile.open(tarball) as archive:
                archive.extractall(home / "unpacked")
            script = next((home / "unpacked").glob("*/install.sh"))
            env = {"HOME": str(home), "PATH": "/usr/bin:/bin"}
            result = run(str(script), env=env)
            self.assertEqual(result.returncode, 0, result.stderr)
            inspect = run(str(home / ".local/bin/halvern-inspect"), env=env)
            self.assertEqual(inspect.returncode, 0, inspect.stderr)
            self.assertEqual(inspect.stdout.splitlines()[0], f"Bundle: {home}/.vst3/Halvern.vst3",
                             "the installed halvern-inspect did not find the user's bundle by itself")
            for path in (".lv2/Halvern.lv2/manifest.ttl", ".vst3/presets/Tarn Audio/Halvern/808 Sub.vstpreset",
                         ".local/share/applications/halvern.desktop", ".local/share/man/man1/halvern-render.1.gz"):
                self.assertTrue((home / path).is_file(), path + " was not installed")
            result = run(str(script), "--uninstall", env=env)
            self.assertEqual(result.returncode, 0, result.stderr)
            left = sorted(str(p.relative_to(home)) for p in home.rglob("*")
                          if not str(p.relative_to(home)).startswith("unpacked"))
            self.assertEqual(left, [], "files or folders left after install.sh --uninstall")


class Versions(unittest.TestCase):
    def test_every_place_has_the_cmake_version(self):
        version = cmake_version()
        self.assertRegex(version, r"^\d+\.\d+(\.\d+)?$")
        for program in ("halvern-render", "halvern-inspect"):
            binary = BUILD / f"{program}_artefacts/Release/{program}"
            self.assertEqual(run(str(binary), "--version").stdout, f"{program} {version}\n")
        factory = run(str(BUILD / "halvern-inspect_artefacts/Release/halvern-inspect")).stdout
        self.assertIn(f'version "{version}"', factory, "the plug-in's factory reports another version")

        changelog = (SOURCE / "CHANGELOG.md").read_text(encoding="utf-8")
        newest = re.search(r"^## (\S+) \(", changelog, re.M)
        self.assertIsNotNone(newest, "CHANGELOG.md has no '## VERSION (DATE)' entry")
        self.assertEqual(newest.group(1), version, "CHANGELOG.md's newest entry is not this version")

        for doc in ("README.md", "docs/manual.md"):
            text = (SOURCE / doc).read_text(encoding="utf-8")
            named = set(re.findall(r"halvern_([0-9.]+)_amd64\.deb|Halvern-([0-9.]+)-(?:linux|windows)", text))
            versions = {a or b for a, b in named}
            self.assertEqual(versions, {version}, f"file names in {doc} carry other versions")

        nsis = (SOURCE / "tools/installer/Halvern.nsi").read_text()
        self.assertIn('VIProductVersion "${VERSION}.0.0"', nsis)
        self.assertEqual(len(version.split(".")), 2,
                         "Halvern.nsi makes VIProductVersion from a two-part version")


def main():
    global BUILD, OUT
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path)
    args, rest = parser.parse_known_args()
    BUILD = args.build.resolve()
    with tempfile.TemporaryDirectory() as out:
        OUT = Path(out)
        unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

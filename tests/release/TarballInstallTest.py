#!/usr/bin/python3
"""The tarball's install.sh as users meet it: unpacked and installed for every
user under root's umask 077, everything readable by others with the .deb's
modes; per user, over files of the user's own at Halvern's names (refused,
nothing changed); an upgrade from a version with one more preset (the dropped
preset goes); an install that fails half-way (~/.lv2 a file) or whose
libraries are missing (named, nothing installed); --uninstall removing only
what the install put there.

    TarballInstallTest.py --build BUILD_DIR
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
BUILD = None
TARBALL = None


def run(*args, umask=None, **kwargs):
    def preexec():
        if umask is not None:
            os.umask(umask)
    return subprocess.run([str(a) for a in args], capture_output=True, text=True, preexec_fn=preexec, **kwargs)


def tree(root, skip=()):
    """Every path under root, relative, except those under `skip`."""
    return sorted(str(p.relative_to(root)) for p in root.rglob("*")
                  if not any(str(p.relative_to(root)).startswith(s) for s in skip))


class TarballInstall(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="halvern-tarball-test"))
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.home = self.scratch / "home"
        self.home.mkdir()
        self.env = {"HOME": str(self.home), "PATH": "/usr/bin:/bin"}

    def unpack(self, umask=0o022, into="unpacked"):
        """The tarball unpacked as a user with this umask does it (tar applies
        the umask for a user, keeps the archive's modes for root)."""
        target = self.scratch / into
        target.mkdir()
        result = run("tar", "-C", target, "--strip-components=1", "--no-same-permissions", "-xzf", TARBALL,
                     umask=umask)
        self.assertEqual(result.returncode, 0, result.stderr)
        return target / "install.sh"

    def test_for_every_user_under_umask_077_every_file_is_readable_by_others(self):
        script = self.unpack(umask=0o077)
        prefix = self.scratch / "usr-local"
        result = run(script, "--prefix", prefix, env=self.env, umask=0o077)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        wrong = []
        for path in [prefix] + sorted(prefix.rglob("*")):
            mode = stat.S_IMODE(path.lstat().st_mode)
            relative = str(path.relative_to(prefix))
            if path.is_dir():
                expected = 0o755
            elif relative.startswith("bin/") or path.suffix == ".so":
                expected = 0o755
            else:
                expected = 0o644
            if mode != expected:
                wrong.append(f"{relative}: {mode:04o}, expected {expected:04o}")
        self.assertEqual(wrong, [], "install.sh --prefix under umask 077 left files other users cannot use")
        version = run(prefix / "bin/halvern-render", "--version")
        self.assertEqual(version.returncode, 0, version.stderr)

    def test_a_users_own_files_at_halverns_names_are_refused_and_kept(self):
        script = self.unpack()
        own = {
            ".local/bin/halvern-render": "#!/bin/sh\necho my own halvern-render\n",
            ".local/share/applications/halvern.desktop": "[Desktop Entry]\nName=mine\n",
            ".vst3/presets/Tarn Audio/Halvern/Phone Speaker.vstpreset": "my own preset",
        }
        for relative, text in own.items():
            (self.home / relative).parent.mkdir(parents=True, exist_ok=True)
            (self.home / relative).write_text(text)
        before = tree(self.home)
        result = run(script, env=self.env)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for relative in own:
            self.assertIn(str(self.home / relative), result.stderr, "the refusal does not name the user's file")
            self.assertEqual((self.home / relative).read_text(), own[relative], relative + " was changed")
        self.assertEqual(tree(self.home), before, "a refused install changed the home folder")
        self.assertNotIn("Installed", result.stdout)

        # Moved away, the install goes ahead; --uninstall then removes only its own files.
        for relative in own:
            (self.home / relative).unlink()
        mine = self.home / ".vst3/presets/Tarn Audio/Halvern/My Bass.vstpreset"
        result = run(script, env=self.env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        mine.write_text("my own preset")
        (self.home / ".local/bin/my-tool").write_text("mine")
        result = run(script, "--uninstall", env=self.env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(tree(self.home), sorted([".local", ".local/bin", ".local/bin/my-tool", ".local/share",
                                                  ".local/share/applications", ".vst3", ".vst3/presets",
                                                  ".vst3/presets/Tarn Audio", ".vst3/presets/Tarn Audio/Halvern",
                                                  ".vst3/presets/Tarn Audio/Halvern/My Bass.vstpreset"]),
                         "--uninstall removed the user's files or left its own")

    def test_an_upgrade_removes_a_preset_the_new_version_dropped(self):
        script = self.unpack(into="old")
        presets = self.scratch / "old/share/vst3/presets/Tarn Audio/Halvern"
        shutil.copy(next(presets.glob("*.vstpreset")), presets / "Dropped Later.vstpreset")
        self.assertEqual(run(script, env=self.env).returncode, 0)
        installed = self.home / ".vst3/presets/Tarn Audio/Halvern/Dropped Later.vstpreset"
        self.assertTrue(installed.is_file())

        new = self.unpack(into="new")
        result = run(new, env=self.env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertFalse(installed.exists(), "the upgrade left a preset the new version does not have")
        result = run(new, "--uninstall", env=self.env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(tree(self.home), [], "files or folders left after the upgrade's --uninstall")

    def test_a_failed_install_leaves_nothing(self):
        script = self.unpack()
        (self.home / ".lv2").write_text("not a folder")
        result = run(script, env=self.env)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(".lv2 is not a folder", result.stderr)
        self.assertEqual(tree(self.home), [".lv2"], "a failed install left files behind")

        # A copy that fails half-way (a file of the unpacked folder gone, after
        # the bundles and two programs were copied) undoes what it copied.
        os.remove(self.home / ".lv2")
        (self.scratch / "unpacked/bin/halvern-inspect").unlink()
        result = run(script, env=self.env)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("nothing was installed", result.stderr)
        self.assertEqual(tree(self.home), [], "a failed copy left files behind")

    def test_missing_libraries_are_named_and_nothing_is_installed(self):
        script = self.unpack()
        # The loader as it answers on a system without libFLAC.
        fake_ldd = self.scratch / "bin/ldd"
        fake_ldd.parent.mkdir()
        fake_ldd.write_text('#!/bin/sh\n/usr/bin/ldd "$@" | sed "s|\\(libFLAC[^ ]*\\) => .*|\\1 => not found|"\n')
        fake_ldd.chmod(0o755)
        env = dict(self.env, PATH=f"{fake_ldd.parent}:/usr/bin:/bin")
        result = run(script, env=env)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("libFLAC.so.12", result.stderr, "the missing library is not named")
        self.assertEqual(tree(self.home), [], "an install without its libraries changed the home folder")


def main():
    global BUILD, TARBALL
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path)
    args, rest = parser.parse_known_args()
    BUILD = args.build.resolve()
    with tempfile.TemporaryDirectory() as out:
        made = run(SOURCE / "packaging/make-tarball.sh", BUILD, out)
        if made.returncode != 0:
            sys.exit("packaging/make-tarball.sh failed:\n" + made.stderr)
        TARBALL = Path(made.stdout.strip().splitlines()[-1])
        unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()

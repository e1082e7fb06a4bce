#!/usr/bin/env python3
"""The Windows installer under Wine, silent as a studio deploys it: what it
installs and where, a second install over the first, and an uninstall that
leaves nothing behind. InstallTest sets up the installed package the other
Windows tests use; UninstallTest removes it after them."""

import json
import os
import subprocess
import sys
import time
import unittest
import zipfile
from pathlib import Path

import wine_env as w

INSTALLED_PROGRAMS = ["Halvern.exe", "halvern-render.exe", "halvern-inspect.exe"]
# The factory presets, by name, from their source.
FACTORY_PRESETS = sorted(p["name"] for p in json.loads(
    (w.SOURCE_DIR / "resources" / "presets" / "factory-presets.json").read_text(encoding="utf-8"))["presets"])
# A user's own preset beside the factory presets: no install or uninstall
# touches it.
USER_PRESET = b"a user's own preset"


def menu_files_in_home(since):
    """Desktop-menu files that Wine's menu builder writes for a Start-menu
    entry into the user's real home: .desktop files naming this test's
    prefix, and .menu and .directory files changed since the test began
    (unless another prefix's .desktop files changed meanwhile too, when they
    cannot be told apart)."""
    home = Path.home()
    data = Path(os.environ.get("XDG_DATA_HOME") or home / ".local" / "share")
    config = Path(os.environ.get("XDG_CONFIG_HOME") or home / ".config")
    ours, menus, others_changed = [], [], False
    for folder in (data / "applications", data / "desktop-directories", config / "menus"):
        for path in folder.rglob("*") if folder.is_dir() else []:
            if not path.is_file():
                continue
            changed = path.stat().st_mtime >= since
            if path.suffix == ".desktop":
                if str(w.PREFIX) in path.read_text(errors="replace"):
                    ours.append(path)
                elif changed:
                    others_changed = True
            elif path.suffix in (".menu", ".directory") and changed:
                menus.append(path)
    return ours + ([] if others_changed else menus)


class InstallTest(unittest.TestCase):
    def test_installs_silently_then_again_over_itself(self):
        self.assertTrue(w.INSTALLER.is_file(), w.INSTALLER)
        started = time.time() - 1
        w.PRESETS_DIR.mkdir(parents=True, exist_ok=True)
        (w.PRESETS_DIR / "My Bass.vstpreset").write_bytes(USER_PRESET)
        for attempt in ("first install", "second install over the first"):
            with self.subTest(attempt):
                code, out, err = w.run_windows(str(w.INSTALLER), ["/S"])
                self.assertEqual(code, 0, out + err)
                self.check_installed()

        # Into another folder, by a /D= with spaces that the launcher quotes
        # (as Wine and most tools quote such an argument): the copy moves
        # there, none is left in the first folder without an Add/Remove
        # entry, and a plain install again goes where the last one went.
        other = r"C:\Program Files\Tarn Audio\Halvern Elsewhere"
        other_dir = w.DRIVE_C / "Program Files" / "Tarn Audio" / "Halvern Elsewhere"
        for args in (["/S", "/D=" + other], ["/S"]):
            with self.subTest(" ".join(args)):
                code, out, err = w.run_windows(str(w.INSTALLER), args)
                self.assertEqual(code, 0, out + err)
                for name in INSTALLED_PROGRAMS + ["Uninstall.exe"]:
                    self.assertTrue((other_dir / name).is_file(), f"/D= with a space was not followed: no {name}")
                    self.assertFalse((w.PROGRAM_DIR / name).exists(),
                                     f"the first folder's {name} was left behind without an Add/Remove entry")
                self.assertEqual(w.registry_value(w.UNINSTALL_KEY, "InstallLocation"), other)
        # Back into the default folder, for the other tests.
        code, out, err = w.run_windows(str(w.INSTALLER), ["/S", "/D=" + w.WIN_PROGRAM_DIR])
        self.assertEqual(code, 0, out + err)
        self.assertFalse(other_dir.exists(), "the other folder was left behind")
        self.check_installed()

        # Nothing outside the test's prefix: the menu builder, which the
        # Start-menu entry starts, writes into the real home unless it is off.
        subprocess.run(["wineserver", "-w"], timeout=120, env=w.wine_environment())
        self.assertEqual(menu_files_in_home(started), [],
                         "Wine wrote desktop-menu files into the real home: run through scripts/test-windows.sh, "
                         "which turns winemenubuilder.exe off for the test prefix")

    def check_installed(self):
        for name in INSTALLED_PROGRAMS + ["LICENSE.txt", "Uninstall.exe"]:
            self.assertTrue((w.PROGRAM_DIR / name).is_file(), w.PROGRAM_DIR / name)
        dll = w.VST3_BUNDLE / "Contents" / "x86_64-win" / "Halvern.vst3"
        self.assertTrue(dll.is_file(), dll)
        self.assertTrue(w.CLAP_FILE.is_file(), w.CLAP_FILE)
        self.assertTrue((w.START_MENU_DIR / "Halvern.lnk").is_file(), w.START_MENU_DIR)

        # The factory presets for every user, beside the user's own; the
        # installer's are the build's.
        self.assertEqual(sorted(p.name for p in w.PRESETS_DIR.iterdir()),
                         sorted([f"{name}.vstpreset" for name in FACTORY_PRESETS] + ["My Bass.vstpreset"]))
        for name in FACTORY_PRESETS:
            built = w.WINDOWS_BUILD / "presets" / "vst3" / f"{name}.vstpreset"
            self.assertEqual((w.PRESETS_DIR / f"{name}.vstpreset").read_bytes(), built.read_bytes(), name)
        self.assertEqual((w.PRESETS_DIR / "My Bass.vstpreset").read_bytes(), USER_PRESET)

        # The installer and the zip ship the same files.
        archive = w.INSTALLER.with_name(w.INSTALLER.name.replace("-setup.exe", ".zip"))
        with zipfile.ZipFile(archive) as z:
            files = [i for i in z.infolist() if not i.is_dir()]
            # The programs, the VST3 plug-in's DLL, the CLAP plug-in, the
            # licence and the presets.
            self.assertEqual(len(files), len(INSTALLED_PROGRAMS) + 3 + len(FACTORY_PRESETS),
                             [i.filename for i in files])
            for info in files:
                relative = info.filename.split("/", 1)[1]
                if relative.startswith("Halvern.vst3/"):
                    installed = w.VST3_BUNDLE.parent / relative
                elif relative == w.CLAP_FILE.name:
                    installed = w.CLAP_FILE
                elif relative.startswith("Presets/"):
                    installed = w.PRESETS_DIR / relative.split("/", 1)[1]
                else:
                    installed = w.PROGRAM_DIR / relative
                self.assertEqual(installed.read_bytes(), z.read(info), relative)

        # Add/Remove Programs lists it, with a way to uninstall silently.
        self.assertEqual(w.registry_value(w.UNINSTALL_KEY, "DisplayName"), "Halvern 1.0")
        self.assertEqual(w.registry_value(w.UNINSTALL_KEY, "Publisher"), "Tarn Audio")
        self.assertEqual(w.registry_value(w.UNINSTALL_KEY, "QuietUninstallString"),
                         f'"{w.WIN_PROGRAM_DIR}\\Uninstall.exe" /S')


class UninstallTest(unittest.TestCase):
    def test_uninstall_removes_every_file_folder_and_entry(self):
        self.assertTrue((w.PROGRAM_DIR / "Uninstall.exe").is_file(), "nothing installed to uninstall")
        code, out, err = w.run_windows(w.WIN_PROGRAM_DIR + r"\Uninstall.exe", ["/S"])
        self.assertEqual(code, 0, out + err)

        # The uninstaller runs on from a copy of itself and returns at once.
        factory_presets = [w.PRESETS_DIR / f"{name}.vstpreset" for name in FACTORY_PRESETS]
        gone = [w.COMPANY_DIR, w.VST3_BUNDLE, w.CLAP_FILE, w.START_MENU_DIR, *factory_presets]
        w.wait_until(lambda: not any(p.exists() for p in gone), 60)
        for path in gone:
            self.assertFalse(path.exists(), f"{path} left behind")
        # The shared VST3 folder, which the install made in this fresh
        # prefix, goes with it unless something else is in it.
        vst3 = w.VST3_BUNDLE.parent
        self.assertTrue(not vst3.exists() or any(vst3.iterdir()), f"the empty {vst3} the install made is left")
        self.assertIsNone(w.registry_value(w.UNINSTALL_KEY, "DisplayName"))

        # The user's own preset stays, and with it its folder.
        user_preset = w.PRESETS_DIR / "My Bass.vstpreset"
        self.assertEqual(sorted(p.name for p in w.PRESETS_DIR.iterdir()), ["My Bass.vstpreset"])
        self.assertEqual(user_preset.read_bytes(), USER_PRESET)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

#!/usr/bin/env python3
"""The Windows installer under Wine, silent as a studio deploys it: what it
installs and where, a second install over the first, and an uninstall that
leaves nothing behind. InstallTest sets up the installed package the other
Windows tests use; UninstallTest removes it after them."""

import sys
import unittest
import zipfile

import wine_env as w

INSTALLED_PROGRAMS = ["Halvern.exe", "halvern-render.exe", "halvern-inspect.exe"]


class InstallTest(unittest.TestCase):
    def test_installs_silently_then_again_over_itself(self):
        self.assertTrue(w.INSTALLER.is_file(), w.INSTALLER)
        for attempt in ("first install", "second install over the first"):
            with self.subTest(attempt):
                code, out, err = w.run_windows(str(w.INSTALLER), ["/S"])
                self.assertEqual(code, 0, out + err)
                self.check_installed()

    def check_installed(self):
        for name in INSTALLED_PROGRAMS + ["LICENSE.txt", "Uninstall.exe"]:
            self.assertTrue((w.PROGRAM_DIR / name).is_file(), w.PROGRAM_DIR / name)
        dll = w.VST3_BUNDLE / "Contents" / "x86_64-win" / "Halvern.vst3"
        self.assertTrue(dll.is_file(), dll)
        self.assertTrue((w.START_MENU_DIR / "Halvern.lnk").is_file(), w.START_MENU_DIR)

        # The installer and the zip ship the same files.
        archive = w.INSTALLER.with_name(w.INSTALLER.name.replace("-setup.exe", ".zip"))
        with zipfile.ZipFile(archive) as z:
            files = [i for i in z.infolist() if not i.is_dir()]
            self.assertEqual(len(files), len(INSTALLED_PROGRAMS) + 2, [i.filename for i in files])
            for info in files:
                relative = info.filename.split("/", 1)[1]
                installed = (w.VST3_BUNDLE.parent if relative.startswith("Halvern.vst3/") else w.PROGRAM_DIR) / relative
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
        gone = [w.COMPANY_DIR, w.VST3_BUNDLE, w.START_MENU_DIR]
        w.wait_until(lambda: not any(p.exists() for p in gone), 60)
        for path in gone:
            self.assertFalse(path.exists(), f"{path} left behind")
        self.assertTrue(w.VST3_BUNDLE.parent.is_dir(), "the shared VST3 folder stays")
        self.assertIsNone(w.registry_value(w.UNINSTALL_KEY, "DisplayName"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

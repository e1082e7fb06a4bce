#!/usr/bin/env python3
"""The installed Halvern.exe under Wine sets a damaged settings file aside and
starts with default settings, as the Linux app does: the framework's XML
reader would otherwise loop for ever on it, with no window. A sound settings
file is left alone."""

import subprocess
import sys
import time
import unittest

import wine_env as w

# A processing instruction after a child element: the framework's reader never
# returns from it.
DAMAGED = b'<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES><VALUE name="a" val="1"/><?x y?>z</PROPERTIES>'
SOUND = b'<?xml version="1.0" encoding="UTF-8"?>\n\n<PROPERTIES>\n  <VALUE name="a" val="1"/>\n</PROPERTIES>\n'


def roaming_folder():
    """%APPDATA% of the prefix's user, made by wineboot."""
    folders = [p for p in (w.DRIVE_C / "users").glob("*/AppData/Roaming") if p.parent.parent.name != "Public"]
    if len(folders) != 1:
        raise AssertionError(f"expected one user's AppData\\Roaming in the prefix, found {folders}")
    return folders[0]


class StandaloneSettingsTest(unittest.TestCase):
    def setUp(self):
        # The framework's standalone app keeps %APPDATA%\Halvern\Halvern.settings.
        folder = roaming_folder() / "Halvern"
        folder.mkdir(exist_ok=True)
        self.settings = folder / "Halvern.settings"
        self.aside = self.settings.with_name("Halvern.settings.damaged")
        for f in (self.settings, self.aside):
            f.unlink(missing_ok=True)

    def tearDown(self):
        for f in (self.settings, self.aside):
            f.unlink(missing_ok=True)

    def start_app(self):
        app = subprocess.Popen(["wine", str(w.PROGRAM_DIR / "Halvern.exe")], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, env=w.wine_environment())
        self.addCleanup(lambda: (app.kill(), app.wait(timeout=30)))
        return app

    def test_damaged_file_is_set_aside_and_the_app_starts(self):
        self.settings.write_bytes(DAMAGED)
        app = self.start_app()
        self.assertTrue(w.wait_until(lambda: self.aside.exists(), 60), "the damaged file was not set aside")
        self.assertEqual(self.aside.read_bytes(), DAMAGED)
        # Still running: it went on to start, rather than stopping at the file.
        time.sleep(3)
        self.assertIsNone(app.poll(), "the app stopped")

    def test_sound_file_is_left_alone(self):
        self.settings.write_bytes(SOUND)
        app = self.start_app()
        w.wait_until(lambda: app.poll() is not None, 8)
        self.assertIsNone(app.poll(), "the app stopped")
        self.assertFalse(self.aside.exists())
        self.assertTrue(self.settings.exists())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[1:]])

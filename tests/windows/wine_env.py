"""What the Windows tests share: running Windows programs under Wine in the
test prefix, the installed places, and the Linux build's programs."""

import os
import subprocess
import time
from pathlib import Path


def _required(name):
    value = os.environ.get(name)
    if not value:
        raise SystemExit(f"{name} is not set: run the Windows tests through scripts/test-windows.sh")
    return value


# A temporary prefix of the test run's own: the tests install into it.
PREFIX = Path(_required("WINEPREFIX"))
SOURCE_DIR = Path(_required("HALVERN_SOURCE_DIR"))
WINDOWS_BUILD = Path(_required("HALVERN_WINDOWS_BUILD"))
LINUX_BUILD = Path(_required("HALVERN_LINUX_BUILD"))
INSTALLER = Path(_required("HALVERN_INSTALLER"))

DRIVE_C = PREFIX / "drive_c"
PROGRAM_DIR = DRIVE_C / "Program Files" / "Tarn Audio" / "Halvern"
COMPANY_DIR = PROGRAM_DIR.parent
VST3_BUNDLE = DRIVE_C / "Program Files" / "Common Files" / "VST3" / "Halvern.vst3"
CLAP_FILE = DRIVE_C / "Program Files" / "Common Files" / "CLAP" / "Halvern.clap"
# Where Windows VST3 hosts look for every user's presets.
PRESETS_DIR = DRIVE_C / "ProgramData" / "VST3 Presets" / "Tarn Audio" / "Halvern"
START_MENU_DIR = DRIVE_C / "ProgramData" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / "Tarn Audio"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarn Audio Halvern"

# The same places as the Windows programs name them.
WIN_PROGRAM_DIR = r"C:\Program Files\Tarn Audio\Halvern"
WIN_VST3_BUNDLE = r"C:\Program Files\Common Files\VST3\Halvern.vst3"
WIN_VST3_DLL = WIN_VST3_BUNDLE + r"\Contents\x86_64-win\Halvern.vst3"

LINUX_BUNDLE = LINUX_BUILD / "Halvern_artefacts" / "Release" / "VST3" / "Halvern.vst3"
LINUX_RENDER = LINUX_BUILD / "halvern-render_artefacts" / "Release" / "halvern-render"
LINUX_INSPECT = LINUX_BUILD / "halvern-inspect_artefacts" / "Release" / "halvern-inspect"


def windows_path(path):
    """A Linux path as Windows programs under Wine see it (drive Z: is /)."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def wine_environment():
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    return env


def run_windows(program, args, timeout=180):
    """Runs a Windows program; its output with Windows line ends made Unix."""
    result = subprocess.run(["wine", program, *args], capture_output=True, timeout=timeout, env=wine_environment())
    return result.returncode, result.stdout.decode("utf-8", "replace").replace("\r\n", "\n"), \
        result.stderr.decode("utf-8", "replace").replace("\r\n", "\n")


def run_linux(program, args, timeout=180):
    result = subprocess.run([str(program), *args], capture_output=True, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def registry_value(key, name):
    """A value's text from Wine's registry, or None when it is not there."""
    code, out, _ = run_windows("reg", ["query", key, "/v", name])
    if code != 0:
        return None
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == name:
            return parts[2].strip()
    return None


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.25)
    return condition()

"""Whole-file writes for the project's Python generators: a reader sees the
old file or the new one, never a part of either, also after a crash.

The data goes to a temporary file in the same directory (so the rename stays
on one file system), is synced, renamed over the target, and the directory is
synced so that the rename itself is on disk. On any error the temporary file
is removed and the target is left as it was.

The scripts run by the build import this module from their own location:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
"""

import os
import tempfile


def _as_bytes(data):
    return data.encode("utf-8") if isinstance(data, str) else bytes(data)


def sync_directory(folder):
    """Puts the directory's entries (a rename into it) on disk."""
    if os.name != "posix":
        return
    fd = os.open(folder, os.O_RDONLY | getattr(os, "O_DIRECTORY", 0))
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def write_atomically(path, data, mode=0o644):
    """Replaces PATH with DATA (bytes, or text written as UTF-8)."""
    data = _as_bytes(data)
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(prefix="." + os.path.basename(path) + ".", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise
    sync_directory(folder)


def write_if_changed(path, data, mode=0o644):
    """Writes PATH as write_atomically does, unless it already holds DATA
    (then it is left alone, so what depends on it is not redone). Makes the
    directory if needed. Returns whether the file was written."""
    data = _as_bytes(data)
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    write_atomically(path, data, mode)
    return True


def copy_atomically(source, path, mode=0o644):
    """Replaces PATH with a copy of the file SOURCE."""
    with open(source, "rb") as f:
        write_atomically(path, f.read(), mode)

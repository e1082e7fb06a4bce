"""Names the first difference between two release archives of one kind: the
member whose name, time, permissions, owner or content differ first, in the
archives' own order. Reads zip, tar (plain, .gz, .xz), Debian packages (ar,
with their control and data tarballs) and NSIS installers (through 7z).

    first_difference(path_a, path_b) -> None when the bytes are the same,
                                        else a sentence naming the member
"""
import io
import lzma
import gzip
import subprocess
import tarfile
import tempfile
import zipfile
from pathlib import Path


def _first_byte(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def _compare_entries(kind, entries_a, entries_b):
    """entries: lists of (name, {field: value}, content-or-None) in archive order."""
    for i in range(max(len(entries_a), len(entries_b))):
        if i >= len(entries_a) or i >= len(entries_b):
            extra = (entries_a if len(entries_a) > len(entries_b) else entries_b)[i][0]
            return f"{kind} member {i} ({extra}) is only in one of them"
        name_a, fields_a, content_a = entries_a[i]
        name_b, fields_b, content_b = entries_b[i]
        if name_a != name_b:
            return f"{kind} member {i} is {name_a} in one and {name_b} in the other (order or names differ)"
        for field in fields_a:
            if fields_a[field] != fields_b.get(field):
                return f"{kind} member {name_a}: {field} {fields_a[field]!r} vs {fields_b.get(field)!r}"
        if content_a != content_b:
            nested = _nested(name_a, content_a, content_b)
            if nested:
                return f"{kind} member {name_a}: {nested}"
            return (f"{kind} member {name_a}: content differs from byte "
                    f"{_first_byte(content_a, content_b)}")
    return None


def _zip_entries(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return [(info.filename,
                 {"time": info.date_time, "attributes": oct(info.external_attr >> 16),
                  "system": info.create_system, "extra": info.extra.hex(), "method": info.compress_type,
                  "crc": info.CRC, "size": info.file_size, "compressed size": info.compress_size},
                 archive.read(info) if not info.is_dir() else None)
                for info in archive.infolist()]


def _tar_entries(data):
    with tarfile.open(fileobj=io.BytesIO(data)) as archive:
        entries = []
        for member in archive.getmembers():
            content = archive.extractfile(member).read() if member.isfile() else None
            entries.append((member.name,
                            {"mtime": member.mtime, "mode": oct(member.mode), "owner": (member.uid, member.gid),
                             "owner names": (member.uname, member.gname), "type": member.type,
                             "link": member.linkname, "size": member.size},
                            content))
        return entries


def _ar_entries(data):
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    entries, pos = [], 8
    while pos < len(data):
        header = data[pos:pos + 60]
        name = header[0:16].decode().strip().rstrip("/")
        size = int(header[48:58].decode())
        fields = {"mtime": header[16:28].decode().strip(), "owner": header[28:40].decode().split(),
                  "mode": header[40:48].decode().strip(), "size": size}
        entries.append((name, fields, data[pos + 60:pos + 60 + size]))
        pos += 60 + size + (size % 2)
    return entries


def _decompress(name, data):
    if name.endswith(".xz"):
        return lzma.decompress(data)
    if name.endswith(".gz"):
        return gzip.decompress(data)
    return data


def _nested(name, a, b):
    """The difference inside a member that is itself an archive."""
    if ".tar" in name:
        return _compare_entries("tar", _tar_entries(_decompress(name, a)), _tar_entries(_decompress(name, b)))
    return None


def _nsis_entries(path):
    """The installer's files as 7z unpacks them ([NSIS].nsi: its script)."""
    with tempfile.TemporaryDirectory() as out:
        result = subprocess.run(["7z", "x", "-y", f"-o{out}", str(path)], capture_output=True, text=True)
        if result.returncode != 0:
            raise RuntimeError(f"7z could not unpack {path}: {result.stdout}{result.stderr}")
        entries = []
        for file in sorted(Path(out).rglob("*")):
            relative = str(file.relative_to(out))
            if file.is_file():
                entries.append((relative, {"mtime": int(file.stat().st_mtime)}, file.read_bytes()))
        return entries


def first_difference(path_a, path_b):
    a, b = Path(path_a).read_bytes(), Path(path_b).read_bytes()
    if a == b:
        return None
    name = Path(path_a).name
    if name.endswith(".zip"):
        found = _compare_entries("zip", _zip_entries(a), _zip_entries(b))
    elif name.endswith(".deb"):
        found = _compare_entries("deb", _ar_entries(a), _ar_entries(b))
    elif ".tar" in name:
        found = _compare_entries("tar", _tar_entries(a), _tar_entries(b))
    elif name.endswith(".exe"):
        found = _compare_entries("installer", _nsis_entries(path_a), _nsis_entries(path_b))
    else:
        found = None
    where = f"first differing byte at {_first_byte(a, b)} of {len(a)} and {len(b)} bytes"
    return f"{name}: {found} ({where})" if found else f"{name}: no member differs, {where}"

#!/usr/bin/python3
"""Whole-file writes of the Python generators (tools/common/atomic_write.py),
through each generator that writes files in the build: the new content under
the target's name, synced together with its directory, no other file left;
on an error the old file stays and no temporary file is left."""

import errno
import importlib.machinery
import os
import stat
import sys
import tempfile
import types
import unittest
from unittest import mock

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def load(name, *path):
    # The generators' file names have dashes, so they are loaded from their paths.
    full = os.path.join(ROOT, *path)
    loader = importlib.machinery.SourceFileLoader(name, full)
    module = types.ModuleType(loader.name)
    module.__file__ = full
    loader.exec_module(module)
    return module


atomic_write = load("atomic_write", "tools", "common", "atomic_write.py")
make_presets = load("make_presets", "tools", "presets", "make-presets.py")
finish_bundle = load("finish_bundle", "tools", "lv2", "finish-bundle.py")

# Each way a generator replaces a file, as (what, write(path, text)).
WRITERS = [
    ("atomic_write.write_atomically", atomic_write.write_atomically),
    ("make-presets", make_presets.write_if_changed),
    ("finish-bundle", finish_bundle.write_whole),
]


class SyncRecorder:
    """Stands in for os.fsync and notes what each call synced."""

    def __init__(self, fail_with=None):
        self.real = os.fsync
        self.synced = []
        self.fail_with = fail_with

    def __call__(self, fd):
        mode = os.fstat(fd).st_mode
        self.synced.append("directory" if stat.S_ISDIR(mode) else "file")
        if self.fail_with:
            raise OSError(self.fail_with, os.strerror(self.fail_with))
        self.real(fd)


class AtomicWrite(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.folder.name, "dsp.ttl")
        with open(self.path, "w", encoding="utf-8") as f:
            f.write("old content\n")

    def tearDown(self):
        self.folder.cleanup()

    def content(self):
        with open(self.path, encoding="utf-8") as f:
            return f.read()

    def test_each_generator_replaces_the_whole_file_and_syncs_it_and_its_directory(self):
        for what, write in WRITERS:
            with self.subTest(what):
                recorder = SyncRecorder()
                with mock.patch("os.fsync", recorder):
                    write(self.path, f"new content from {what}\n")
                self.assertEqual(self.content(), f"new content from {what}\n")
                self.assertEqual(stat.S_IMODE(os.stat(self.path).st_mode), 0o644)
                self.assertEqual(os.listdir(self.folder.name), ["dsp.ttl"], "a temporary file is left")
                self.assertEqual(recorder.synced, ["file", "directory"],
                                 "the data, then the rename, must be on disk before the write returns")

    def test_an_error_leaves_the_old_file_and_no_temporary_one(self):
        for what, write in WRITERS:
            with self.subTest(what):
                with mock.patch("os.fsync", SyncRecorder(fail_with=errno.ENOSPC)):
                    with self.assertRaises(OSError):
                        write(self.path, "the new content that did not fit\n")
                self.assertEqual(self.content(), "old content\n")
                self.assertEqual(os.listdir(self.folder.name), ["dsp.ttl"], "a partial file is left")

    def test_an_unchanged_file_is_left_alone(self):
        before = os.stat(self.path).st_mtime_ns
        os.utime(self.path, ns=(before - 10**9, before - 10**9))
        self.assertFalse(atomic_write.write_if_changed(self.path, "old content\n"))
        self.assertEqual(os.stat(self.path).st_mtime_ns, before - 10**9)
        self.assertTrue(atomic_write.write_if_changed(os.path.join(self.folder.name, "new", "x.ttl"), b"x"))

    def test_a_copy_is_whole(self):
        source = os.path.join(self.folder.name, "source.ttl")
        with open(source, "wb") as f:
            f.write(b"presets\n")
        atomic_write.copy_atomically(source, self.path)
        self.assertEqual(self.content(), "presets\n")
        self.assertEqual(sorted(os.listdir(self.folder.name)), ["dsp.ttl", "source.ttl"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])

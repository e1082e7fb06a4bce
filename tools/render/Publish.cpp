/*
 * Gives a finished file its final name and reports the outcome as a value, with a message for the
 * user when it did not work. When replacing is not allowed, the work goes through a chain of
 * methods on POSIX systems, from one that refuses an existing target by itself down to a plain
 * check and rename. A step passes on to the next only when the file system does not offer it;
 * other errors end the chain.
 */
#include "Publish.h"

#include "FileKind.h"
#include "NativePath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#include "WindowsApi.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Publish
{
namespace
{
Result exists (const juce::File& to)
{
    return { Outcome::targetExists,
             "file " + to.getFullPathName() + " exists (use --force to overwrite); it appeared during the render" };
}

Result failure (const juce::File& to, const juce::String& why)
{
    return { Outcome::failed, "cannot move the finished file to " + to.getFullPathName() + ": " + why };
}

#if ! JUCE_WINDOWS
juce::String errorText (int error)
{
    return juce::String (std::strerror (error));
}

// File systems without a rename that refuses to replace.
bool unsupported (int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Both forms of the target are needed: the native strings for the system calls, the juce::File for
// the messages and the last check.
Result moveWithoutReplacing (const char* from, const char* to, const juce::File& target)
{
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return { Outcome::moved, {} };
    // Tested before the fallbacks, so that a name already taken is reported as targetExists and
    // not tried again by another method.
    if (errno == EEXIST)
        return exists (target);
    if (! unsupported (errno))
        return failure (target, errorText (errno));

    // A hard link never replaces either; the temporary name then goes.
    if (::link (from, to) == 0)
    {
        ::unlink (from);
        return { Outcome::moved, {} };
    }
    if (errno == EEXIST)
        return exists (target);
    // EPERM is what link gives on a file system without hard links, so here it means trying the
    // last method, not giving up.
    if (errno != EPERM && ! unsupported (errno))
        return failure (target, errorText (errno));

    // Neither (some FUSE and network file systems): checked, then renamed.
    if (FileKind::of (target, false) != FileKind::Kind::missing)
        return exists (target);
    if (std::rename (from, to) != 0)
        return failure (target, errorText (errno));
    return { Outcome::moved, {} };
}
#endif
} // namespace

Result move (const juce::File& from, const juce::File& to, bool replace)
{
    if (replace)
    {
        const auto kind = FileKind::of (to, false);
        // A missing target is fine too: there is nothing to replace and the move simply takes the
        // name.
        if (kind != FileKind::Kind::missing && kind != FileKind::Kind::regular)
            return { Outcome::notRegular, to.getFullPathName() + " is " + FileKind::describe (kind) +
                                              ", not a regular file; only a regular file is replaced" };
    }

#if JUCE_WINDOWS
    // Without MOVEFILE_REPLACE_EXISTING, an existing target makes it fail.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(), flags) != 0)
        return { Outcome::moved, {} };
    // Read straight after the failed call, since a later Windows call may overwrite the value.
    const auto error = GetLastError();
    // Only without `replace` does an existing target have an outcome of its own; with it, the same
    // codes are reported as a plain failure.
    if (! replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return exists (to);
    return failure (to, "Windows error " + juce::String ((int) error));
#else
    // Kept in named variables because the c_str() pointers passed below must stay valid throughout
    // the calls.
    const auto source = NativePath::of (from), target = NativePath::of (to);
    if (! replace)
        return moveWithoutReplacing (source.c_str(), target.c_str(), to);
    // rename replaces an existing file atomically on POSIX systems.
    if (std::rename (source.c_str(), target.c_str()) != 0)
        return failure (to, errorText (errno));
    return { Outcome::moved, {} };
#endif
}
} // namespace Publish

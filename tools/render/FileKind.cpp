/*
 * Sorts a path into one Kind from a single file-system query, and puts a Kind into words for
 * messages. of() looks the path up anew on each call and keeps nothing, so its answer holds for
 * that moment; describe() works from the Kind alone.
 */
#include "FileKind.h"

#include "NativePath.h"

#if JUCE_WINDOWS
#include "WindowsApi.h"
#else
#include <sys/stat.h>
#endif

namespace FileKind
{
Kind of (const juce::File& file, bool followLinks)
{
#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::missing;
    // Tested before the folder bit, because a link to a folder carries both attributes.
    if (! followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return Kind::link;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Kind::folder;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return Kind::characterDevice;
    return Kind::regular;
#else
    struct stat info
    {
    };
    const auto path = NativePath::of (file);
    // A failed query for whatever reason counts as missing, for instance when a folder on the way
    // may not be searched.
    if ((followLinks ? ::stat (path.c_str(), &info) : ::lstat (path.c_str(), &info)) != 0)
        return Kind::missing;
    if (S_ISREG (info.st_mode))
        return Kind::regular;
    if (S_ISDIR (info.st_mode))
        return Kind::folder;
    if (S_ISLNK (info.st_mode))
        return Kind::link;
    if (S_ISFIFO (info.st_mode))
        return Kind::fifo;
    if (S_ISCHR (info.st_mode))
        return Kind::characterDevice;
    if (S_ISBLK (info.st_mode))
        return Kind::blockDevice;
    if (S_ISSOCK (info.st_mode))
        return Kind::socket;
    return Kind::other;
#endif
}

juce::String describe (Kind kind)
{
    switch (kind)
    {
        case Kind::missing:
            return "missing";
        case Kind::regular:
            return "a regular file";
        case Kind::folder:
            return "a folder";
        case Kind::link:
            return "a symbolic link";
        case Kind::fifo:
            return "a FIFO";
        case Kind::characterDevice:
            return "a character device";
        case Kind::blockDevice:
            return "a block device";
        case Kind::socket:
            return "a socket";
        case Kind::other:
            break;
    }
    // Reached for Kind::other. With no default label in the switch, a compiler can warn when a new
    // Kind has no case.
    return "not a regular file";
}
} // namespace FileKind

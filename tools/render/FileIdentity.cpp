/*
 * Decides whether two paths lead to one file by asking the file system first and comparing
 * spellings only when it knows neither. Paths to compare have their links resolved as far as
 * folders exist, so that an output not yet created can still be matched.
 */
#include "FileIdentity.h"

#include "FileKind.h"
#include "NativePath.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#endif

namespace FileIdentity
{
namespace
{
struct Identity
{
    unsigned long long device = 0, index = 0;
    // Both parts are needed: an index is unique only within its own device.
    bool operator== (const Identity& other) const { return device == other.device && index == other.index; }
};

// The identity of an existing file, following links; nothing for a missing one.
std::optional<Identity> identityOf (const juce::File& file)
{
#if JUCE_WINDOWS
    // Asking for no access rights is enough to query the identity, and full sharing avoids getting
    // in the way of other users of the file. The backup flag is what lets a folder be opened this
    // way.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle (handle, &info) != 0;
    CloseHandle (handle);
    if (! ok)
        return std::nullopt;
    // The index comes in two halves of 32 bits: a high half of 1 and a low half of 2 make
    // 4294967298. The widening must come before the shift.
    return Identity{ info.dwVolumeSerialNumber,
                     (unsigned long long) info.nFileIndexHigh << 32 | (unsigned long long) info.nFileIndexLow };
#else
    struct stat info
    {
    };
    if (::stat (NativePath::of (file).c_str(), &info) != 0)
        return std::nullopt;
    return Identity{ (unsigned long long) info.st_dev, (unsigned long long) info.st_ino };
#endif
}

juce::String resolvedFolder (const juce::File& folder)
{
#if JUCE_WINDOWS
    // The final path of the folder with its links and junctions resolved; the
    // file system ignores case, so the comparison does too.
    const auto handle = CreateFileW (folder.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return folder.getFullPathName().toLowerCase();
    wchar_t path[32768];
    const auto length = GetFinalPathNameByHandleW (handle, path, 32768, FILE_NAME_NORMALIZED);
    CloseHandle (handle);
    // A length of at least the buffer's size means the path did not fit and the buffer holds no
    // usable result.
    if (length == 0 || length >= 32768)
        return folder.getFullPathName().toLowerCase();
    return juce::String (path, (size_t) length).toLowerCase();
#else
    char resolved[PATH_MAX];
    if (::realpath (NativePath::of (folder).c_str(), resolved) == nullptr)
        return folder.getFullPathName();
    return NativePath::fromBytes (resolved);
#endif
}
} // namespace

juce::String canonicalPath (const juce::File& file)
{
    // Walk up to the nearest folder that exists and resolve it; the names
    // below it cannot be links, since they do not exist yet.
    juce::StringArray missing;
    auto folder = file;
    // The second condition ends the walk at the root, which is its own parent.
    while (FileKind::of (folder) != FileKind::Kind::folder && folder.getParentDirectory() != folder)
    {
        // Inserting at the front keeps the names in path order: if only /a exists, /a/new/x.wav
        // collects "new", "x.wav", ready to be appended in turn.
        missing.insert (0, folder.getFileName());
        folder = folder.getParentDirectory();
    }

    auto path = juce::File (resolvedFolder (folder));
    for (const auto& name : missing)
        path = path.getChildFile (name);
    return path.getFullPathName();
}

bool same (const juce::File& a, const juce::File& b)
{
    const auto identityA = identityOf (a), identityB = identityOf (b);
    if (identityA && identityB)
        return *identityA == *identityB;
    // Just one has an identity, so they cannot be the same file, and comparing paths is left to
    // the case where neither has.
    if (identityA || identityB)
        return false;
    return canonicalPath (a) == canonicalPath (b);
}
} // namespace FileIdentity

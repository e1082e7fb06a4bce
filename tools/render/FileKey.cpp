/*
 * Builds the key from what the operating system reports about the file itself, so that different
 * spellings of a path agree, and falls back on the canonical path when that query fails.
 */
#include "FileKey.h"

#include "FileIdentity.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace FileKey
{
juce::String of (const juce::File& file)
{
#if JUCE_WINDOWS
    // Access 0 suffices for reading attributes, and FILE_FLAG_BACKUP_SEMANTICS is what lets
    // CreateFileW open a folder.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool ok = GetFileInformationByHandle (handle, &info) != 0;
        CloseHandle (handle);
        if (ok)
            return "id " + juce::String ((juce::uint64) info.dwVolumeSerialNumber) + " " +
                   juce::String ((juce::uint64) info.nFileIndexHigh << 32 | (juce::uint64) info.nFileIndexLow);
    }
#else
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return "id " + juce::String ((juce::uint64) info.st_dev) + " " + juce::String ((juce::uint64) info.st_ino);
#endif
    // The "path " prefix keeps this form from equalling an "id " key.
    return "path " + FileIdentity::canonicalPath (file);
}
} // namespace FileKey

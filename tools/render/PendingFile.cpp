/*
 * Takes one output through its life under a temporary name. The constructor picks the name and
 * creates the file, finish() closes it, publish() moves it, and the destructor deletes it unless
 * published is set. finish() has to come first and its result be looked at, because publish()
 * neither closes the file nor checks its writes. withdraw() undoes a publish by moving the file
 * back.
 */
#include "PendingFile.h"

#include "NativePath.h"

#if JUCE_WINDOWS
#include "WindowsApi.h"
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// The longest name the folder takes, and a name's length as it counts there.
size_t nameLimit (const juce::File& folder)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (folder);
    return 255; // UTF-16 units, on NTFS, FAT and exFAT alike
#else
    // pathconf gives -1 on an error and also where there is no limit; NAME_MAX then stands in.
    const auto limit = ::pathconf (NativePath::of (folder).c_str(), _PC_NAME_MAX);
    return limit > 0 ? (size_t) limit : (size_t) NAME_MAX;
#endif
}

size_t lengthOf (const juce::String& name)
{
#if JUCE_WINDOWS
    return (size_t) name.length(); // JUCE's characters are code points; few names leave the BMP
#else
    return name.getNumBytesAsUTF8();
#endif
}

constexpr int randomDigits = 16;

juce::File temporaryFor (const juce::File& target)
{
    // toHexString drops leading zeros; the padding restores the fixed length that
    // removeLeftOvers() tests for.
    const auto digits =
        juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', randomDigits);
    return target.getSiblingFile (PendingFile::temporaryPrefix (target) + digits);
}
} // namespace

juce::String PendingFile::temporaryPrefix (const juce::File& target)
{
    const juce::String suffix (".partial-");
    const auto limit = nameLimit (target.getParentDirectory());
    auto name = target.getFileName();
    // With a limit of 255, a 250-byte ASCII name would need 1 + 250 + 9 + 16 = 276 bytes, so it is
    // cut to 229. Dropping whole characters keeps UTF-8 sequences intact.
    while (name.isNotEmpty() && lengthOf ("." + name + suffix) + randomDigits > limit)
        name = name.dropLastCharacters (1);
    return "." + name + suffix;
}

void PendingFile::removeLeftOvers (const juce::File& target)
{
    const auto prefix = temporaryPrefix (target);
    for (const auto& entry :
         juce::RangedDirectoryIterator (target.getParentDirectory(), false, prefix + "*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        // The wildcard alone can match other files, for instance when the target's name itself
        // contains * or ?, so prefix, length and digits are checked before deleting.
        if (name.startsWith (prefix) && name.length() == prefix.length() + randomDigits &&
            name.substring (prefix.length()).containsOnly ("0123456789abcdef"))
            entry.getFile().deleteFile();
    }
}

// Members are initialised in the order of their declaration, and output opens temporaryFile, so it
// has to stay declared after it.
PendingFile::PendingFile (const juce::File& finalFile)
    : target (finalFile)
    , temporaryFile (temporaryFor (finalFile))
    , output (temporaryFile)
{
}

PendingFile::~PendingFile()
{
    if (! published)
    {
        // Closed first, since Windows does not delete a file that is held open this way.
        output.close();
#if JUCE_WINDOWS
        temporaryFile.deleteFile();
#else
        ::unlink (NativePath::of (temporaryFile).c_str());
#endif
    }
}

juce::Result PendingFile::finish()
{
    return output.close();
}

Publish::Result PendingFile::publish (bool replace)
{
#if ! JUCE_WINDOWS
    struct stat info
    {
    };
    // Taken while the temporary name still leads to the file, for withdraw() to compare with.
    if (::stat (NativePath::of (temporaryFile).c_str(), &info) == 0)
    {
        device = (unsigned long long) info.st_dev;
        inode = (unsigned long long) info.st_ino;
    }
#endif
    auto result = Publish::move (temporaryFile, target, replace);
    published = result.ok();
    replaced = replace;
    return result;
}

void PendingFile::withdraw()
{
    // With replace set, an older file may have been overwritten, and removing the new one would
    // leave neither.
    if (! published || replaced)
        return;
#if ! JUCE_WINDOWS
    struct stat info
    {
    };
    // lstat looks at a link put at the target as a link, not at the file it leads to.
    if (::lstat (NativePath::of (target).c_str(), &info) != 0 || (unsigned long long) info.st_dev != device ||
        (unsigned long long) info.st_ino != inode)
        return;
#endif
    // Still this file (not one another program put there since): put back
    // under the temporary name, which the destructor removes.
    if (Publish::move (target, temporaryFile, false).ok())
        published = false;
}

juce::Result publishTogether (PendingFile& first, PendingFile* second, bool replace)
{
    const auto one = first.publish (replace);
    if (! one.ok())
        return juce::Result::fail (one.message);
    if (second == nullptr)
        return juce::Result::ok();
    const auto two = second->publish (replace);
    if (two.ok())
        return juce::Result::ok();
    first.withdraw();
    return juce::Result::fail (two.message);
}

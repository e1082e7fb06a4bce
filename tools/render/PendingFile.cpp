#include "PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace
{
juce::File temporaryFor (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".partial-" +
                                  juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}
} // namespace

PendingFile::PendingFile (const juce::File& finalFile)
    : target (finalFile)
    , temporaryFile (temporaryFor (finalFile))
    , output (temporaryFile)
{
}

PendingFile::~PendingFile()
{
    if (! committed)
    {
        output.close();
        temporaryFile.deleteFile();
    }
}

juce::Result PendingFile::commit()
{
    auto result = output.close();
    if (result.wasOk())
        result = replaceFile (temporaryFile, target);
    committed = result.wasOk();
    return result;
}

juce::Result replaceFile (const juce::File& from, const juce::File& to)
{
#if JUCE_WINDOWS
    // Windows' rename refuses to replace an existing file; MoveFileExW does,
    // in one step on the same volume.
    if (MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        == 0)
        return juce::Result::fail ("cannot move the finished file to " + to.getFullPathName() + ": Windows error " +
                                   juce::String ((int) GetLastError()));
#else
    // std::rename replaces an existing file atomically on POSIX systems.
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("cannot move the finished file to " + to.getFullPathName() + ": " +
                                   juce::String (std::strerror (errno)));
#endif
    return juce::Result::ok();
}

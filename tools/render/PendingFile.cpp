#include "PendingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    // std::rename replaces an existing file atomically on POSIX systems; on
    // Windows it refuses to replace one, so MoveFileExW with
    // MOVEFILE_REPLACE_EXISTING belongs here.
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("cannot move the finished file to " + to.getFullPathName() + ": " +
                                   juce::String (std::strerror (errno)));
    return juce::Result::ok();
}

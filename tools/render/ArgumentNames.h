#pragma once

#include <juce_core/juce_core.h>

// How halvern-render reads the names given on its command line.
namespace ArgumentNames
{
inline bool isSeparator (juce::juce_wchar c)
{
#if JUCE_WINDOWS
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

// The file `name` means, relative to `folder` unless absolute. A leading "~"
// is part of the name (the shell has expanded those meant as a home folder),
// where the framework would take "~x.wav" for user x.wav's home.
inline juce::File fileIn (const juce::File& folder, const juce::String& name)
{
#if ! JUCE_WINDOWS
    if (name.startsWithChar ('~'))
        return folder.getChildFile ("./" + name);
#endif
    return folder.getChildFile (name);
}

// A name that can only be a folder: it ends in a separator, or in "." or "..".
inline bool namesFolder (const juce::String& name)
{
    if (name.isEmpty() || isSeparator (name.getLastCharacter()))
        return true;
    int last = name.length();
    while (last > 0 && ! isSeparator (name[last - 1]))
        --last;
    const auto final = name.substring (last);
    return final == "." || final == "..";
}

// --preset NAME: a factory preset's name when it has no separator and no
// preset file extension (.vstpreset, .halvern); anything else is a file, so
// that "./Phone Speaker" is the file and a folder "Bass Guitar" in the
// current folder does not hide the factory preset.
inline bool namesFactoryPreset (const juce::String& name)
{
    for (const auto c : name)
        if (isSeparator (c))
            return false;
    const auto lower = name.toLowerCase();
    return ! lower.endsWith (".vstpreset") && ! lower.endsWith (".halvern");
}
} // namespace ArgumentNames

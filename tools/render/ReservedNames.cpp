#include "ReservedNames.h"

juce::String ReservedNames::windowsDevice (const juce::String& fileName)
{
    // What Windows compares: the name before its first dot (or a colon, as in
    // "COM1:"), trailing spaces dropped.
    auto stem = fileName.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf (":", false, false);
    while (stem.endsWithChar (' '))
        stem = stem.dropLastCharacters (1);
    stem = stem.toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return stem;

    // COM1 ... COM9 and LPT1 ... LPT9, and with the superscript digits 1, 2
    // and 3, which Windows takes as the same ports.
    if (stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")))
    {
        const auto digit = stem[3];
        if ((digit >= '1' && digit <= '9') || digit == 0xb9 || digit == 0xb2 || digit == 0xb3)
            return stem;
    }
    return {};
}

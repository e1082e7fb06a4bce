// Output names that Windows keeps for devices: halvern-render.exe refuses
// them by name, since opening one would write to the device, not a file.

#include "ReservedNames.h"

#include <gtest/gtest.h>

// Each case gives a name and the device it must resolve to. The answer is the bare device in upper
// case, with extension, colon, trailing dots and spaces removed: "Lpt9.AIFF" gives "LPT9".
TEST (ReservedNames, DeviceNamesWithAnyCaseExtensionAndTrailingDotsOrSpaces)
{
    const struct
    {
        const char* name;
        const char* device;
    } cases[] = {
        { "NUL", "NUL" },
        { "CON", "CON" },
        { "prn", "PRN" },
        { "nul.wav", "NUL" },
        { "COM1.wav", "COM1" },
        { "aux.flac", "AUX" },
        { "Lpt9.AIFF", "LPT9" },
        { "com5.tar.gz", "COM5" },
        { "nul.", "NUL" },
        { "NUL .wav", "NUL" },
        { "con  ", "CON" },
        { "CON..", "CON" },
        { "com1:", "COM1" },
        { "conout$.wav", "CONOUT$" },
        { "CONIN$", "CONIN$" },
        { "LPT\xc2\xb9.wav", "LPT\xc2\xb9" },
        { "com\xc2\xb3", "COM\xc2\xb3" },
    };
    // Decoded as UTF-8 because two cases end in a superscript digit, which Windows accepts as a
    // port number.
    for (const auto& c : cases)
        EXPECT_EQ (ReservedNames::windowsDevice (juce::String::fromUTF8 (c.name)), juce::String::fromUTF8 (c.device))
            << c.name;
}

// Near misses that must give an empty string: port numbers other than one digit from 1 to 9, a
// leading space, and a device name used as the extension.
TEST (ReservedNames, OrdinaryNamesAreNotDevices)
{
    for (const auto* name :
         { "null.wav", "nul1.wav", "console.wav", "COM10.wav", "COM0.wav", "LPT.wav", "COM", "my nul.wav", " nul.wav",
           "nulwav", "auxiliary.flac", "x.nul", "Bass.wav", "", ".wav", "com\xc2\xb9\xc2\xb9.wav", "CO M1.wav" })
        EXPECT_EQ (ReservedNames::windowsDevice (juce::String::fromUTF8 (name)), juce::String()) << name;
}

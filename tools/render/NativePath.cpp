/*
 * Carries file names and arguments that may not be valid UTF-8 through juce::String without losing
 * a byte. Decoding turns each byte that cannot stand as text into a code point in the low
 * surrogate range, which valid UTF-8 never yields, and bytesOf() turns these back into the same
 * bytes. readable() is for messages only: its output does not convert back to the path.
 */
#include "NativePath.h"

#include "CommandLine.h"

namespace NativePath
{
namespace
{
// U+DC80 to U+DCFF: the bytes 0x80 to 0xff; U+DC01 to U+DC1F and U+DC7F:
// the control bytes, which a name may hold too (a newline).
constexpr juce::juce_wchar escapeBase = 0xdc00;

bool isControl (juce::juce_wchar c)
{
    return (c >= 0x01 && c <= 0x1f) || c == 0x7f;
}

// Decodes UTF-8, keeping each byte of an invalid sequence as an escape.
juce::String decode (const char* bytes)
{
    std::u32string text;
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    while (*p != 0)
    {
        const auto lead = *p;
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xe  ? 2
                          : (lead >> 3) == 0x1e ? 3
                                                : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1f) : extra == 2 ? (lead & 0x0f) : (lead & 0x07);
        bool valid = extra >= 0;
        for (int i = 1; valid && i <= extra; ++i)
        {
            // The terminating zero is no continuation byte, so a sequence cut short at the end of
            // the string stops here before anything past it is read.
            valid = (p[i] & 0xc0) == 0x80;
            c = (c << 6) | (p[i] & 0x3f);
        }
        // Shortest form only, no surrogates, nothing past U+10FFFF.
        static constexpr char32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // Testing valid first keeps an extra of -1 from indexing the table. C0 AF would give 0x2f,
        // below 0x80, and is refused, as otherwise it would come back as one byte instead of two.
        valid = valid && c >= smallest[extra] && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
        if (valid && ! isControl ((juce::juce_wchar) c))
        {
            text.push_back (c);
            p += extra + 1;
        }
        else
            text.push_back ((char32_t) (escapeBase + *p++));
    }
    return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text.c_str())));
}
} // namespace

bool isEscapedByte (juce::juce_wchar c)
{
    // Printable ASCII decodes as itself, so U+DC20 to U+DC7E do not count as escapes, nor does
    // U+DC00.
    return (c >= escapeBase + 0x80 && c <= escapeBase + 0xff) || isControl (c - escapeBase);
}

juce::juce_wchar escapedByte (unsigned char byte)
{
    // The byte must be a control byte or at least 0x80; for others isEscapedByte() does not
    // recognise the result.
    return escapeBase + byte;
}

juce::String fromBytes (const char* bytes)
{
    return decode (bytes);
}

juce::StringArray arguments (int argc, char** argv)
{
#if JUCE_WINDOWS
    return commandLineArguments (argc, argv);
#else
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (decode (argv[i]));
    return args;
#endif
}

std::string of (const juce::File& file)
{
    return bytesOf (file.getFullPathName());
}

std::string bytesOf (const juce::String& text)
{
    std::string bytes;
    for (const auto c : text)
    {
        if (isEscapedByte (c))
        {
            bytes.push_back ((char) (unsigned char) (c - escapeBase));
            continue;
        }
        char utf8[4];
        const auto n = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        juce::CharPointer_UTF8 (utf8).write (c);
        bytes.append (utf8, n);
    }
    return bytes;
}

juce::String readable (const juce::String& text)
{
    juce::String out;
    for (const auto c : text)
    {
        // A newline byte, held as U+DC0A, is shown as \x0A, so it cannot break the message's line.
        if (isEscapedByte (c))
            out += "\\x" + juce::String::toHexString ((int) (c - escapeBase)).paddedLeft ('0', 2).toUpperCase();
#if ! JUCE_WINDOWS
        else if (c == '\\')
            out += "\\\\"; // a backslash in a name, told apart from the escapes
#endif
        else
            out += juce::String::charToString (c);
    }
    return out;
}
} // namespace NativePath

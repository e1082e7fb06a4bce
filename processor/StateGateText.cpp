#include "StateGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The gate's checks of XML text: UTF-8, markup and the size cap. The shape
// is in StateGateShape.cpp.
namespace StateGate
{
namespace
{
// One row of RFC 3629's table of well-formed byte sequences: the lead bytes
// first to last take `continuation` more bytes, the first of them from low to
// high, any others from 0x80 to 0xbf. The narrower first ranges exclude
// overlong forms (after 0xe0 and 0xf0), surrogates (after 0xed) and code
// points above U+10FFFF (after 0xf4).
struct LeadBytes
{
    unsigned char first, last;
    int continuation;
    unsigned char low, high;
};

constexpr LeadBytes leadBytes[] = {
    { 0x00, 0x7f, 0, 0x80, 0xbf }, { 0xc2, 0xdf, 1, 0x80, 0xbf }, { 0xe0, 0xe0, 2, 0xa0, 0xbf },
    { 0xe1, 0xec, 2, 0x80, 0xbf }, { 0xed, 0xed, 2, 0x80, 0x9f }, { 0xee, 0xef, 2, 0x80, 0xbf },
    { 0xf0, 0xf0, 3, 0x90, 0xbf }, { 0xf1, 0xf3, 3, 0x80, 0xbf }, { 0xf4, 0xf4, 3, 0x80, 0x8f },
};

int hexDigit (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The characters XML 1.0 allows in a document (its Char production): a
// character reference to any other is not well-formed.
bool isXmlChar (long c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}
} // namespace

// JUCE's own check accepts overlong forms, which its reader then decodes
// into other characters (the state saved next would not be the one
// restored), and its reader runs past the end of a cut-off sequence.
std::string checkUtf8 (const char* text, std::size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto inRange = [&] (std::size_t i, unsigned char low, unsigned char high)
    { return i < length && bytes[i] >= low && bytes[i] <= high; };

    for (std::size_t i = 0; i < length;)
    {
        const auto lead = bytes[i];
        const auto* row = std::find_if (std::begin (leadBytes), std::end (leadBytes),
                                        [lead] (const LeadBytes& r) { return lead >= r.first && lead <= r.last; });
        if (row == std::end (leadBytes))
            return "its text is not well-formed UTF-8 (byte " + std::to_string (i) + ")";

        for (int k = 1; k <= row->continuation; ++k)
            if (! inRange (i + (std::size_t) k, k == 1 ? row->low : 0x80, k == 1 ? row->high : 0xbf))
                return "its text is not well-formed UTF-8 (byte " + std::to_string (i) + ")";

        i += (std::size_t) row->continuation + 1;
    }

    return {};
}

// JUCE's parser mishandles other entity and markup forms in malformed input
// and can read past the end of the text, and it loops for ever on a
// processing instruction followed by text inside an element, so a state that
// needs them is refused.
std::string checkMarkup (const char* text, std::size_t length)
{
    const auto startsWith = [&] (std::size_t at, const char* word)
    {
        const auto n = std::strlen (word);
        return at + n <= length && std::memcmp (text + at, word, n) == 0;
    };
    const auto at = [] (std::size_t i) { return " (byte " + std::to_string (i) + ")"; };

    if (startsWith (0, "\xef\xbb\xbf"))
        return "its text starts with a byte order mark, which the plug-in never writes";

    for (std::size_t i = 0; i < length; ++i)
    {
        // Characters XML does not allow, written raw: the framework would
        // write them back as character references to them, which are
        // refused, so the state saved next would not restore.
        const auto byte = (unsigned char) text[i];
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') ||
            (byte == 0xef && startsWith (i + 1, "\xbf") && i + 2 < length && (unsigned char) text[i + 2] >= 0xbe))
            return "its text holds a character XML does not allow" + at (i);

        if (text[i] == '<' && i + 1 < length && text[i + 1] == '!')
            return "its XML holds a comment, CDATA section or document type, which the plug-in never writes" + at (i);

        if (text[i] == '<' && i + 1 < length && text[i + 1] == '?' && (i > 0 || ! startsWith (0, "<?xml ")))
            return "its XML holds a processing instruction, which the plug-in never writes" + at (i);

        if (text[i] != '&')
            continue;

        bool known = false;
        for (const char* entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            known = known || startsWith (i, entity);
        if (known)
            continue;

        // &#digits; or &#xhex; for a character XML allows.
        const auto unknown = "its XML holds an entity reference other than XML's own" + at (i);
        std::size_t j = i + 1;
        if (j >= length || text[j] != '#')
            return unknown;
        const bool hex = j + 1 < length && (text[j + 1] == 'x' || text[j + 1] == 'X');
        j += hex ? 2 : 1;
        long value = 0;
        int digits = 0;
        for (; j < length && text[j] != ';'; ++j, ++digits)
        {
            const int d = hexDigit (text[j]);
            if (d < 0 || (! hex && d > 9) || digits >= 7)
                return unknown;
            value = value * (hex ? 16 : 10) + d;
        }
        if (j >= length || digits == 0)
            return unknown;
        if (! isXmlChar (value))
            return "its XML refers to a character XML does not allow" + at (i);
        i = j;
    }

    return {};
}

std::string checkXmlText (const char* text, std::size_t length, const XmlLimits& limits)
{
    if (text == nullptr || length == 0)
        return "it holds no text";
    if (length > limits.maxBytes)
        return "its text is " + std::to_string (length) + " bytes, more than the " + std::to_string (limits.maxBytes) +
               " a state can have";
    if (auto problem = checkUtf8 (text, length); ! problem.empty())
        return problem;
    if (auto problem = checkMarkup (text, length); ! problem.empty())
        return problem;
    return checkShape (text, length, limits);
}

std::optional<double> plainDecimal (std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&]
    {
        const auto start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };

    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    auto mantissa = digits();
    if (i < text.size() && text[i] == '.')
    {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        if (digits() == 0)
            return std::nullopt;
    }
    if (i != text.size() || text.size() > 64)
        return std::nullopt;

    // Checked to be a plain number, so strtod (which would also take
    // hexadecimal, "inf" and "nan") reads exactly it; the C locale's point is
    // the one written.
    char buffer[72];
    std::memcpy (buffer, text.data(), text.size());
    buffer[text.size()] = 0;
    const double v = std::strtod (buffer, nullptr);
    if (! std::isfinite (v))
        return std::nullopt;
    return v;
}
} // namespace StateGate

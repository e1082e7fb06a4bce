#include "StateTextCheck.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace StateTextCheck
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
} // namespace

// Well-formed UTF-8 as the standard defines it (RFC 3629): no overlong forms,
// no surrogates, nothing above U+10FFFF. JUCE's own check accepts overlong
// forms, which its reader then decodes into other characters: the state saved
// next would not be the one restored.
bool isWellFormedUtf8 (const char* text, int length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    const auto inRange = [&] (int i, unsigned char low, unsigned char high)
    { return i < length && bytes[i] >= low && bytes[i] <= high; };

    for (int i = 0; i < length;)
    {
        const auto lead = bytes[i];
        const auto* row = std::find_if (std::begin (leadBytes), std::end (leadBytes),
                                        [lead] (const LeadBytes& r) { return lead >= r.first && lead <= r.last; });
        if (row == std::end (leadBytes))
            return false;

        for (int k = 1; k <= row->continuation; ++k)
            if (! inRange (i + k, k == 1 ? row->low : 0x80, k == 1 ? row->high : 0xbf))
                return false;

        i += row->continuation + 1;
    }

    return true;
}

// True when the text uses only the XML that JUCE writes into a saved state:
// no comments, CDATA or document types ("<!"), no processing instruction but
// the declaration at the very start ("<?"), and no entity references but the
// five predefined ones and numeric character references. JUCE's parser
// mishandles other entity and markup forms in malformed input and can read
// past the end of the text, and it loops for ever on a processing instruction
// followed by text inside an element, so a state that needs them is refused.
bool usesOnlyStateXml (const char* text, int length)
{
    const auto startsWith = [&] (int at, const char* word)
    {
        const auto n = (int) std::strlen (word);
        return at + n <= length && std::memcmp (text + at, word, (size_t) n) == 0;
    };

    for (int i = 0; i < length; ++i)
    {
        if (text[i] == '<' && i + 1 < length && text[i + 1] == '!')
            return false;

        if (text[i] == '<' && i + 1 < length && text[i + 1] == '?' && i > 0)
            return false;

        if (text[i] != '&')
            continue;

        bool known = false;
        for (const char* entity : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            known = known || startsWith (i, entity);
        if (known)
            continue;

        // &#digits; or &#xhex; for a character other than 0.
        int j = i + 1;
        if (j >= length || text[j] != '#')
            return false;
        const bool hex = j + 1 < length && (text[j + 1] == 'x' || text[j + 1] == 'X');
        j += hex ? 2 : 1;
        long value = 0;
        int digits = 0;
        for (; j < length && text[j] != ';'; ++j, ++digits)
        {
            const int d = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[j]);
            if (d < 0 || (! hex && d > 9) || digits >= 7)
                return false;
            value = value * (hex ? 16 : 10) + d;
        }
        if (j >= length || digits == 0 || value == 0 || value > 0x10FFFF)
            return false;
        i = j;
    }

    return true;
}
// XML allows each attribute name once per element; JUCE's parser keeps
// repeats, and the tree built from them then holds one property twice, so
// the value in effect and the value saved next time could differ.
bool repeatsAnAttribute (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! names.addIfNotAlreadyThere (element.getAttributeName (i)))
            return true;

    for (const auto* child : element.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;

    return false;
}

Result read (const char* text, int length, int maxDepth)
{
    Result result;
    if (text == nullptr || length <= 0)
        result.problem = "it holds no text";
    else if (! isWellFormedUtf8 (text, length))
        result.problem = "its text is not well-formed UTF-8";
    else if (! usesOnlyStateXml (text, length))
        result.problem = "its XML holds markup JUCE never writes (a comment, document type, processing "
                         "instruction or unknown entity)";
    else
        result.problem = problemWithShape (text, length, maxDepth);
    if (result.problem.isNotEmpty())
        return result;

    // The shape is checked, so the recursive parser stays within maxDepth.
    auto xml = juce::parseXML (juce::String::fromUTF8 (text, length));
    if (xml == nullptr)
        result.problem = "its XML is not well-formed";
    else if (repeatsAnAttribute (*xml))
        result.problem = "one of its elements names an attribute twice";
    else
        result.xml = std::move (xml);
    return result;
}

std::unique_ptr<juce::XmlElement> parse (const char* text, int length, int maxDepth)
{
    return read (text, length, maxDepth).xml;
}
} // namespace StateTextCheck

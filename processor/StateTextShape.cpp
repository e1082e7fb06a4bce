#include "StateTextCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The shape check of StateTextCheck: one pass over the text, no recursion,
// so that the nesting is known before JUCE's recursive parser runs.
namespace StateTextCheck
{
namespace
{
bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The ASCII characters of JUCE's XML names (the parser also takes letters
// beyond ASCII, which JUCE's writer never puts into a state or settings file).
bool isNameChar (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

struct Scanner
{
    const char* text;
    int length;
    int at = 0;

    bool atEnd() const { return at >= length; }
    char peek (int ahead = 0) const { return at + ahead < length ? text[at + ahead] : 0; }
    void skipBlanks()
    {
        while (! atEnd() && isBlank (text[at]))
            ++at;
    }
    // Steps over a name; its length.
    int name()
    {
        const int start = at;
        while (! atEnd() && isNameChar (text[at]))
            ++at;
        return at - start;
    }
};

// An element whose end tag is still to come: where its name is in the text.
struct OpenElement
{
    int start, length;
};
} // namespace

// Reads the text as the XML that JUCE writes: an optional declaration, one
// root element, blanks after it. Every start tag, attribute, end tag and
// piece of text is taken where JUCE's parser would take it, so the deepest
// nesting counted here is the deepest the parser would reach; anything that
// is not well-formed is refused before the count could differ from the
// parser's. Entities and markup other than elements were refused before.
juce::String problemWithShape (const char* text, int length, int maxDepth)
{
    Scanner s{ text, length };
    const auto cutOff = [] { return juce::String ("its XML ends inside an element"); };
    const auto malformed = [&s] { return "its XML is not well-formed at byte " + juce::String (s.at); };
    const auto malformedOrCut = [&] { return s.atEnd() ? cutOff() : malformed(); };

    s.skipBlanks();
    if (s.peek() == '<' && s.peek (1) == '?')
    {
        while (! s.atEnd() && ! (s.peek() == '?' && s.peek (1) == '>'))
            ++s.at;
        if (s.atEnd())
            return cutOff();
        s.at += 2;
        s.skipBlanks();
    }
    if (s.atEnd())
        return "it holds no XML element";

    std::vector<OpenElement> open;
    open.reserve ((size_t) std::max (maxDepth, 0));
    do
    {
        if (s.peek() != '<')
        {
            // Text: only inside the root element.
            if (open.empty())
                return malformed();
            while (! s.atEnd() && s.peek() != '<')
                ++s.at;
            if (s.atEnd())
                return cutOff();
            continue;
        }

        ++s.at;
        if (s.peek() == '/')
        {
            ++s.at;
            const int start = s.at, n = s.name();
            s.skipBlanks();
            if (s.atEnd())
                return cutOff();
            if (open.empty() || s.peek() != '>' || n != open.back().length ||
                std::memcmp (text + start, text + open.back().start, (size_t) n) != 0)
                return malformed();
            ++s.at;
            open.pop_back();
            continue;
        }

        const int start = s.at, n = s.name();
        if (n == 0)
            return malformedOrCut();
        if ((int) open.size() >= maxDepth)
            return "its XML nests deeper than " + juce::String (maxDepth) + " levels";

        // Attributes, each after a blank, then "/>" or ">".
        for (;;)
        {
            const int before = s.at;
            s.skipBlanks();
            if (s.atEnd())
                return cutOff();
            if (s.peek() == '/')
            {
                if (s.peek (1) != '>')
                {
                    ++s.at;
                    return malformedOrCut();
                }
                s.at += 2;
                break;
            }
            if (s.peek() == '>')
            {
                ++s.at;
                open.push_back ({ start, n });
                break;
            }
            if (s.at == before || s.name() == 0)
                return malformed();
            s.skipBlanks();
            if (s.peek() != '=')
                return malformedOrCut();
            ++s.at;
            s.skipBlanks();
            const char quote = s.peek();
            if (quote != '"' && quote != '\'')
                return malformedOrCut();
            ++s.at;
            while (! s.atEnd() && s.peek() != quote && s.peek() != '<')
                ++s.at;
            if (s.peek() != quote)
                return malformedOrCut();
            ++s.at;
        }
    } while (! open.empty());

    s.skipBlanks();
    if (! s.atEnd())
        return "its XML goes on after the root element (byte " + juce::String (s.at) + ")";
    return {};
}
} // namespace StateTextCheck

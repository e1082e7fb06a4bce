#include "StateGate.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The gate's shape check: one pass over the text, no recursion, so that the
// nesting, the attributes and the children are known before the framework's
// recursive (and, in an element's attributes, quadratic) parser runs.
namespace StateGate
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
    std::size_t length;
    std::size_t at = 0;

    bool atEnd() const { return at >= length; }
    char peek (std::size_t ahead = 0) const { return at + ahead < length ? text[at + ahead] : 0; }
    void skipBlanks()
    {
        while (! atEnd() && isBlank (text[at]))
            ++at;
    }
    // Steps over a name; its length.
    std::size_t name()
    {
        const auto start = at;
        while (! atEnd() && isNameChar (text[at]))
            ++at;
        return at - start;
    }
};

// A name's place in the text.
struct Name
{
    std::size_t start, length;
};

// An element whose end tag is still to come: its name, and the child
// elements it has had so far.
struct OpenElement
{
    Name name;
    int children;
};
} // namespace

// Reads the text as the XML that JUCE writes: an optional declaration, one
// root element, blanks after it. Every start tag, attribute, end tag and
// piece of text is taken where JUCE's parser would take it, so the deepest
// nesting counted here is the deepest the parser would reach; anything that
// is not well-formed is refused before the count could differ from the
// parser's. Entities and markup other than elements were refused before.
std::string checkShape (const char* text, std::size_t length, const XmlLimits& limits)
{
    Scanner s{ text, length };
    const auto cutOff = [] { return std::string ("its XML ends inside an element"); };
    const auto malformed = [&s] { return "its XML is not well-formed at byte " + std::to_string (s.at); };
    const auto malformedOrCut = [&] { return s.atEnd() ? cutOff() : malformed(); };
    const auto sameName = [text] (const Name& a, const Name& b)
    { return a.length == b.length && std::memcmp (text + a.start, text + b.start, a.length) == 0; };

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
    open.reserve ((std::size_t) std::max (limits.maxDepth, 0));
    std::vector<Name> attributes;
    attributes.reserve ((std::size_t) std::max (limits.maxAttributesPerElement, 0));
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
            const Name name{ s.at, s.name() };
            s.skipBlanks();
            if (s.atEnd())
                return cutOff();
            if (open.empty() || s.peek() != '>' || ! sameName (name, open.back().name))
                return malformed();
            ++s.at;
            open.pop_back();
            continue;
        }

        const auto tagAt = s.at - 1;
        const Name name{ s.at, s.name() };
        if (name.length == 0)
            return malformedOrCut();
        if ((int) open.size() >= limits.maxDepth)
            return "its XML nests deeper than " + std::to_string (limits.maxDepth) + " levels";
        if (! open.empty() && ++open.back().children > limits.maxChildrenPerElement)
            return "an element of its XML has more than " + std::to_string (limits.maxChildrenPerElement) +
                   " children (byte " + std::to_string (tagAt) + ")";

        // Attributes, each after a blank, then "/>" or ">".
        attributes.clear();
        for (;;)
        {
            const auto before = s.at;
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
                open.push_back ({ name, 0 });
                break;
            }
            const Name attribute{ s.at, 0 };
            if (s.at == before || s.name() == 0)
                return malformed();
            const Name named{ attribute.start, s.at - attribute.start };
            if ((int) attributes.size() >= limits.maxAttributesPerElement)
                return "an element of its XML has more than " + std::to_string (limits.maxAttributesPerElement) +
                       " attributes (byte " + std::to_string (tagAt) + ")";
            // XML allows each attribute name once per element; JUCE's parser
            // keeps repeats, and the tree built from them then holds one
            // property twice, so the value in effect and the value saved
            // next time could differ.
            for (const auto& other : attributes)
                if (sameName (other, named))
                    return "an element of its XML names an attribute twice (byte " + std::to_string (named.start) + ")";
            attributes.push_back (named);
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
        return "its XML goes on after the root element (byte " + std::to_string (s.at) + ")";
    return {};
}
} // namespace StateGate

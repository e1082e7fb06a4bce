#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Checks on XML text that JUCE wrote (a saved state, the standalone app's
// settings file) before JUCE's own reader sees it. JUCE's UTF-8 decoder and
// XML parser trust their input: malformed text can make them read past its
// end, loop for ever, or (being recursive) run out of stack on deep nesting,
// so text that JUCE's writer would never produce is refused unparsed.
namespace StateTextCheck
{
// The levels of elements in the plug-in's saved state: the root and its
// PARAM children.
constexpr int savedStateDepth = 2;

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8 (const char* text, int length);

// Only the XML that JUCE writes: no comments, CDATA or document types, no
// processing instruction but a declaration at the very start, and no entity
// references but the five predefined ones and numeric character references.
bool usesOnlyStateXml (const char* text, int length);

// Empty when the text is one well-formed element (after an optional
// declaration) whose elements nest at most `maxDepth` levels, the root being
// level 1; otherwise why not. Reads the text once, without recursion.
juce::String problemWithShape (const char* text, int length, int maxDepth);

// True when some element, at any depth, names one attribute twice.
bool repeatsAnAttribute (const juce::XmlElement& element);

// The parsed document, or why the text is refused.
struct Result
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String problem; // empty when `xml` is set
};

// Parses the text when it passes every check above (its elements nesting at
// most `maxDepth` levels). `length` bytes are read, no terminator is needed.
Result read (const char* text, int length, int maxDepth);

// The parsed document of read(), or nullptr.
std::unique_ptr<juce::XmlElement> parse (const char* text, int length, int maxDepth);
} // namespace StateTextCheck

#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Checks on XML text that JUCE wrote (a saved state, the standalone app's
// settings file) before JUCE's own reader sees it. JUCE's UTF-8 decoder and
// XML parser trust their input: malformed text can make them read past its
// end, or loop for ever, so text that JUCE's writer would never produce is
// refused unparsed.
namespace StateTextCheck
{
// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool isWellFormedUtf8 (const char* text, int length);

// Only the XML that JUCE writes: no comments, CDATA or document types, no
// processing instruction but a declaration at the very start, and no entity
// references but the five predefined ones and numeric character references.
bool usesOnlyStateXml (const char* text, int length);

// True when some element, at any depth, names one attribute twice.
bool repeatsAnAttribute (const juce::XmlElement& element);

// The parsed document when the text passes every check above and parses;
// nullptr otherwise. `length` bytes are read, no terminator is needed.
std::unique_ptr<juce::XmlElement> parse (const char* text, int length);
} // namespace StateTextCheck

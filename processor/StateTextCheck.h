#pragma once

#include "StateGate.h"

#include <juce_core/juce_core.h>

#include <memory>

// XML text that JUCE wrote (a saved state, the standalone app's settings
// file, the VST3 host layer's frame) read with JUCE's parser only after the
// byte checks of StateGate have passed it: JUCE's UTF-8 decoder and XML
// parser trust their input (malformed text can make them read past its end,
// loop for ever, recurse off the stack or take quadratic time), so text that
// JUCE's writer would never produce is refused unparsed.
namespace StateTextCheck
{
// The parsed document, or why the text is refused.
struct Result
{
    std::unique_ptr<juce::XmlElement> xml;
    juce::String problem; // empty when `xml` is set
};

// Parses the text when it passes StateGate::checkXmlText with these limits.
// `length` bytes are read, no terminator is needed.
Result read (const char* text, std::size_t length, const StateGate::XmlLimits& limits = StateGate::savedStateXml);

// The parsed document of read(), or nullptr.
std::unique_ptr<juce::XmlElement> parse (const char* text, std::size_t length,
                                         const StateGate::XmlLimits& limits = StateGate::savedStateXml);
} // namespace StateTextCheck

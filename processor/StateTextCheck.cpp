#include "StateTextCheck.h"

namespace StateTextCheck
{
Result read (const char* text, std::size_t length, const StateGate::XmlLimits& limits)
{
    Result result;
    result.problem = StateGate::checkXmlText (text, length, limits);
    if (result.problem.isNotEmpty())
        return result;

    // The shape is checked, so the recursive parser stays within the depth
    // and every element's attributes within their number.
    result.xml = juce::parseXML (juce::String::fromUTF8 (text, (int) length));
    if (result.xml == nullptr)
        result.problem = "its XML is not well-formed";
    return result;
}

std::unique_ptr<juce::XmlElement> parse (const char* text, std::size_t length, const StateGate::XmlLimits& limits)
{
    return read (text, length, limits).xml;
}
} // namespace StateTextCheck

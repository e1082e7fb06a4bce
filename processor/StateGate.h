#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one check of a saved state's bytes, made before any framework parser
// (XML, the binary ValueTree, base64, MemoryBlock) sees them, on every path a
// state comes in by: a host's component state (the plug-in's blob and the
// VST3 wrapper's private-data trailer), an LV2 StateString, the standalone
// app's settings, halvern-render's presets and host-layer frames.
//
// The framework's readers trust their input: a size field is allocated or
// copied as it stands, a count is looped over as it stands, nesting recurses
// once per level, and some of their steps are quadratic. So every check
// here reads the bytes once, without recursion, allocates nothing beyond the
// input's size, and refuses what the plug-in and the framework never write:
// a size or count that does not fit the bytes present, nesting deeper than a
// state has, more attributes or children than a state can have, and more
// bytes in all than `maximumStateBytes`.
//
// Plain C++ without JUCE, so that every plug-in format's entry layer can use
// it. Each check answers with an empty string when the bytes pass, and
// otherwise with why not, as words that can follow "the state is refused: ".
namespace StateGate
{
// The most bytes of a state blob or component state. A state the plug-in
// writes is about 1.2 kB (eleven parameters); this leaves room for any later
// version's parameters many hundred times over, while bounding what a
// crafted state can make the framework allocate and parse. It is also the
// size halvern-render takes a preset file up to.
constexpr std::size_t maximumStateBytes = std::size_t (1) << 20;

// The limits of a state's XML text. A saved state has the root and its
// PARAM children (two levels), one attribute on the root ("scale_fac_id")
// and two on each child ("id", "value"), and one child per parameter: the
// limits leave later versions room for many more of each. The framework's
// attribute handling is quadratic in the attributes of one element, so
// their number per element is what keeps the restore's time linear.
struct XmlLimits
{
    int maxDepth = 2;
    int maxAttributesPerElement = 64;
    int maxChildrenPerElement = 4096;
    std::size_t maxBytes = maximumStateBytes;
};

// The XML of a saved state: the defaults above.
constexpr XmlLimits savedStateXml{};

// Well-formed UTF-8 as RFC 3629 defines it: no overlong forms, no
// surrogates, nothing above U+10FFFF.
std::string checkUtf8 (const char* text, std::size_t length);

// Only the XML the framework writes: no byte order mark, comments, CDATA or
// document types, no processing instruction but a declaration at the very
// start, no entity references but the five predefined ones and numeric
// character references, and no character (raw or referred to) that XML does
// not allow.
std::string checkMarkup (const char* text, std::size_t length);

// One well-formed element (after an optional declaration) within the limits'
// depth, attributes and children, no attribute named twice in an element.
// Reads the text once, without recursion.
std::string checkShape (const char* text, std::size_t length, const XmlLimits& limits);

// All of the above, and the size cap: text the framework's XML parser may
// then read.
std::string checkXmlText (const char* text, std::size_t length, const XmlLimits& limits = savedStateXml);

// The text of a state blob as the plug-in takes it (copyXmlToBinary's frame:
// "VC2!", a 32-bit length, the UTF-8 text, a zero byte): the length's bytes,
// or fewer when the blob ends first, up to a zero byte. Nothing, with the
// reason in `problem`, when the frame is not one.
std::optional<std::string_view> blobText (const std::uint8_t* bytes, std::size_t size, std::string& problem);

// A state blob whose text passes checkXmlText with the saved state's limits.
std::string checkStateBlob (const std::uint8_t* bytes, std::size_t size);

// The VST3 wrapper's private data (a binary ValueTree, which JUCE writes
// holding only its "Bypass" flag): a named tree without children whose
// properties are a few plain values, every size inside the bytes present,
// filling them exactly.
std::string checkPrivateData (const std::uint8_t* bytes, std::size_t size);

// Where a component state's blob ends: before the VST3 wrapper's trailer (8
// zero bytes, the private data, its size as 64 bits, "JUCEPrivateData")
// when there is one, else its size. Nothing, with the reason in `problem`,
// when the trailer's size field does not fit the bytes present or its
// private data fails checkPrivateData.
std::optional<std::size_t> blobSizeInComponentState (const std::uint8_t* bytes, std::size_t size, std::string& problem);

// A whole component state, as a VST3 host gives it to the component's
// setState: size cap, trailer, blob.
std::string checkComponentState (const std::uint8_t* bytes, std::size_t size);

// Decodes the framework's base64 form of a memory block ("N." and then
// exactly the characters of N bytes in its alphabet) when N is at most
// `maxBytes`; nothing, with the reason in `problem`, otherwise. Allocates
// only the N bytes, which the text's length bounds.
std::optional<std::vector<std::uint8_t>> decodeBase64 (std::string_view text, std::size_t maxBytes,
                                                       std::string& problem);

// The number a parameter value's text stands for, when it is a plain decimal
// number as the framework writes one: an optional sign, digits with an
// optional point and fraction, an optional exponent, nothing else (no
// blanks, hexadecimal, "inf" or "nan"), and finite.
std::optional<double> plainDecimal (std::string_view text);
} // namespace StateGate

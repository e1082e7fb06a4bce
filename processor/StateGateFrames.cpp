/*
 * Takes apart the binary wrappings of a saved state and refuses any whose sizes or markers do not
 * fit the bytes present. A component state goes through checkComponentState(), which finds where
 * the blob ends, having TreeReader walk the private data behind it, and then passes the blob to
 * checkStateBlob(). That one unwraps the text, has its XML checked and compares the root tag last,
 * since rootTag() relies on checked text. decodeBase64() stands apart and turns encoded text into
 * bytes. Failures travel as words, either returned or left in `problem`.
 */
#include "StateGate.h"

#include <algorithm>
#include <cstring>

// The gate's checks of the binary frames around a state's text: the blob,
// the VST3 wrapper's private-data trailer and its binary ValueTree, and the
// framework's base64 form.
namespace StateGate
{
namespace
{
// The root tag of the plug-in's state tree, which the plug-in compares
// ignoring letter case.
constexpr const char* stateRootTag = "Hushdeep_1";

// The end of JUCE's VST3 wrapper's state.
constexpr const char* privateDataId = "JUCEPrivateData";

std::uint32_t littleEndian32 (const std::uint8_t* p)
{
    // Put together byte by byte, so neither the machine's byte order nor the pointer's alignment
    // matters: the bytes 10 01 00 00 (hexadecimal) give 0x110, which is 272.
    return (std::uint32_t) p[0] | (std::uint32_t) p[1] << 8 | (std::uint32_t) p[2] << 16 | (std::uint32_t) p[3] << 24;
}

std::uint64_t littleEndian64 (const std::uint8_t* p)
{
    return (std::uint64_t) littleEndian32 (p) | (std::uint64_t) littleEndian32 (p + 4) << 32;
}

char lowerAscii (char c)
{
    // Changes ASCII letters alone, so the result does not depend on the locale.
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}

// The root element's tag, after an optional declaration and blanks: the text
// has passed checkXmlText, so it is there.
std::string_view rootTag (std::string_view xml)
{
    std::size_t i = 0;
    const auto blanks = [&]
    {
        while (i < xml.size() && (xml[i] == ' ' || xml[i] == '\t' || xml[i] == '\r' || xml[i] == '\n'))
            ++i;
    };
    blanks();
    if (xml.substr (i, 2) == "<?")
        i = xml.find ("?>", i) + 2;
    blanks();
    // Here i stands on the element's "<", so the name starts one further on.
    const auto start = i + 1;
    auto end = start;
    // strchr also finds the terminating zero of its list, so a zero byte would end the name too.
    while (end < xml.size() && std::strchr (" \t\r\n/>", xml[end]) == nullptr)
        ++end;
    return xml.substr (start, end - start);
}

bool equalsIgnoringCase (std::string_view a, const char* b)
{
    const auto n = std::strlen (b);
    // Equal lengths are settled first, which keeps the index below inside both strings.
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (lowerAscii (a[i]) != lowerAscii (b[i]))
            return false;
    return true;
}

// Reads the binary ValueTree format of JUCE's ValueTree::writeToStream and
// var::writeToStream without trusting any size in it.
struct TreeReader
{
    const std::uint8_t* bytes;
    std::size_t size;
    // The next byte to read. Each reader checks the bytes left before it moves this on, so it
    // never passes `size` and `size - at` cannot wrap.
    std::size_t at = 0;
    std::string problem;

    bool fail (const std::string& why)
    {
        // The first reason is the one kept. The result is false in every case, so a reader can
        // return this call directly.
        if (problem.empty())
            problem = why + " (byte " + std::to_string (at) + " of its private data)";
        return false;
    }

    // A zero-terminated UTF-8 string of 1 to 255 bytes.
    bool string (const char* what)
    {
        const auto* end = static_cast<const std::uint8_t*> (std::memchr (bytes + at, 0, size - at));
        if (end == nullptr)
            return fail (std::string ("its ") + what + " runs past the end");
        const auto length = (std::size_t) (end - (bytes + at));
        if (length == 0 || length > 255)
            return fail (std::string ("its ") + what + " is empty or too long");
        if (! checkUtf8 (reinterpret_cast<const char*> (bytes + at), length).empty())
            return fail (std::string ("its ") + what + " is not well-formed UTF-8");
        // Steps over the terminating zero as well.
        at += length + 1;
        return true;
    }

    // OutputStream::writeCompressedInt: a byte giving the count of bytes
    // that follow (and the sign in its top bit), the magnitude little-endian.
    bool compressedInt (std::int64_t& value)
    {
        if (at >= size)
            return fail ("it ends inside a count");
        const auto lead = bytes[at++];
        const auto count = (std::size_t) (lead & 0x7f);
        // At most four bytes fit the 32-bit magnitude, and the count is compared with what is left
        // before any of them is read. The bytes 01 03 give 3, 81 03 give -3, and a lone 00 gives
        // 0.
        if (count > 4 || count > size - at)
            return fail ("a count in it is malformed");
        std::uint32_t magnitude = 0;
        for (std::size_t k = 0; k < count; ++k)
            magnitude |= (std::uint32_t) bytes[at + k] << (8 * k);
        at += count;
        // Widened to 64 bits before the sign is applied, so even the largest magnitude can be
        // negated.
        value = (lead & 0x80) != 0 ? -(std::int64_t) magnitude : (std::int64_t) magnitude;
        return true;
    }

    // A var: its size, then that many bytes (a type marker and the value).
    // Only the plain values JUCE's private data holds; arrays and binary
    // values (which read further counts) are refused.
    bool value()
    {
        std::int64_t length = 0;
        if (! compressedInt (length))
            return false;
        // An empty value has no marker byte, so the marker must not be read.
        if (length == 0)
            return true;
        if (length < 0 || (std::uint64_t) length > size - at)
            return fail ("a value's size does not fit the bytes present");
        const auto marker = bytes[at];
        // The whole length, marker included, that each marker requires: marker 1 needs 5 bytes,
        // itself and four more. The length is positive by now, so an entry of -1 matches nothing
        // and refuses its marker; marker 5, whose length varies, is handled before the table is
        // used.
        const std::int64_t fixedLength[] = { -1, 5, 1, 1, 9, -1, 9, -1, -1, 1 };
        if (marker == 5)
        {
            if (! checkUtf8 (reinterpret_cast<const char*> (bytes + at + 1), (std::size_t) length - 1).empty())
                return fail ("a text value is not well-formed UTF-8");
        }
        else if (marker >= 10 || fixedLength[marker] != length)
            return fail ("a value is of a kind the framework's private data never holds");
        at += (std::size_t) length;
        return true;
    }
};
} // namespace

std::optional<std::string_view> blobText (const std::uint8_t* bytes, std::size_t size, std::string& problem)
{
    // Eight bytes are the frame's head, so passing this leaves at least one byte of text.
    if (bytes == nullptr || size <= 8)
    {
        problem = "it is too short to be a state";
        return std::nullopt;
    }
    if (std::memcmp (bytes, "VC2!", 4) != 0)
    {
        problem = "it does not start as a state does";
        return std::nullopt;
    }
    // Read as signed, so a field with its top bit set comes out negative and is refused below.
    const auto length = (std::int32_t) littleEndian32 (bytes + 4);
    if (length <= 0)
    {
        problem = "its length field is zero or negative";
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*> (bytes + 8);
    // A blob of 58 bytes whose field says 100 yields the 50 bytes after the head. The view points
    // into the caller's bytes and is valid only as long as they are.
    const auto taken = std::min ((std::size_t) length, size - 8);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, taken));
    return std::string_view (text, zero != nullptr ? (std::size_t) (zero - text) : taken);
}

std::string checkStateBlob (const std::uint8_t* bytes, std::size_t size)
{
    if (size > maximumStateBytes)
        return "it is " + std::to_string (size) + " bytes, more than the " + std::to_string (maximumStateBytes) +
               " a state can have";
    std::string problem;
    const auto text = blobText (bytes, size, problem);
    if (! text)
        return problem;
    if (problem = checkXmlText (text->data(), text->size(), savedStateXml); ! problem.empty())
        return problem;
    if (! equalsIgnoringCase (rootTag (*text), stateRootTag))
        return "its root element is not the plug-in's state";
    return {};
}

std::string checkPrivateData (const std::uint8_t* bytes, std::size_t size)
{
    // The order of the reads is the format's: type, count of properties, each property's name and
    // value, count of children. Every step starts where the one before it stopped.
    TreeReader in{ bytes, size, 0, {} };
    std::int64_t properties = 0, children = 0;
    if (! in.string ("tree's type") || ! in.compressedInt (properties))
        return in.problem;
    // Bounds the loop below before it starts, whatever count the bytes claim.
    if (properties < 0 || properties > 16)
    {
        in.fail ("its count of properties is not one it can have");
        return in.problem;
    }
    for (std::int64_t i = 0; i < properties; ++i)
        if (! in.string ("property name") || ! in.value())
            return in.problem;
    if (! in.compressedInt (children))
        return in.problem;
    if (children != 0)
    {
        in.fail ("it has children, which the framework's private data never has");
        return in.problem;
    }
    if (in.at != size)
    {
        in.fail ("bytes follow the tree");
        return in.problem;
    }
    return {};
}

std::optional<std::size_t> blobSizeInComponentState (const std::uint8_t* bytes, std::size_t size, std::string& problem)
{
    const auto idLength = std::strlen (privateDataId);
    // Without the closing mark there is no trailer and the whole state is the blob. Null bytes
    // also end up here, and blobText() refuses them later.
    if (bytes == nullptr || size < idLength + 8 || std::memcmp (bytes + size - idLength, privateDataId, idLength) != 0)
        return size;

    // The framework's wrapper subtracts this size from the state's without
    // a check, and reads the private data from where that lands.
    if (size < idLength + 16)
    {
        problem = "its private-data trailer is cut off";
        return std::nullopt;
    }
    const auto privateSize = littleEndian64 (bytes + size - idLength - 8);
    // The check above keeps this subtraction from wrapping. Comparing the claimed size with the
    // room left, rather than adding to it, means that a huge claim cannot overflow.
    if (privateSize > size - idLength - 16)
    {
        problem = "its private-data trailer's size field (" + std::to_string (privateSize) +
                  ") does not fit the bytes present";
        return std::nullopt;
    }
    // The mark is 15 bytes long, so in a state of 100 bytes with 9 bytes of private data the blob
    // ends at 60. The zero bytes are then at 60 to 67, the private data at 68 to 76, its size at
    // 77 to 84 and the mark at 85 to 99.
    const auto blobEnd = size - idLength - 16 - (std::size_t) privateSize;
    if (littleEndian64 (bytes + blobEnd) != 0)
    {
        problem = "its private-data trailer does not start with eight zero bytes";
        return std::nullopt;
    }
    // No private data at all is accepted; checkPrivateData() would refuse it for lacking a type.
    if (privateSize > 0)
        if (auto why = checkPrivateData (bytes + blobEnd + 8, (std::size_t) privateSize); ! why.empty())
        {
            problem = "its private-data trailer is malformed: " + why;
            return std::nullopt;
        }
    return blobEnd;
}

std::string checkComponentState (const std::uint8_t* bytes, std::size_t size)
{
    if (size > maximumStateBytes)
        return "it is " + std::to_string (size) + " bytes, more than the " + std::to_string (maximumStateBytes) +
               " a state can have";
    std::string problem;
    const auto blobSize = blobSizeInComponentState (bytes, size, problem);
    if (! blobSize)
        return problem;
    // A state that is all trailer leaves a blob of 0 bytes, which is refused there as too short.
    return checkStateBlob (bytes, *blobSize);
}

std::optional<std::vector<std::uint8_t>> decodeBase64 (std::string_view text, std::size_t maxBytes,
                                                       std::string& problem)
{
    const auto dot = text.find ('.');
    // At most ten digits, so the 64-bit count below cannot overflow. A leading zero passes only as
    // the single digit "0".
    if (dot == std::string_view::npos || dot == 0 || dot > 10 || (dot > 1 && text[0] == '0'))
    {
        problem = "its encoded data does not start with a byte count";
        return std::nullopt;
    }
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < dot; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            problem = "its encoded data's byte count is not a plain number";
            return std::nullopt;
        }
        count = count * 10 + (std::uint64_t) (text[i] - '0');
    }
    const auto characters = text.size() - dot - 1;
    if (count > maxBytes)
    {
        problem = "its encoded data claims " + std::to_string (count) + " bytes, more than the " +
                  std::to_string (maxBytes) + " it can have";
        return std::nullopt;
    }
    // The bits divided by six, rounded up: 3 bytes need (24 + 5) / 6 = 4 characters, 1 byte needs
    // 13 / 6 = 2. Together with the cap above, this ties the allocation to text that is really
    // there.
    if ((count * 8 + 5) / 6 != characters)
    {
        problem = "its encoded data's byte count (" + std::to_string (count) + ") does not match the " +
                  std::to_string (characters) + " characters present";
        return std::nullopt;
    }

    // The framework's alphabet: ".A-Za-z0-9+", each character six bits of
    // the data, lowest bit first.
    std::vector<std::uint8_t> data ((std::size_t) count, 0);
    // The position in the data of the current character's lowest bit.
    std::size_t bit = 0;
    for (std::size_t i = dot + 1; i < text.size(); ++i, bit += 6)
    {
        const char c = text[i];
        int v = -1;
        if (c == '.')
            v = 0;
        else if (c >= 'A' && c <= 'Z')
            v = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 27;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 53;
        else if (c == '+')
            v = 63;
        if (v < 0)
        {
            problem = "its encoded data holds a character outside its alphabet (at " + std::to_string (i) + ")";
            return std::nullopt;
        }
        // A character can straddle two bytes, so each bit is placed on its own. In "1.AA" both
        // characters are worth 1, which sets bits 0 and 6 and gives the byte 65. The last
        // character may reach past the data, and the size test drops those bits.
        for (int b = 0; b < 6; ++b)
            if ((v >> b & 1) != 0 && (bit + (std::size_t) b) / 8 < data.size())
                data[(bit + (std::size_t) b) / 8] |= (std::uint8_t) (1u << ((bit + (std::size_t) b) % 8));
    }
    return data;
}
} // namespace StateGate

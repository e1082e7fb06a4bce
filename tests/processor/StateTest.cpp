// Saving and restoring the plug-in's settings: the blob's bytes, round trips,
// and every kind of bad input.

#include "ProcessorFixture.h"

#include "engine/ParameterTable.h"
#include "processor/EditorScale.h"

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The saved state's children, pinned by hand (the tree writes them sorted
// by ID): the state bytes hosts keep must not change by accident.
const char* const idsInTreeOrder[] = { "BOOST_ID",  "DRIVE_ID",           "FREQUENCY_ID", "INPUT_ID", "LINK_ID",
                                       "OUTPUT_ID", "POSITION_ACTIVE_ID", "POSITION_ID",  "SOLO_ID",  "STYLE_ID",
                                       "TONE_ID" };

// Looks for every ID of the table in the pinned list, so a new parameter fails here with
// directions instead of only showing up as a difference in the blob's text.
TEST (State, PinnedIdsNameEveryParameterOfTheTable)
{
    std::set<std::string> pinned (std::begin (idsInTreeOrder), std::end (idsInTreeOrder));
    for (const auto& row : ParameterTable::parameters)
        EXPECT_EQ (pinned.count (row.id), 1u)
            << "a parameter was added: add " << row.id << " to idsInTreeOrder (sorted by ID) and its saved default "
            << "to the defaults of State.BlobRightAfterConstruction here (tests/processor/StateTest.cpp)";
    // Takes the size of the array and not of the set, which would hide an ID pinned twice.
    // Together with the loop it also catches a pinned ID that the table no longer has.
    EXPECT_EQ (std::size (idsInTreeOrder), (size_t) ParameterTable::count);
}

// Saving also writes the current parameter values into the processor's tree, so some tests call it
// for that effect and drop the result.
juce::MemoryBlock save (Template01AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// The text starts after 4 bytes of magic and 4 of length and ends before the terminating zero,
// hence 8 to skip and 9 to subtract. The blob must have at least those 9 bytes.
juce::String xmlText (const juce::MemoryBlock& blob)
{
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

// The bytes in JUCE's binary XML frame: magic, length, text, terminating zero.
juce::MemoryBlock frame (const void* text, size_t numBytes)
{
    juce::MemoryBlock blob;
    // False makes the stream start at the beginning of the block instead of appending to it.
    juce::MemoryOutputStream out (blob, false);
    // Written lowest byte first, this number becomes the characters "VC2!".
    out.writeInt (0x21324356);
    out.writeInt ((int) numBytes);
    out.write (text, numBytes);
    out.writeByte (0);
    // The stream may have grown the block beyond what was written. Flushing trims it to the exact
    // size, which has to happen before the block is returned.
    out.flush();
    return blob;
}

// The length is counted in UTF-8 bytes, not characters, so texts beyond ASCII get a correct length
// field. The count leaves out the string's own terminator, since the other overload writes one.
juce::MemoryBlock frame (const juce::String& xml)
{
    return frame (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
}

// Reads the atomic that holds the plain value, in the parameter's own units. The ID must be one of
// the parameters, as an unknown one gives a null pointer.
float value (Template01AudioProcessor& p, const char* id)
{
    return p.parameterManager.treeState.getRawParameterValue (id)->load();
}

// Takes the value in the parameter's own units, for example 95 for FREQUENCY_ID, not the 0 to 1
// range hosts use.
void set (Template01AudioProcessor& p, const char* id, float plain)
{
    p.parameterManager.setPlainValue (id, plain);
}

// Every parameter value and the whole state tree, for comparing before and
// after a restore.
struct Snapshot
{
    explicit Snapshot (Template01AudioProcessor& p)
    {
        for (const auto& parameter : ParameterTable::parameters)
            values.push_back (value (p, parameter.id));
        // The tree is kept as text so that a stray child, a changed root attribute or a new order
        // shows up even when all the parameter values are equal.
        tree = p.parameterManager.treeState.state.toXmlString();
    }

    // Compares the floats exactly: a rejected blob must not move a value even by its last bit.
    bool operator== (const Snapshot& other) const { return values == other.values && tree == other.tree; }

    std::vector<float> values;
    juce::String tree;
};

TEST (State, BlobRightAfterConstruction)
{
    Template01AudioProcessor p;
    const auto blob = save (p);
    const auto* bytes = static_cast<const unsigned char*> (blob.getData());

    // Without at least one byte of text behind the 9 bytes of the frame, the reads below would
    // leave the block.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // Put together byte by byte, so the check means little-endian on any machine.
    const auto n = (std::uint32_t) bytes[4] | (std::uint32_t) bytes[5] << 8 | (std::uint32_t) bytes[6] << 16 |
                   (std::uint32_t) bytes[7] << 24;
    EXPECT_EQ (n, blob.getSize() - 9) << "little-endian length of the text";
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hushdeep_1>";
    // Runs parallel to idsInTreeOrder: the third entry, 170.0, belongs to FREQUENCY_ID and the
    // tenth, 1.0, to STYLE_ID. The assertion below catches a missing entry, but not two that are
    // swapped.
    const char* defaults[] = { "0.0", "50.0", "170.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "1.0", "50.0" };
    static_assert (std::size (defaults) == std::size (idsInTreeOrder));
    for (size_t i = 0; i < std::size (idsInTreeOrder); ++i)
        expected << "<PARAM id=\"" << idsInTreeOrder[i] << "\" value=\"" << defaults[i] << "\"/>";
    expected << "</Hushdeep_1>";

    EXPECT_EQ (xmlText (blob), expected);
    EXPECT_EQ (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>").length(), 38);
}

TEST (State, SaveReplacesThePreviousContentOfTheBlock)
{
    Template01AudioProcessor p;
    // Larger than a default state, so bytes left over from the old content would show as a tail.
    juce::MemoryBlock block (5000, true);
    p.getStateInformation (block);
    EXPECT_EQ (block, save (p));
}

TEST (State, RoundTripIntoANewInstance)
{
    Template01AudioProcessor a;
    set (a, "FREQUENCY_ID", 95.0f);
    set (a, "STYLE_ID", 3.0f);
    set (a, "INPUT_ID", -4.5f);
    set (a, "POSITION_ACTIVE_ID", 1.0f);
    // The editor's scale is a property of the root and not a parameter, so it is set on the tree
    // directly.
    a.parameterManager.treeState.state.setProperty ("scale_fac_id", 1.75, nullptr);
    const auto blob = save (a);

    RecordingProcessor b;
    b.prepareToPlay (44100.0, 512);
    // Drops what the preparation itself recorded, so that the list holds only what follows from
    // the restore.
    b.delivered.clear();
    b.setStateInformation (blob.getData(), (int) blob.getSize());

    for (const auto& parameter : ParameterTable::parameters)
        EXPECT_EQ (value (b, parameter.id), value (a, parameter.id)) << parameter.id;
    EXPECT_EQ (EditorScale::read (b.parameterManager.treeState.state), 1.75);
    EXPECT_EQ (save (b), blob) << "save, restore, save gives the same bytes";

    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    // The list is read only after a block has been processed, so that changes the block hands to
    // the chain are included.
    b.processBlock (buffer, midi);
    // The order counts in this comparison; the four names are in alphabetical order, not in the
    // order they were set above.
    const juce::StringArray changed{ "FREQUENCY_ID", "INPUT_ID", "POSITION_ACTIVE_ID", "STYLE_ID" };
    EXPECT_EQ (b.delivered, changed) << "only the parameters whose value changed reach the chain";
    // With POSITION_ACTIVE_ID restored to on, the latency is 2205 samples, which is 50 ms at 44100
    // Hz.
    EXPECT_EQ (b.getLatencySamples(), 2205);
}

TEST (State, ChangeJustBeforeTheSaveIsKept)
{
    Template01AudioProcessor p;
    // Nothing runs between the change and the save, neither a block nor a message loop, so the
    // save itself has to bring the new value into the tree.
    set (p, "DRIVE_ID", 12.0f);
    const auto blob = save (p);
    EXPECT_TRUE (xmlText (blob).contains ("<PARAM id=\"DRIVE_ID\" value=\"12.0\"/>")) << xmlText (blob);
}

// Blobs that must be ignored, leaving every value and the tree as they were.
TEST (State, RejectedBlobsChangeNothing)
{
    // The cases below edit this text by searching for exact pieces of it. If such a piece no
    // longer occurs, the replacement leaves a valid default state, which is accepted and turns
    // DRIVE_ID from 77 to 50, so the case fails instead of passing unnoticed.
    const juce::String good = xmlText (save (*std::make_unique<Template01AudioProcessor>()));

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };

    auto withLength = [] (juce::MemoryBlock blob, std::int32_t n)
    {
        // Takes the block by value, so the caller's copy stays intact, and replaces only the 4
        // bytes after the magic.
        std::memcpy (static_cast<char*> (blob.getData()) + 4, &n, 4);
        return blob;
    };
    // A blob of the bytes of a literal, without its terminating zero.
    const auto bytes = [] (const auto& literal) { return juce::MemoryBlock (literal, sizeof (literal) - 1); };
    // The cut comes 12 characters into the element, leaving <PARAM id="T at the end. The length
    // field fits the shortened text, so only the XML is broken.
    auto truncated = frame (good.substring (0, good.indexOf ("<PARAM id=\"TONE_ID\"") + 12));
    // Bytes that are no UTF-8 in an attribute value, and a lead byte without
    // its continuation at the very end of the text.
    auto invalidUtf8 = frame (good);
    {
        auto* text = static_cast<unsigned char*> (invalidUtf8.getData());
        // The 8 skips the magic and the length. A character index can serve as a byte offset
        // because the default state is pure ASCII.
        const auto at = (size_t) good.indexOf ("TONE_ID") + 8;
        for (size_t i = 0; i < 12; ++i)
            text[at + i] = i % 3 == 0 ? 0xff : 0xb2;
    }
    // The added character provides a byte to overwrite. Two before the end is the last byte of the
    // text, just ahead of the terminating zero, and 0xe2 announces two more bytes that never come.
    auto cutSequence = frame (good + "x");
    static_cast<unsigned char*> (cutSequence.getData())[cutSequence.getSize() - 2] = 0xe2;
    // Forms that are no well-formed UTF-8 though they have the shape of it:
    // overlong encodings, a surrogate, a code point above U+10FFFF, each in
    // an otherwise valid state.
    const auto withRawBytes = [&good] (const char* raw)
    {
        // The bytes are inserted into a plain byte string, so nothing re-encodes them on the way.
        // They sit in an extra element of the kind that a restore otherwise keeps, which leaves
        // the encoding as the only reason to refuse.
        auto text = good.toStdString();
        text.insert ((size_t) good.indexOf ("<PARAM id=\"TONE_ID\""), std::string ("<X n=\"") + raw + "\"/>");
        return frame (text.data(), text.size());
    };
    auto wrongMagic = frame (good);
    static_cast<char*> (wrongMagic.getData())[3] = '?';
    // Elements nested inside a PARAM child, `levels` deep: JUCE's parser
    // recurses once per level and runs out of stack long before 40 000.
    const auto nestedInside = [&good] (int levels, const juce::String& open, const juce::String& close)
    {
        juce::String inner;
        // Reserves the whole text at once: 40 000 levels of "<a>" and "</a>" are 40 000 times 7,
        // or 280 000 bytes.
        inner.preallocateBytes ((size_t) levels * (size_t) (open.length() + close.length()));
        for (int i = 0; i < levels; ++i)
            inner << open;
        for (int i = 0; i < levels; ++i)
            inner << close;
        // The self-closing child becomes an open one around the nested elements, so even one level
        // inside it is the third level of the document.
        return frame (good.replace ("<PARAM id=\"TONE_ID\" value=\"50.0\"/>",
                                    "<PARAM id=\"TONE_ID\" value=\"33\">" + inner + "</PARAM>"));
    };

    // An element with `n` attributes, a root with `n` children, and one
    // attribute `n` bytes long: JUCE's attribute handling is quadratic in
    // the attributes of one element.
    const auto manyAttributes = [&good] (int n)
    {
        juce::String attributes;
        // The names differ (a0, a1 and so on), so the element cannot be refused for a repeated
        // attribute. Its own id and value come on top: 65 here means 67 in all.
        for (int i = 0; i < n; ++i)
            attributes << " a" << i << "=\"1\"";
        return frame (good.replace ("<PARAM id=\"TONE_ID\"", "<PARAM" + attributes + " id=\"TONE_ID\""));
    };
    const auto manyChildren = [&good] (int n)
    {
        juce::String children;
        // These come on top of the 11 parameters, so 4097 here makes a root with 4108 children.
        for (int i = 0; i < n; ++i)
            children << "<X/>";
        return frame (good.replace ("<PARAM id=\"TONE_ID\"", children + "<PARAM id=\"TONE_ID\""));
    };
    const auto longAttribute = [&good] (int n)
    {
        // The value alone has n bytes; with n at 1 << 20 the markup around it takes the whole text
        // over 1 MiB.
        return frame (good.replace ("<PARAM id=\"TONE_ID\"",
                                    "<X a=\"" + juce::String::repeatedString ("7", n) + "\"/><PARAM id=\"TONE_ID\""));
    };

    const auto withBom = "\xef\xbb\xbf" + good.toStdString();

    // Most cases change one thing in a valid state, so the refusal can be traced to it. Cases with
    // zero bytes go through the bytes helper, which takes the size from the array and does not
    // stop at the first zero. The escaped question mark in one literal keeps the compiler from
    // reading a trigraph there.
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "65 attributes on one element", manyAttributes (65) },
        { "40 000 attributes on one element", manyAttributes (40000) },
        { "4097 children", manyChildren (4097) },
        { "a state over 1 MiB (one attribute of 1 MiB)", longAttribute (1 << 20) },
        { "byte order mark", frame (withBom.data(), withBom.size()) },
        { "character reference to a surrogate", frame (good.replace ("value=\"50.0\"", "value=\"&#xD800;\"")) },
        { "a raw control character (saved again as a reference to it)",
          frame (good.replace ("value=\"50.0\"", "value=\"5\x01\"")) },
        { "character reference to a control character", frame (good.replace ("value=\"50.0\"", "value=\"&#1;\"")) },
        { "8 bytes", bytes ("VC2!\x05\0\0\0") },
        { "4 bytes", bytes ("VC2!") },
        { "wrong magic", wrongMagic },
        { "length zero", withLength (frame (good), 0) },
        { "length negative", withLength (frame (good), -5) },
        { "length most negative", withLength (frame (good), std::numeric_limits<std::int32_t>::min()) },
        { "text cut inside an element", truncated },
        { "not XML", frame ("this is not xml") },
        { "empty text", withLength (bytes ("VC2!\0\0\0\0\0\0\0"), 2) },
        { "only a declaration", frame ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") },
        { "other root tag", frame (good.replace ("Hushdeep_1", "Hushdeep_2")) },
        { "unbalanced tags", frame ("<Hushdeep_1><PARAM id=\"DRIVE_ID\" value=\"10\"></Hushdeep_1>") },
        { "invalid UTF-8 inside the text", invalidUtf8 },
        { "UTF-8 sequence cut at the end", cutSequence },
        { "overlong two-byte form (0xC1 0xB2 for 'r')", withRawBytes ("PAR\xc1\xb2") },
        { "overlong two-byte NUL (0xC0 0x80)", withRawBytes ("\xc0\x80") },
        { "overlong three-byte form", withRawBytes ("\xe0\x81\xb2") },
        { "overlong four-byte form", withRawBytes ("\xf0\x80\x81\xb2") },
        { "surrogate", withRawBytes ("\xed\xa0\x80") },
        { "above U+10FFFF", withRawBytes ("\xf4\x90\x80\x80") },
        { "comment", frame (good.replace ("<PARAM id=\"TONE_ID\"", "<!-- x --><PARAM id=\"TONE_ID\"")) },
        { "document type",
          frame ("<!DOCTYPE x [<!ENTITY e \"<PARAM/>\">]>" + good.fromFirstOccurrenceOf ("?> ", false, false)) },
        { "processing instruction after the start",
          frame (good.replace ("<PARAM id=\"TONE_ID\"", "<?pi x?><PARAM id=\"TONE_ID\"")) },
        { "processing instruction before text in an element (JUCE's parser loops for ever on it)",
          frame ("<Hushdeep_1><?\?>H</Hushdeep_1>") },
        { "second declaration", frame ("<?xml version=\"1.0\"?> <?xml version=\"1.0\"?><Hushdeep_1/>") },
        { "unknown entity", frame (good.replace ("value=\"50.0\"", "value=\"&bogus;50\"")) },
        { "unterminated entity", frame (good.replace ("value=\"50.0\"", "value=\"&#x35\"")) },
        { "character reference 0", frame (good.replace ("value=\"50.0\"", "value=\"&#0;\"")) },
        { "repeated attribute", frame (good.replace ("<PARAM id=\"INPUT_ID\" value=\"0.0\"",
                                                     "<PARAM id=\"INPUT_ID\" value=\"7\" value=\"9\"")) },
        { "binary noise", bytes ("VC2!\x10\0\0\0\xff\xfe\x80\x81<\x01>\0\x7f\xc3\x28\x01\x02") },
        { "40 000 levels nested in a child (about 280 kB)", nestedInside (40000, "<a>", "</a>") },
        { "one level more than root and children", nestedInside (1, "<a>", "</a>") },
        { "one level more, in an empty element", nestedInside (1, "<a/>", "") },
        { "end tag of another element", frame (good.replace ("</Hushdeep_1>", "</Hushdeep_2>")) },
        { "an end tag first", frame ("</Hushdeep_1><Hushdeep_1/>") },
        { "text after the root element", frame (good + "<PARAM id=\"DRIVE_ID\" value=\"1\"/>") },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so one that wrongly changes something cannot affect the
        // next.
        Template01AudioProcessor p;
        // 77 and 0 differ from the defaults 50 and 1, so a restore that falls back to defaults is
        // noticed as well as one that takes values from the blob.
        set (p, "DRIVE_ID", 77.0f);
        set (p, "STYLE_ID", 0.0f);
        save (p); // writes the values into the tree
        const Snapshot before (p);

        // The empty case passes a null pointer with size 0.
        p.setStateInformation (c.blob.getData(), (int) c.blob.getSize());

        EXPECT_TRUE (Snapshot (p) == before) << c.what;
        // Checks against the number itself, which also shows that the snapshot was taken with the
        // value in place.
        EXPECT_EQ (value (p, "DRIVE_ID"), 77.0f) << c.what;
    }
}

TEST (State, AcceptedBlobsAreRestoredAsTheyCome)
{
    const juce::String good = xmlText (save (*std::make_unique<Template01AudioProcessor>()));
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    struct Case
    {
        const char* what;
        juce::String xml;
        std::vector<std::pair<const char*, float>> expected;
        // A piece of the text that a save after the restore must contain. It shows what was kept
        // or normalised, beyond the values in effect.
        const char* savedAgainContains;
    };

    // Values are brought into range and onto steps: 5000 becomes 320, -3.14159 becomes -3.1, -7
    // becomes 0 and 42.6 becomes 43. A parameter the state leaves out takes its default, not the
    // value it had before. References are resolved before a number is read, so "&#52;2" is 42. In
    // the first case the search text runs on into FREQUENCY_ID, so that only DRIVE_ID's 50.0 is
    // replaced and not TONE_ID's.
    const Case cases[] = {
        { "tag in capitals",
          good.replace ("Hushdeep_1", "HUSHDEEP_1")
              .replace ("value=\"50.0\"/><PARAM id=\"FREQUENCY_ID\"", "value=\"20.0\"/><PARAM id=\"FREQUENCY_ID\""),
          { { "DRIVE_ID", 20.0f } },
          "<HUSHDEEP_1>" },
        { "no declaration",
          "<Hushdeep_1><PARAM id=\"TONE_ID\" value=\"33\"/></Hushdeep_1>",
          { { "TONE_ID", 33.0f } },
          "TONE_ID" },
        { "Style child missing",
          head + "<Hushdeep_1><PARAM id=\"DRIVE_ID\" value=\"10\"/><PARAM id=\"FREQUENCY_ID\" "
                 "value=\"200\"/></Hushdeep_1>",
          { { "DRIVE_ID", 10.0f }, { "FREQUENCY_ID", 200.0f }, { "STYLE_ID", 1.0f }, { "TONE_ID", 50.0f } },
          "<PARAM id=\"STYLE_ID\" value=\"1.0\"/>" },
        { "child without value",
          head + "<Hushdeep_1><PARAM id=\"FREQUENCY_ID\"/><PARAM id=\"MIX\" value=\"3\"/></Hushdeep_1>",
          { { "FREQUENCY_ID", 170.0f } },
          "<PARAM id=\"FREQUENCY_ID\" value=\"170.0\"/>" },
        { "out of range and between steps",
          head + "<Hushdeep_1><PARAM id=\"FREQUENCY_ID\" value=\"5000\"/><PARAM id=\"INPUT_ID\" value=\"-3.14159\"/>"
                 "<PARAM id=\"STYLE_ID\" value=\"-7\"/><PARAM id=\"DRIVE_ID\" value=\"42.6\"/></Hushdeep_1>",
          { { "FREQUENCY_ID", 320.0f }, { "INPUT_ID", -3.1f }, { "STYLE_ID", 0.0f }, { "DRIVE_ID", 43.0f } },
          "<PARAM id=\"FREQUENCY_ID\" value=\"320.0\"/>" },
        { "unknown attributes kept",
          head + "<Hushdeep_1 colour=\"red\" scale_fac_id=\"2.0\"><PARAM id=\"LINK_ID\" value=\"1\" note=\"x\"/>"
                 "<PARAM id=\"NOT_A_PARAM\" value=\"9\"/><EXTRA a=\"b\"/></Hushdeep_1>",
          { { "LINK_ID", 1.0f } },
          "<Hushdeep_1 colour=\"red\" scale_fac_id=\"2.0\"><PARAM id=\"LINK_ID\" value=\"1.0\" note=\"x\"/>" },
        { "a state of two levels and nothing more",
          head + "<Hushdeep_1 scale_fac_id=\"1.5\"><PARAM id=\"TONE_ID\" value=\"44\"/><PARAM id=\"LINK_ID\" "
                 "value=\"1\"></PARAM></Hushdeep_1>\n",
          { { "TONE_ID", 44.0f }, { "LINK_ID", 1.0f } },
          "<PARAM id=\"TONE_ID\" value=\"44.0\"/><PARAM id=\"LINK_ID\" value=\"1.0\"/>" },
        { "length larger than the data",
          good.replace ("value=\"170.0\"", "value=\"99\""),
          { { "FREQUENCY_ID", 99.0f } },
          "99" },
        { "escaped attribute text",
          head + "<Hushdeep_1 note=\"&lt;a &amp; b&gt; &quot;q&quot; &apos;s&apos; &#65;&#x42;\">"
                 "<PARAM id=\"TONE_ID\" value=\"&#52;2\"/></Hushdeep_1>",
          { { "TONE_ID", 42.0f } },
          "note=\"&lt;a &amp; b&gt; &quot;q&quot; 's' AB\"" },
        { "text beyond ASCII kept",
          head +
              juce::String::fromUTF8 ("<Hushdeep_1 note=\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8 \xf4\x8f\xbf\xbf\">"
                                      "<PARAM id=\"TONE_ID\" value=\"41\"/></Hushdeep_1>"),
          { { "TONE_ID", 41.0f } },
          "note=\"caf&#233; &#8364; &#127928; &#1114111;\"" }, // JUCE writes them as references
        { "a value that is no plain decimal number takes the default",
          head + "<Hushdeep_1><PARAM id=\"TONE_ID\" value=\"inf\"/><PARAM id=\"DRIVE_ID\" value=\"abc\"/>"
                 "<PARAM id=\"FREQUENCY_ID\" value=\"0x100\"/><PARAM id=\"STYLE_ID\" value=\"\"/>"
                 "<PARAM id=\"OUTPUT_ID\" value=\" 5\"/><PARAM id=\"POSITION_ID\" value=\"1e400\"/>"
                 "<PARAM id=\"INPUT_ID\" value=\"nan\"/><PARAM id=\"BOOST_ID\" value=\"2.\"/>"
                 "<PARAM id=\"LINK_ID\" value=\"1e0\"/></Hushdeep_1>",
          { { "TONE_ID", 50.0f },
            { "DRIVE_ID", 50.0f },
            { "FREQUENCY_ID", 170.0f },
            { "STYLE_ID", 1.0f },
            { "OUTPUT_ID", 0.0f },
            { "POSITION_ID", 0.0f },
            { "INPUT_ID", 0.0f },
            { "BOOST_ID", 2.0f },
            { "LINK_ID", 1.0f } },
          "<PARAM id=\"TONE_ID\" value=\"50.0\"/>" },
    };

    for (const auto& c : cases)
    {
        Template01AudioProcessor p;
        // None of the cases expects 10 for TONE_ID, so where they name it, a value left over from
        // before the restore fails.
        set (p, "TONE_ID", 10.0f);
        auto blob = frame (c.xml);
        // The case is recognised by its description, so the two texts have to be changed together.
        if (juce::String (c.what) == "length larger than the data")
        {
            // Far more than the blob holds, yet the case expects the restore to go ahead with the
            // text that is there.
            const std::int32_t huge = 1 << 30;
            std::memcpy (static_cast<char*> (blob.getData()) + 4, &huge, 4);
        }

        p.setStateInformation (blob.getData(), (int) blob.getSize());

        // Values on a step, such as -3.1, have no exact binary form, hence the tolerance.
        for (const auto& [id, expected] : c.expected)
            EXPECT_NEAR (value (p, id), expected, 1e-5) << c.what << ": " << id;
        const auto again = xmlText (save (p));
        EXPECT_TRUE (again.contains (juce::String::fromUTF8 (c.savedAgainContains))) << c.what << ":\n"
                                                                                     << again.toStdString();
        EXPECT_FALSE (again.contains ("\"/><PARAM id=\"TONE_ID\"/>")) << "every child carries its value";
    }
}

// Of the children naming one parameter only the last is in effect (the
// framework sets the parameter from every child naming it, in order, as in
// every earlier version) and saved again, so the next save holds each
// parameter once. Children naming no parameter of this version (a later
// version's parameters) and children without an ID are kept as they came
// and saved again, without effect.
TEST (State, RepeatsOfAParameterCollapseAndUnknownChildrenAreSavedAgain)
{
    const juce::String head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Hushdeep_1>";
    struct Case
    {
        const char* what;
        juce::String children;
        float drive;
        // An entry without an ID still ends in the blank that separates the two parts, as in
        // "EXTRA ".
        std::vector<const char*> keptAsTheyCame; // tag and "id", each
    };
    // IDs are matched with their case: "drive_id" names no parameter, so its 5 has no effect and
    // DRIVE_ID stays at the 20 of its own child. In the second case the child without a value sits
    // in the middle, and the 30 after it still wins.
    const Case cases[] = {
        { "two children of one parameter",
          "<PARAM id=\"DRIVE_ID\" value=\"10\"/><PARAM id=\"TONE_ID\" value=\"40\"/><PARAM id=\"DRIVE_ID\" "
          "value=\"20\"/>",
          20.0f,
          {} },
        { "three children of one parameter, one without a value",
          "<PARAM id=\"DRIVE_ID\" value=\"10\"/><PARAM id=\"DRIVE_ID\"/><PARAM id=\"DRIVE_ID\" value=\"30\"/>",
          30.0f,
          {} },
        { "children naming no parameter",
          "<PARAM id=\"NOT_A_PARAM\" value=\"9\"/><PARAM id=\"DRIVE_ID\" value=\"20\"/><PARAM id=\"drive_id\" "
          "value=\"5\"/>",
          20.0f,
          { "PARAM NOT_A_PARAM", "PARAM drive_id" } },
        { "children without an ID",
          "<EXTRA a=\"b\"/><PARAM value=\"3\"/><PARAM id=\"DRIVE_ID\" value=\"20\"/>",
          20.0f,
          { "EXTRA ", "PARAM " } },
    };

    for (const auto& c : cases)
    {
        Template01AudioProcessor p;
        const auto blob = frame (head + c.children + "</Hushdeep_1>");
        p.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (value (p, "DRIVE_ID"), c.drive) << c.what;

        // Parsing the saved text gives the children that are really in it; a text that does not
        // parse gives null and ends the test.
        const auto saved = juce::parseXML (xmlText (save (p)));
        ASSERT_NE (saved, nullptr) << c.what;
        juce::StringArray ids;
        for (const auto* child : saved->getChildIterator())
            ids.add (child->getTagName() + " " + child->getStringAttribute ("id"));
        // Both lists are sorted the same way, so the position of the kept children does not
        // matter, while their number does: a second DRIVE_ID would be one entry too many.
        ids.sort (false);
        juce::StringArray expected;
        for (const auto* id : idsInTreeOrder)
            expected.add (juce::String ("PARAM ") + id);
        for (const auto* kept : c.keptAsTheyCame)
            expected.add (kept);
        expected.sort (false);
        EXPECT_EQ (ids.joinIntoString (", "), expected.joinIntoString (", ")) << c.what;
        // With the lists above equal there is one DRIVE_ID child, and it must hold the value in
        // effect, not that of an earlier repeat.
        EXPECT_EQ (saved->getChildByAttribute ("id", "DRIVE_ID")->getDoubleAttribute ("value"), c.drive) << c.what;
    }
}

TEST (State, UnknownRootAttributesAndScaleSurvive)
{
    Template01AudioProcessor p;
    // A root without a single parameter child is still a valid state.
    const auto blob = frame ("<Hushdeep_1 scale_fac_id=\"1e9\" colour=\"red\"/>");
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (p.parameterManager.treeState.state["scale_fac_id"].toString(), "1e9") << "kept as loaded";
    // The limit applies on reading only. The tree keeps the text "1e9", so saving does not alter
    // what was loaded.
    EXPECT_EQ (EditorScale::read (p.parameterManager.treeState.state), 3.0) << "read clamped";
    EXPECT_TRUE (xmlText (save (p)).contains ("colour=\"red\""));
}

TEST (EditorScale, ReadsAnyStoredValueIntoOneToThree)
{
    struct Case
    {
        const char* what;
        // A property may hold a number or, after loading from XML, text; both kinds have to give
        // the same scale.
        juce::var stored;
        double expected;
    };

    // Infinities go to the nearer end of the range, while NaN and text that is no number give 1.
    // Blanks around the number are accepted here, unlike in StateGate::plainDecimal, which refuses
    // " 5".
    const Case cases[] = {
        { "2.0", 2.0, 2.0 },
        { "text 2.5", "2.5", 2.5 },
        { "text with blanks", " 1.25 ", 1.25 },
        { "1e9", 1e9, 3.0 },
        { "text 1e9", "1e9", 3.0 },
        { "negative", -4.0, 1.0 },
        { "0.5", 0.5, 1.0 },
        { "NaN", std::nan (""), 1.0 },
        { "text nan", "nan", 1.0 },
        { "infinity", std::numeric_limits<double>::infinity(), 3.0 },
        { "minus infinity", -std::numeric_limits<double>::infinity(), 1.0 },
        { "not a number", "abc", 1.0 },
        { "number then text", "2.0abc", 1.0 },
        { "empty text", "", 1.0 },
        { "integer 2", 2, 2.0 },
        { "3", 3.0, 3.0 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree state ("Hushdeep_1");
        state.setProperty (EditorScale::propertyName, c.stored, nullptr);
        EXPECT_EQ (EditorScale::read (state), c.expected) << c.what;
    }

    EXPECT_EQ (EditorScale::read (juce::ValueTree ("Hushdeep_1")), 1.0) << "absent";
}

// A host restoring presets on one thread while another processes: no torn
// values, and under ThreadSanitizer no data race.
TEST (StateConcurrency, RestoreWhileProcessing)
{
    // Both states are made before the second thread starts, so the threads share them for reading
    // only. They differ in two parameters, which makes every restore change something.
    Template01AudioProcessor source;
    set (source, "DRIVE_ID", 10.0f);
    set (source, "FREQUENCY_ID", 60.0f);
    const auto first = save (source);
    set (source, "DRIVE_ID", 90.0f);
    set (source, "FREQUENCY_ID", 300.0f);
    const auto second = save (source);

    ProcessorFixture f;
    f.prepare (48000.0, 256);

    std::atomic<bool> done{ false };
    // The thread uses the locals by reference. They stay alive because it is joined before the end
    // of the test.
    std::thread restorer (
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                // Even rounds restore the first state and odd ones the second. The last round is
                // 299, so the second state is the one in effect at the end.
                const auto& blob = i % 2 == 0 ? first : second;
                f.processor.setStateInformation (blob.getData(), (int) blob.getSize());
            }
            done = true;
        });

    int blocks = 0, torn = 0;
    // At least ten blocks are processed, even if all the restores are over before the first one.
    while (! done || blocks < 10)
    {
        // Exactly one block of 256 samples, so the values are looked at between blocks as often as
        // possible.
        f.run (
            256.0 / 48000.0, [] (int c, long long i) { return 0.25f * std::sin ((float) i * 0.01f + (float) c); }, 256);
        // Two separate reads: a restore may fall between them, so a drive of 10 next to a
        // frequency of 300 is legitimate. That is why each value is checked on its own and not as
        // a pair.
        const float drive = value (f.processor, "DRIVE_ID"), frequency = value (f.processor, "FREQUENCY_ID");
        // 50 and 170 are the defaults, which are in effect until the first restore. The comparison
        // is exact, so any value in between counts as torn.
        if ((drive != 10.0f && drive != 90.0f && drive != 50.0f) ||
            (frequency != 60.0f && frequency != 300.0f && frequency != 170.0f))
            ++torn;
        ++blocks;
    }
    // The final value can be relied on only after this, when no restore can still be under way.
    restorer.join();

    EXPECT_EQ (torn, 0);
    // 90 comes from the second state, restored in the last round.
    EXPECT_EQ (value (f.processor, "DRIVE_ID"), 90.0f);
}
} // namespace

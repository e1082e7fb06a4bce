// The fonts and artwork compiled into the plug-in.

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
// One row ties a symbol name, and the file name it was made from, to the embedded bytes, so the
// tests below can check the lookup functions against the arrays themselves.
struct Resource
{
    const char* name;
    const char* file;
    const char* data;
    // Counts the file's own bytes; the zero that ends the array comes after them and is not
    // included.
    int size;
};

// The order is part of the test: row i is compared with entry i of the generated lists. The fonts
// must also stay in front of the artwork, because the font test takes the first five rows. A new
// resource therefore changes the table and the counts 6 and, for a font, 5.
const Resource resources[] = {
    { "book_ttf", "book.ttf", BinaryData::book_ttf, BinaryData::book_ttfSize },
    { "large_ttf", "large.ttf", BinaryData::large_ttf, BinaryData::large_ttfSize },
    { "light_ttf", "light.ttf", BinaryData::light_ttf, BinaryData::light_ttfSize },
    { "medium_ttf", "medium.ttf", BinaryData::medium_ttf, BinaryData::medium_ttfSize },
    { "small_ttf", "small.ttf", BinaryData::small_ttf, BinaryData::small_ttfSize },
    { "bgFull_svg", "bgFull.svg", BinaryData::bgFull_svg, BinaryData::bgFull_svgSize },
};

TEST (Resources, TableOrderNamesAndContents)
{
    // Fatal on a mismatch, since the loop indexes the generated lists and the table with the same
    // i and could otherwise run past the shorter one.
    ASSERT_EQ (BinaryData::namedResourceListSize, 6);
    for (int i = 0; i < 6; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE (r.name);
        EXPECT_STREQ (BinaryData::namedResourceList[i], r.name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], r.file);

        // No resource has size -1, so a lookup that finds the data but leaves size unwritten fails
        // below.
        int size = -1;
        // Both sides are plain pointers, so this compares addresses: the lookup must return the
        // embedded array itself, and a copy with equal bytes would fail.
        EXPECT_EQ (BinaryData::getNamedResource (r.name, size), r.data);
        EXPECT_EQ (size, r.size);
        EXPECT_EQ (r.data[r.size], 0) << "a zero byte follows every resource";

        juce::MemoryBlock file;
        // Read from the source tree when the test runs, so the test needs that directory present
        // as well as the binary. An unreadable file ends the whole test, leaving later rows
        // unchecked.
        ASSERT_TRUE (
            juce::File (HALVERN_SOURCE_DIR).getChildFile ("resources").getChildFile (r.file).loadFileAsData (file));
        EXPECT_EQ (file, juce::MemoryBlock (r.data, (size_t) r.size)) << "the embedded bytes are the file's";
    }
}

TEST (Resources, LookupOfUnknownNames)
{
    // Near misses of real names: a file name in place of the symbol, nothing, a prefix, another
    // case and a trailing space. The lookup has to match the whole name exactly.
    for (const char* name : { "bgFull.svg", "", "small", "SMALL_TTF", "small_ttf " })
    {
        // Starts at a value that is neither 0 nor a real result, to show that a failed lookup
        // resets size to 0 and does not just leave it alone.
        int size = 77;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }
    int size = 77;
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("small_ttf"), "small.ttf");
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("bgFull_svg"), "bgFull.svg");
    // This lookup also takes the symbol name only; handing it the file name it would return gives
    // null.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("small.ttf"), nullptr);
}

TEST (Resources, FontsLoadAndDrawEveryCharacterTheInterfaceShows)
{
    const juce::String characters = "0123456789.-%|dbhzmslinkoftrequcypvaw";

    // The first five table rows are the fonts; the sixth is the SVG, which is no typeface.
    for (int i = 0; i < 5; ++i)
    {
        const auto& r = resources[i];
        SCOPED_TRACE (r.name);
        auto typeface = juce::Typeface::createSystemTypefaceFor (r.data, (size_t) r.size);
        ASSERT_NE (typeface, nullptr);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (characters, glyphs, offsets);
        // The loop below pairs glyphs[c] with characters[c], which holds only if each character
        // gives exactly one glyph.
        ASSERT_EQ (glyphs.size(), characters.length());
        for (int c = 0; c < characters.length(); ++c)
        {
            juce::Path outline;
            typeface->getOutlineForGlyph (glyphs[c], outline);
            EXPECT_NE (glyphs[c], 0) << "no glyph for '" << juce::String::charToString (characters[c]) << "'";
            EXPECT_FALSE (outline.isEmpty())
                << "empty outline for '" << juce::String::charToString (characters[c]) << "'";
        }

        const juce::Font font (typeface);
        // Four characters wider than 20 px at height 19 means more than 5 px each on average,
        // which shows that the font has usable advance widths as well as outlines.
        EXPECT_GT (font.withHeight (19.0f).getStringWidthFloat ("48db"), 20.0f);
    }
}

// Parses the embedded SVG anew for each test and keeps two views of it: xml for the attributes as
// written, drawable for the geometry JUCE makes of them. A test can use either without depending
// on another test.
class Artwork : public testing::Test
{
protected:
    void SetUp() override
    {
        xml = juce::XmlDocument::parse (juce::String::fromUTF8 (BinaryData::bgFull_svg, BinaryData::bgFull_svgSize));
        // Stops before the null pointer is dereferenced on the next line. A fatal failure in SetUp
        // also makes GoogleTest skip the test body, so the tests can use both members unchecked.
        ASSERT_NE (xml, nullptr);
        drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
    }

    // Searches the direct children only, by the component ID that JUCE takes from the SVG id; an
    // element nested in a group is not found.
    juce::Rectangle<float> boundsOf (const juce::String& id)
    {
        for (auto* child : drawable->getChildren())
            if (child->getComponentID() == id)
                if (auto* d = dynamic_cast<juce::Drawable*> (child))
                    return d->getDrawableBounds();
        // ASSERT macros need a function returning void, so a missing element is recorded as a
        // failure here and the caller goes on with an empty rectangle.
        ADD_FAILURE() << "no element " << id;
        return {};
    }

    std::unique_ptr<juce::XmlElement> xml;
    std::unique_ptr<juce::Drawable> drawable;
};

TEST_F (Artwork, ViewBoxAndBounds)
{
    EXPECT_TRUE (xml->hasTagName ("svg"));
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 420 436");
    const auto bounds = drawable->getDrawableBounds();
    EXPECT_GE (bounds.getX(), 0.0f);
    EXPECT_GE (bounds.getY(), 0.0f);
    EXPECT_LE (bounds.getRight(), 420.0f);
    EXPECT_LE (bounds.getBottom(), 436.0f);
}

TEST_F (Artwork, ElementsBackToFrontWithTheirGeometryAndColours)
{
    struct Expected
    {
        const char* id;
        const char* tag;
        // Only the attributes listed are compared; an element may carry others, such as the path
        // data of a word, without failing.
        std::vector<std::pair<const char*, const char*>> attributes;
    };

    // In document order, which is also painting order, so moving a row means moving what covers
    // what. The numbers depend on each other: the button strip ends at 329 + 43 = 372, where the
    // meter strip starts, and that ends at 372 + 64 = 436, the height of the view box. The left
    // track's middle is 67 + 225.25 / 2 = 179.625, with its centre mark at 179.5; the right one
    // lies 1 lower.
    const Expected expected[] = {
        { "background",
          "rect",
          { { "x", "0" }, { "y", "0" }, { "width", "420" }, { "height", "436" }, { "fill", "#e8e9eb" } } },
        { "track-left",
          "rect",
          { { "x", "34" },
            { "y", "67" },
            { "width", "7" },
            { "height", "225.25" },
            { "rx", "3.5" },
            { "fill", "#3b032d" } } },
        { "track-left-centre",
          "path",
          { { "d", "M34.5 179.5H40.5" }, { "stroke", "#ffffff" }, { "stroke-opacity", "0.37" }, { "fill", "none" } } },
        { "track-right",
          "rect",
          { { "x", "379" },
            { "y", "68" },
            { "width", "7" },
            { "height", "225.25" },
            { "rx", "3.5" },
            { "fill", "#3b032d" } } },
        { "track-right-centre",
          "path",
          { { "d", "M379.5 180.5H385.5" }, { "stroke", "#ffffff" }, { "stroke-opacity", "0.37" } } },
        { "logo", "g", { { "fill", "#d40067" } } },
        { "meter-strip",
          "rect",
          { { "x", "0" }, { "y", "372" }, { "width", "420" }, { "height", "64" }, { "fill", "#000000" } } },
        { "word-db-left", "path", { { "data-word", "db" }, { "fill", "#3b032d" }, { "fill-opacity", "0.57" } } },
        { "word-db-right", "path", { { "data-word", "db" }, { "fill", "#3b032d" }, { "fill-opacity", "0.57" } } },
        { "button-strip",
          "rect",
          { { "x", "0" }, { "y", "329" }, { "width", "420" }, { "height", "43" }, { "fill", "#cbbfca" } } },
        { "word-mix", "path", { { "data-word", "mix" }, { "fill", "#3b032d" } } },
        { "word-frequency", "path", { { "data-word", "frequency" }, { "fill", "#3b032d" } } },
        { "word-drive", "path", { { "data-word", "drive" }, { "fill", "#3b032d" } } },
        { "word-tone", "path", { { "data-word", "tone" }, { "fill", "#3b032d" } } },
        { "word-name", "path", { { "data-word", "halvern" }, { "fill", "#3b032d" } } },
        { "word-position", "path", { { "data-word", "position" }, { "fill", "#3b032d" } } },
        { "hairline", "path", { { "d", "M55.5 60.5H56.5" }, { "stroke", "#ffffff" }, { "stroke-opacity", "0.37" } } },
    };

    // Must come before the loop, which advances through expected once per element and has no bound
    // of its own.
    ASSERT_EQ (xml->getNumChildElements(), (int) std::size (expected));
    int index = 0;
    for (auto* element : xml->getChildIterator())
    {
        const auto& e = expected[index++];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (element->getStringAttribute ("id"), e.id);
        EXPECT_TRUE (element->hasTagName (e.tag));
        for (const auto& [name, value] : e.attributes)
            EXPECT_EQ (element->getStringAttribute (name), value) << name;
    }
}

TEST_F (Artwork, NoTextAndOnlyFilledLettering)
{
    int strokes = 0;
    // A std::function because the lambda calls itself, and needs a named object to capture for
    // that.
    std::function<void (const juce::XmlElement&)> walk = [&] (const juce::XmlElement& e)
    {
        EXPECT_FALSE (e.hasTagName ("text") || e.hasTagName ("tspan") || e.hasTagName ("font")) << e.getTagName();
        if (e.hasAttribute ("stroke"))
            ++strokes;
        for (auto* child : e.getChildIterator())
            walk (*child);
    };
    walk (*xml);
    // The three are track-left-centre, track-right-centre and hairline; a word drawn with a stroke
    // would raise the count.
    EXPECT_EQ (strokes, 3) << "two centre marks and the hairline";
}

TEST_F (Artwork, LogoIsTenDotsInItsArea)
{
    auto* logo = xml->getChildByAttribute ("id", "logo");
    ASSERT_NE (logo, nullptr);
    ASSERT_EQ (logo->getNumChildElements(), 10);
    for (auto* dot : logo->getChildIterator())
    {
        EXPECT_TRUE (dot->hasTagName ("circle"));
        EXPECT_EQ (dot->getDoubleAttribute ("r"), 2.1);
        const double x = dot->getDoubleAttribute ("cx"), y = dot->getDoubleAttribute ("cy");
        // The radius is taken off or added so that the whole dot, not just its centre, lies within
        // x 22 to 56 and y 14 to 32. Centres may thus run from 24.1 to 53.9 across and 16.1 to
        // 29.9 down.
        EXPECT_GE (x - 2.1, 22.0);
        EXPECT_LE (x + 2.1, 56.0);
        EXPECT_GE (y - 2.1, 14.0);
        EXPECT_LE (y + 2.1, 32.0);
    }
}

TEST_F (Artwork, PositionWordEndsBeforeTheSwitchDot)
{
    EXPECT_LT (boundsOf ("word-position").getRight(), 232.0f) << "the dot of the position switch starts at x 232";
}

TEST_F (Artwork, WordsSitAtTheirBaselinesAndStart)
{
    struct Word
    {
        const char* id;
        float x, baseline;
        // Whether the word has letters reaching below the baseline or up to full ascender height;
        // they choose which checks apply below.
        bool descends, ascends;
    };

    const Word words[] = {
        { "word-db-left", 31.0f, 310.0f, false, true }, { "word-db-right", 376.0f, 310.0f, false, true },
        { "word-mix", 199.9f, 164.8f, false, false },   { "word-frequency", 94.0f, 250.0f, true, true },
        { "word-drive", 248.6f, 250.3f, false, true },  { "word-tone", 313.8f, 250.4f, false, false },
        { "word-name", 184.0f, 33.0f, false, true },    { "word-position", 182.0f, 317.0f, true, false },
    };

    for (const auto& w : words)
    {
        const auto b = boundsOf (w.id);
        SCOPED_TRACE (w.id);
        EXPECT_NEAR (b.getX(), w.x, 1.0) << "starts at its x";
        // y grows downwards, so a descender makes the bottom larger than the baseline:
        // word-frequency, at 250, must reach past 252, while word-mix has to end within 0.5 of
        // 164.8.
        if (! w.descends)
            EXPECT_NEAR (b.getBottom(), w.baseline, 0.5) << "sits on its baseline";
        else
            EXPECT_GT (b.getBottom(), w.baseline + 2.0f) << "its descenders go below the baseline";
        // The top of word-frequency must lie between 240.4 and 241.6. Words without ascenders only
        // get the upper limit of 9 + 0.6, so word-mix has to start below y 155.2.
        if (w.ascends)
            EXPECT_NEAR (w.baseline - b.getY(), 9.0, 0.6) << "about 9 px from baseline to ascender";
        else
            EXPECT_LT (w.baseline - b.getY(), 9.6f);
    }
}
} // namespace

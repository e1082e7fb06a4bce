// The bundle's factory as a host's scanner reads it: through the shared
// object's own entry points, byte by byte, without JUCE's host layer.

#include "Vst3FactoryReader.h"

#include <gtest/gtest.h>

namespace
{
using Cid = std::array<std::uint8_t, 16>;

// Builds a 16-byte ID from the given bytes and the eight characters in codes. Callers pass exactly
// eight bytes: std::copy checks no length, and a ninth byte would be overwritten by the first
// character.
Cid classId (std::initializer_list<std::uint8_t> firstEight)
{
    Cid cid{};
    std::copy (firstEight.begin(), firstEight.end(), cid.begin());
    const char codes[] = "Tq7rHv9n";
    // The array also holds a terminating zero as its ninth element; stopping at eight keeps it out
    // of the ID.
    for (int i = 0; i < 8; ++i)
        cid[8 + (std::size_t) i] = (std::uint8_t) codes[i];
    return cid;
}

class Factory : public testing::Test
{
protected:
    // Reads the bundle once for all tests of this fixture. A failed read is not reported here, so
    // each test that needs the factory asserts it first and prints the reader's error.
    static void SetUpTestSuite()
    {
        result = Vst3FactoryReader::read (HALVERN_BUILD_BUNDLE);
        if (result.factory)
            std::cout << Vst3FactoryReader::describe (*result.factory);
    }

    static Vst3FactoryReader::Result result;
};

Vst3FactoryReader::Result Factory::result;

TEST_F (Factory, BundleHasTheLinuxLayout)
{
    EXPECT_EQ (Vst3FactoryReader::sharedObjectPath ("/x/Halvern.vst3"),
               "/x/Halvern.vst3/Contents/x86_64-linux/Halvern.so");
    ASSERT_TRUE (result.factory.has_value()) << result.error;
}

TEST_F (Factory, FactoryInformation)
{
    ASSERT_TRUE (result.factory.has_value()) << result.error;
    EXPECT_EQ (result.factory->vendor, "Tarn Audio");
    EXPECT_EQ (result.factory->url, "");
    EXPECT_EQ (result.factory->email, "");
    EXPECT_EQ (result.factory->flags, 16) << "Unicode strings";
}

TEST_F (Factory, ClassesAndTheirIds)
{
    ASSERT_TRUE (result.factory.has_value()) << result.error;
    const auto& classes = result.factory->classes;

    // JUCE 7.0.5's wrapper lists the audio component and the edit controller;
    // it has no compatibility class.
    struct Expected
    {
        const char* category;
        Cid cid;
    };

    const Expected expected[] = {
        { "Audio Module Class", classId ({ 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB }) },
        { "Component Controller Class", classId ({ 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD }) },
    };

    // Stops the test on a mismatch, because the loop uses the same index for both lists and a
    // longer class list would read past the end of expected.
    ASSERT_EQ (classes.size(), std::size (expected));

    for (std::size_t i = 0; i < classes.size(); ++i)
    {
        const auto& c = classes[i];
        SCOPED_TRACE (c.category);
        EXPECT_EQ (c.category, expected[i].category);
        // Compared as hex text so that a failure prints two readable IDs.
        EXPECT_EQ (Vst3FactoryReader::cidToHex (c.cid), Vst3FactoryReader::cidToHex (expected[i].cid));
        EXPECT_EQ (c.name, "Halvern");
        EXPECT_EQ (c.cardinality, 0x7FFFFFFF);
        // The fields checked after this one belong to the extended class information, so there is
        // nothing to compare without it.
        ASSERT_TRUE (c.hasInfo2);
        EXPECT_EQ (c.classFlags, 0u);
        EXPECT_EQ (c.subCategories, "Fx");
        EXPECT_EQ (c.vendor, "Tarn Audio");
        EXPECT_EQ (c.version, "1.0");
        // The SDK version of the VST3 interfaces bundled with JUCE 7.0.5.
        EXPECT_EQ (c.sdkVersion, "VST 3.7.2");
    }
}

TEST (FactoryReader, MissingBundleIsReportedNotCrashed)
{
    const auto missing = Vst3FactoryReader::read ("/nonexistent/Nothing.vst3");
    // A missing bundle comes back as an empty factory plus an error text; only the stable part of
    // that text is matched.
    EXPECT_FALSE (missing.factory.has_value());
    EXPECT_NE (missing.error.find ("cannot open"), std::string::npos) << missing.error;
}
} // namespace

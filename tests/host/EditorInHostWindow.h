#pragma once

// The fixture of the tests that open the built bundles' editor in a real
// window: a private Xvfb display for the suite, a scratch folder per test,
// and halvern-editor-host run on the VST3 bundle.

#include "common/RunProcess.h"
#include "common/XvfbServer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

class EditorInHostWindow : public testing::Test
{
protected:
    struct Result : ProcessResult
    {
        // The "WxH" a step line reports, e.g. step "resized".
        juce::Point<int> size (const juce::String& step) const
        {
            for (const auto& line : juce::StringArray::fromLines (output))
                if (line.startsWith (step + " "))
                {
                    const auto wh = line.fromLastOccurrenceOf (" ", false, false);
                    return { wh.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
                             wh.fromFirstOccurrenceOf ("x", false, false).getIntValue() };
                }
            return {};
        }
    };

    static void SetUpTestSuite() { display() = std::make_unique<XvfbServer>(); }
    static void TearDownTestSuite() { display().reset(); }

    static std::unique_ptr<XvfbServer>& display()
    {
        static std::unique_ptr<XvfbServer> server;
        return server;
    }

    void SetUp() override
    {
        ASSERT_TRUE (display() != nullptr && display()->running()) << "Xvfb could not be started";
        folder = juce::File::createTempFile ("halvern-editor-test");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    static Result run (juce::StringArray args)
    {
        args.insert (0, HALVERN_EDITOR_HOST);
        args.addArray ({ "--plugin", HALVERN_BUILD_BUNDLE });
        return { runProcess (args, 120000) };
    }

    juce::Image screenshot (const juce::String& name, juce::StringArray args, juce::Point<int> expectedSize)
    {
        const auto file = folder.getChildFile (name);
        args.addArray ({ "--screenshot", file.getFullPathName() });
        const auto result = run (args);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        EXPECT_EQ (result.size ("screenshot"), expectedSize) << result.output;
        return juce::ImageFileFormat::loadFrom (file);
    }

    juce::File folder;
};

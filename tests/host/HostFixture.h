/*
 * Loads the bundle once per suite and keeps the instance, its description and the load error in
 * function-local statics, so a value one test changes is still there for the next. SetUp asserts
 * before each test that the instance exists; after a failed load the test stops with the load
 * error and its body does not run.
 */
#pragma once

#include "PluginHost.h"
#include "common/JucePrinters.h"

#include <gtest/gtest.h>

// One instance of the built bundle, loaded through JUCE's VST3 host layer,
// shared by the tests of a suite.
class HostedPlugin : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        auto loaded = PluginHost::load (juce::File (HALVERN_BUILD_BUNDLE), 48000.0, 512);
        loadError() = loaded.error;
        description() = loaded.description;
        instance() = std::move (loaded.instance);
    }

    static void TearDownTestSuite() { instance().reset(); }

    void SetUp() override { ASSERT_NE (instance(), nullptr) << loadError(); }

    static std::unique_ptr<juce::AudioPluginInstance>& instance()
    {
        static std::unique_ptr<juce::AudioPluginInstance> shared;
        return shared;
    }

    static juce::String& loadError()
    {
        static juce::String error;
        return error;
    }

    static juce::PluginDescription& description()
    {
        static juce::PluginDescription d;
        return d;
    }

    juce::AudioProcessorParameter& parameter (const juce::String& name)
    {
        for (auto* p : instance()->getParameters())
            if (p->getName (64) == name)
                return *p;

        // An unknown name is recorded as a failure, and the caller still gets a valid reference to
        // a dummy outside the plug-in.
        ADD_FAILURE() << "no parameter named " << name;
        static juce::AudioParameterFloat none ({ "none", 1 }, "none", 0.0f, 1.0f, 0.0f);
        return none;
    }
};

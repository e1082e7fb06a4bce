// The project's VST3 host layer built for Windows and run under Wine. JUCE
// 7's VST3 host on Windows opens only the DLL inside a bundle, so the host
// layer maps a bundle folder to it; class IDs are laid out in COM's byte
// order there, and are compared as their canonical text.

#include "PluginHost.h"
#include "Vst3FactoryReader.h"
#include "engine/ParameterTable.h"

#include <gtest/gtest.h>

namespace
{
const juce::File bundle (HALVERN_BUILD_BUNDLE);
const juce::File dll = bundle.getChildFile ("Contents/x86_64-win/Halvern.vst3");

TEST (WindowsHostLayer, BundleHasTheWindowsLayout)
{
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
    EXPECT_TRUE (dll.existsAsFile()) << dll.getFullPathName();
    EXPECT_EQ (PluginHost::moduleFileFor (bundle), dll);
    EXPECT_EQ (PluginHost::moduleFileFor (dll), dll);
    EXPECT_EQ (juce::File (Vst3FactoryReader::sharedObjectPath (bundle.getFullPathName().toStdString())), dll);
}

struct PathCase
{
    const char* what;
    juce::File plugin;
};

class WindowsHostLoads : public testing::TestWithParam<PathCase>
{
};

// Both ways a user or a script names the plug-in: the bundle folder, as a
// host's scanner lists it, and the DLL inside it.
TEST_P (WindowsHostLoads, FindsThePluginAndProcesses)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto loaded = PluginHost::load (GetParam().plugin, 48000.0, 256);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;

    EXPECT_EQ (loaded.description.name, "Halvern");
    EXPECT_EQ (loaded.description.manufacturerName, "Tarn Audio");
    EXPECT_EQ (juce::File (loaded.description.fileOrIdentifier), dll);
    EXPECT_EQ (loaded.instance->getParameters().size(), ParameterTable::count + 1)
        << "the table's parameters and the host's bypass";
    EXPECT_NE (PluginHost::findParameter (*loaded.instance, "Mix"), nullptr);

    auto& plugin = *loaded.instance;
    plugin.setPlayConfigDetails (2, 2, 48000.0, 256);
    plugin.prepareToPlay (48000.0, 256);
    PluginHost::findParameter (plugin, "Mix")->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i,
                                  0.5f * std::sin (2.0f * 3.14159265f * 55.0f * (float) (block * 256 + i) / 48000.0f));
        plugin.processBlock (buffer, midi);
        peak = std::max (peak, buffer.getMagnitude (0, 256));
    }
    plugin.releaseResources();

    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.1f) << "the processed bass reaches the output";
}

INSTANTIATE_TEST_SUITE_P (Paths, WindowsHostLoads,
                          testing::Values (PathCase{ "Bundle", bundle }, PathCase{ "Dll", dll }),
                          [] (const testing::TestParamInfo<PathCase>& param)
                          { return std::string (param.param.what); });

TEST (WindowsHostLayer, MissingPluginIsAClearError)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto loaded = PluginHost::load (bundle.getSiblingFile ("Nothing.vst3"), 48000.0, 256);
    EXPECT_EQ (loaded.instance, nullptr);
    EXPECT_TRUE (loaded.error.contains ("no plug-in bundle")) << loaded.error;
}

TEST (WindowsFactory, ClassIdsInComByteOrderReadAsOnLinux)
{
    const auto result = Vst3FactoryReader::read (bundle.getFullPathName().toStdString());
    ASSERT_TRUE (result.factory.has_value()) << result.error;
    const auto& classes = result.factory->classes;
    ASSERT_EQ (classes.size(), 2u);

    // The canonical text is the Linux build's; the first field's bytes are
    // stored reversed.
    EXPECT_EQ (Vst3FactoryReader::cidToHex (classes[0].cid), "AB CD EF 01 91 82 FA EB 54 71 37 72 48 76 39 6E");
    EXPECT_EQ (Vst3FactoryReader::cidToHex (classes[1].cid), "AB CD EF 01 12 34 AB CD 54 71 37 72 48 76 39 6E");
    EXPECT_EQ (classes[0].cid[0], 0x01);
    EXPECT_EQ (classes[0].cid[3], 0xAB);
    EXPECT_EQ (classes[0].cid[4], 0x82);
    EXPECT_EQ (classes[0].cid[8], 'T');
}
} // namespace

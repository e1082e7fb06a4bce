// Fuzzes every way a saved state comes in, through the gate (StateGate) and
// then the framework's own readers of what the gate lets through. An input's
// first byte says which way it comes in; the rest is the bytes a host, a
// file or the framework would hand over:
//   'C'  a VST3 component state: the gate of the component's setState, then
//        what the framework's VST3 wrapper does with it (the private data as
//        a binary ValueTree, the blob to the processor)
//   'P'  a .vstpreset file: its component chunk, then as 'C'
//   'L'  an LV2 StateString: the gate of the LV2 restore, then the
//        framework's base64 reader (which must give the gate's bytes) and
//        the processor
//   'S'  the standalone app's settings file: the app's start-up check, then
//        the framework's settings reader, the plug-in state and the audio
//        setup in it
//   'H'  a host-layer state (halvern-render's .halvern files): the tool's
//        checks, then the host layer's readers
//   anything else: a state blob, straight to setStateInformation.
// After every input, either nothing changed, or the restore is valid: every
// parameter inside its range and on its interval, and saving, restoring that
// into a fresh instance and saving again gives the same bytes. No input may
// take longer than a fixed bound plus a fixed time per byte: the quadratic
// cases of the framework's readers exceed it.

#include "HostedPresets.h"
#include "VstPresetFile.h"
#include "editor/StandaloneStartup.h"
#include "processor/PluginProcessor.h"
#include "processor/StateGate.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
[[noreturn]] void fail (const char* why)
{
    std::fprintf (stderr, "state fuzz: %s\n", why);
    std::abort();
}

juce::MemoryBlock save (Template01AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::vector<float> values (Template01AudioProcessor& p)
{
    std::vector<float> v;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            v.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return v;
}

// Restores a blob into a fresh processor and checks the outcome.
void restoreAndCheck (const void* data, std::size_t size)
{
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return;

    Template01AudioProcessor p;
    const auto before = save (p);
    const auto valuesBefore = values (p);

    p.setStateInformation (data, (int) size);
    const auto after = save (p);

    if (after == before)
    {
        if (values (p) != valuesBefore)
            fail ("the saved state is unchanged but a parameter value moved");
        return;
    }

    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto& range = ranged->getNormalisableRange();
        const float v = ranged->convertFrom0to1 (ranged->getValue());
        if (! (v >= range.start && v <= range.end))
            fail ("a restored value lies outside its range");
        if (range.snapToLegalValue (v) != v)
            fail ("a restored value lies between interval steps");
    }

    Template01AudioProcessor fresh;
    fresh.setStateInformation (after.getData(), (int) after.getSize());
    if (save (fresh) != after)
        fail ("save, restore, save does not give the same bytes");
}

// The VST3 wrapper's handling of a component state the gate passed: the
// private data read as a ValueTree, the rest restored.
void componentState (const std::uint8_t* data, std::size_t size)
{
    if (! StateGate::checkComponentState (data, size).empty())
        return;
    std::string problem;
    const auto blobSize = StateGate::blobSizeInComponentState (data, size, problem);
    if (! blobSize)
        fail ("the gate passed a component state whose trailer it cannot split");
    if (*blobSize + 16 + 15 < size)
    {
        const auto privateBytes = size - *blobSize - 16 - 15;
        const auto tree = juce::ValueTree::readFromData (data + *blobSize + 8, privateBytes);
        if (! tree.isValid() || tree.getNumChildren() != 0)
            fail ("the gate passed private data the framework does not read as one tree");
    }
    restoreAndCheck (data, *blobSize);
}

// The LV2 wrapper's handling of a StateString the gate passed.
void stateString (const std::uint8_t* data, std::size_t size)
{
    const std::string text (reinterpret_cast<const char*> (data), strnlen (reinterpret_cast<const char*> (data), size));
    std::string problem;
    const auto decoded = StateGate::decodeBase64 (text, StateGate::maximumStateBytes, problem);
    if (! decoded || ! StateGate::checkStateBlob (decoded->data(), decoded->size()).empty())
        return;
    juce::MemoryBlock block;
    block.fromBase64Encoding (juce::String (text.c_str(), text.size()));
    if (block.getSize() != decoded->size() ||
        (! decoded->empty() && std::memcmp (block.getData(), decoded->data(), decoded->size()) != 0))
        fail ("the framework's base64 reader gives other bytes than the gate's");
    restoreAndCheck (block.getData(), block.getSize());
}

// The standalone app's start: its check of the settings file, then (for a
// file it keeps) what the framework reads from it.
void settingsFile (const std::uint8_t* data, std::size_t size)
{
    static const auto folder = juce::File::createTempFile ("halvern-settings-fuzz");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Halvern.settings");
    folder.deleteRecursively();
    folder.createDirectory();
    file.replaceWithData (data, size);

    const auto check = StandaloneStartup::setAsideDamagedSettings (file);
    if (! file.existsAsFile())
        return; // set aside: the framework never reads it

    juce::PropertiesFile settings (file, StandaloneStartup::settingsOptions());
    juce::MemoryBlock state;
    if (state.fromBase64Encoding (settings.getValue ("filterState")) && state.getSize() > 0)
        restoreAndCheck (state.getData(), state.getSize());
    settings.getXmlValue ("audioSetup");
    juce::ignoreUnused (check);
}

// halvern-render's handling of a host-layer state: its checks, then the host
// layer's readers of a state they passed.
void hostLayerState (const std::uint8_t* data, std::size_t size)
{
    const juce::MemoryBlock frame (data, size);
    const auto component = HostedPresets::componentStateIn (frame);
    if (! component || HostedPresets::whyNotRestored (*component).isNotEmpty())
        return;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    if (xml == nullptr)
        fail ("the host layer cannot read a frame the tool passed");
    juce::MemoryBlock fromHostLayer;
    fromHostLayer.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    if (fromHostLayer != *component)
        fail ("the host layer reads another component state than the tool's check");
    componentState (static_cast<const std::uint8_t*> (component->getData()), component->getSize());
}

void vstPreset (const std::uint8_t* data, std::size_t size)
{
    const auto contents = VstPresetFile::read (data, size, "ABCDEF019182FAEB547137724876396E");
    if (contents.contents)
        componentState (contents.contents->componentState.data(), contents.contents->componentState.size());
}
} // namespace

// libFuzzer's entry points (it has no header that declares them).
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

// JUCE is set up once and left running: libFuzzer leaves through exit(),
// after JUCE's own shutdown list is gone, so no shutdown is attempted.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto start = std::chrono::steady_clock::now();
    const char way = size > 0 ? (char) data[0] : 0;
    const auto* rest = data + (size > 0 ? 1 : 0);
    const auto restSize = size > 0 ? size - 1 : 0;
    switch (way)
    {
        case 'C':
            componentState (rest, restSize);
            break;
        case 'P':
            vstPreset (rest, restSize);
            break;
        case 'L':
            stateString (rest, restSize);
            break;
        case 'S':
            settingsFile (rest, restSize);
            break;
        case 'H':
            hostLayerState (rest, restSize);
            break;
        default:
            restoreAndCheck (data, size);
            break;
    }

    // Linear time: a restore costs well under a microsecond per byte here
    // (with the sanitizers); the bound is 200 ms plus 2 us a byte, which a
    // reader quadratic in an element's attributes or children passes
    // already at a few thousand of them.
    const auto took = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    if (took > 0.2 + 2.0e-6 * (double) size)
    {
        std::fprintf (stderr, "state fuzz: %zu bytes took %.3f s, more than linear time allows\n", size, took);
        std::abort();
    }
    return 0;
}

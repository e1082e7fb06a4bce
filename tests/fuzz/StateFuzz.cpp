// Fuzzes restoring a saved state: setStateInformation on arbitrary bytes,
// then getStateInformation. After every input, either nothing changed, or the
// restore is valid: every parameter inside its range and on its interval, and
// saving, restoring that into a fresh instance and saving again gives the
// same bytes.

#include "processor/PluginProcessor.h"

#include <cstdio>
#include <cstdlib>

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
    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    Template01AudioProcessor p;
    const auto before = save (p);
    const auto valuesBefore = values (p);

    p.setStateInformation (data, (int) size);
    const auto after = save (p);

    if (after == before)
    {
        if (values (p) != valuesBefore)
            fail ("the saved state is unchanged but a parameter value moved");
        return 0;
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

    return 0;
}

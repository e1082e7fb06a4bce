// Settings saved and restored through the host's own state calls on the
// built bundle.

#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    auto loaded = PluginHost::load (juce::File (HALVERN_BUILD_BUNDLE), 48000.0, 256);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. Callers get null after a failed load and must check for it.
    EXPECT_NE (loaded.instance, nullptr) << loaded.error;
    if (loaded.instance != nullptr)
        loaded.instance->prepareToPlay (48000.0, 256);
    return std::move (loaded.instance);
}

// Normalised values in the host's order, bypass included, so two results can be compared index by
// index.
std::vector<float> values (juce::AudioPluginInstance& p)
{
    std::vector<float> v;
    for (auto* parameter : p.getParameters())
        v.push_back (parameter->getValue());
    return v;
}

// Call this between setting values or state and reading them back: the block carries pending
// changes to the processor, and the message loop then has 10 ms to handle what comes back.
void processABlock (juce::AudioPluginInstance& p)
{
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.3f * std::sin ((float) i * 0.07f));
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST (HostedState, SaveAndRestoreIntoAFreshInstance)
{
    auto a = loadPlugin();
    ASSERT_NE (a, nullptr);
    const auto& params = a->getParameters();
    // One normalised value per table parameter, in the host's order. All but the last differ from
    // the defaults, so a restore that does nothing would show.
    const float chosen[] = { 0.25f, 0.75f, 0.4f, 0.9f, 0.1f, 0.33f, 0.8f, 1.0f, 1.0f, 1.0f, 0.0f };
    for (int i = 0; i < (int) std::size (chosen); ++i)
        params[i]->setValueNotifyingHost (chosen[i]);
    a->getBypassParameter()->setValueNotifyingHost (1.0f);
    processABlock (*a);
    // Read back from the instance instead of taken from chosen, because a value may have been
    // snapped to its parameter's interval.
    const auto saved = values (*a);

    juce::MemoryBlock state;
    a->getStateInformation (state);

    auto b = loadPlugin();
    ASSERT_NE (b, nullptr);
    b->setStateInformation (state.getData(), (int) state.getSize());
    processABlock (*b);

    const auto restored = values (*b);
    ASSERT_EQ (restored.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i)
        EXPECT_NEAR (restored[i], saved[i], 1e-6) << b->getParameters()[(int) i]->getName (64);
    EXPECT_EQ (b->getBypassParameter()->getValue(), 1.0f);
}

// The component state with `levels` elements nested inside its first PARAM
// child; JUCE's VST3 wrapper's trailer after the blob is kept.
void nestInside (juce::MemoryBlock& blob, int levels)
{
    const auto* bytes = static_cast<const char*> (blob.getData());
    // The blob is 4 bytes of magic, a little-endian length n, n bytes of XML text and a zero byte,
    // so the trailer starts at 8 + n + 1.
    const auto n = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    auto text = std::string (bytes + 8, n);
    std::string inner;
    for (int i = 0; i < levels; ++i)
        inner += "<a>";
    for (int i = 0; i < levels; ++i)
        inner += "</a>";
    // Opens up the first self-closing tag: with one level, "/>" becomes "><a></a></PARAM>". The
    // text must contain a "/>", or replace throws.
    text.replace (text.find ("/>"), 2, ">" + inner + "</PARAM>");

    juce::MemoryBlock spoilt;
    juce::MemoryOutputStream out (spoilt, false);
    out.write ("VC2!", 4);
    // The length has to count the new text. Each level adds 7 characters and the reopened tag 7
    // more, so 40000 levels make it 280007 longer.
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.write (bytes + 8 + n + 1, blob.getSize() - 8 - n - 1);
    // flush trims spoilt to the bytes written; until then the block may be larger than its
    // content.
    out.flush();
    blob = spoilt;
}

TEST (HostedState, CorruptComponentStateLeavesTheInstanceAsItWas)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    source->getParameters()[4]->setValueNotifyingHost (0.1f); // Drive 10 %
    processABlock (*source);
    juce::MemoryBlock state;
    source->getStateInformation (state);

    // The host's state holds the component's blob in base64; spoil the
    // plug-in's own part of it.
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr) << xml->toString();

    struct Spoil
    {
        const char* what;
        std::function<void (juce::MemoryBlock&)> apply;
    };

    const Spoil spoils[] = {
        { "nothing (control: the state does arrive)", [] (juce::MemoryBlock&) {} },
        { "magic", [] (juce::MemoryBlock& b) { static_cast<char*> (b.getData())[0] = 'X'; } },
        { "text",
          [] (juce::MemoryBlock& b)
          {
              // Byte 40 lies past the 8-byte header, so magic and length stay valid and the damage
              // is in the XML text alone.
              for (size_t i = 40; i < 80 && i < b.getSize(); ++i)
                  static_cast<char*> (b.getData())[i] = '<';
          } },
        { "root tag",
          [] (juce::MemoryBlock& b)
          {
              auto* text = static_cast<char*> (b.getData());
              // Changing every occurrence keeps an opening and a closing tag matched, so the XML
              // still parses and just the name is wrong.
              for (size_t i = 8; i + 10 < b.getSize(); ++i)
                  if (std::memcmp (text + i, "Hushdeep_1", 10) == 0)
                      text[i] = 'Q';
          } },
        // JUCE's XML parser recurses once per level and runs out of stack.
        { "40 000 levels nested in a child", [] (juce::MemoryBlock& b) { nestInside (b, 40000); } },
    };

    for (const auto& spoil : spoils)
    {
        // Each round decodes the untouched original and edits a copy of the XML, so the damage
        // does not add up.
        juce::MemoryBlock blob;
        ASSERT_TRUE (blob.fromBase64Encoding (component->getAllSubText().trim()));
        spoil.apply (blob);

        auto copy = std::make_unique<juce::XmlElement> (*xml);
        auto* target = copy->getChildByName ("IComponent");
        target->deleteAllTextElements();
        target->addTextElement (blob.toBase64Encoding());
        juce::MemoryBlock spoilt;
        juce::AudioProcessor::copyXmlToBinary (*copy, spoilt);

        auto victim = loadPlugin();
        ASSERT_NE (victim, nullptr);
        // Far from the 0.1 in the saved state, so a state that got through would be seen.
        victim->getParameters()[4]->setValueNotifyingHost (0.9f); // Drive 90 %
        processABlock (*victim);
        const auto before = values (*victim);

        victim->setStateInformation (spoilt.getData(), (int) spoilt.getSize());
        processABlock (*victim);

        // The 'n' picks out the "nothing" row, so no other description may start with that letter.
        // This control shows that an intact state does change Drive; unchanged values in the other
        // rows therefore mean that the state was refused.
        if (spoil.what[0] == 'n')
            EXPECT_NEAR (victim->getParameters()[4]->getValue(), 0.1f, 1e-6) << spoil.what;
        else
            EXPECT_EQ (values (*victim), before) << spoil.what;
    }
}
} // namespace

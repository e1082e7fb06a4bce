/*
 * Checks that ParameterManager records parameter changes and hands them to its listener when
 * update() runs, once per changed parameter and with the value the tree holds at that time. The
 * fixture joins a manager with three parameters to a listener that logs what arrives. Tests change
 * parameters through the tree or call parameterChanged() directly, then call deliverNow(), which
 * runs update() and returns the logged IDs. Because the first update() delivers all three
 * parameters, tests about later changes drain it first. The last two tests cover conversion
 * between values and text.
 */
#include "processor/ParameterManager.h"

#include "common/JucePrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Reaches the manager's lock, to hold it from another thread as a busy
// editor or host thread would.
class ParameterManagerTestAccess
{
public:
    static juce::SpinLock& lock (ParameterManager& m) { return m.changeLock; }
};

namespace
{
// Fills in the pure virtual functions so that the manager has an AudioProcessor to attach its
// parameters to; processBlock() leaves the buffer untouched.
class BareProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "bare"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

struct Delivery
{
    juce::String id;
    float value;
};

class RecordingListener : public ParameterManager::CallbackListener
{
public:
    void onParameterChanged (int index, float value) override
    {
        // Without a manager the index, as text, stands in for the ID, and the check below compares
        // the value with itself.
        const juce::String id = manager != nullptr ? manager->parameterID (index) : juce::String (index);
        EXPECT_EQ (value, manager != nullptr ? manager->treeState.getRawParameterValue (id)->load() : value)
            << "the value delivered is the tree's at delivery";
        deliveries.push_back ({ id, value });
    }

    juce::StringArray ids() const
    {
        juce::StringArray result;
        for (const auto& d : deliveries)
            result.add (d.id);
        return result;
    }

    ParameterManager* manager = nullptr;
    std::vector<Delivery> deliveries;
};

class ParameterManagerTest : public testing::Test
{
protected:
    ParameterManagerTest()
    {
        listener.manager = &manager;
        for (const char* id : { "A", "B", "C" })
            manager.addNew (id, id, " hz", { 0.0f, 100.0f, 1.0f }, 10.0f, {}, {});
        // The state gets a valid tree only after the parameters are added, the order that
        // AudioProcessorValueTreeState asks for.
        manager.treeState.state = juce::ValueTree ("T");
    }

    void set (const char* id, float plainValue)
    {
        // The host call takes a position from 0 to 1, so in this 0 to 100 range a plain 42 goes in
        // as 0.42. The pointer is not checked: the ID must be one registered above.
        auto* p = manager.treeState.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }

    juce::StringArray deliverNow()
    {
        listener.deliveries.clear();
        manager.update();
        return listener.ids();
    }

    // Declaration order matters: the manager is built last, from the processor and the listener,
    // and destroyed first, so both outlive it.
    BareProcessor processor;
    RecordingListener listener;
    ParameterManager manager{ processor, &listener };
};

juce::StringArray ids (std::initializer_list<const char*> list)
{
    juce::StringArray result;
    for (auto* s : list)
        result.add (s);
    return result;
}

TEST_F (ParameterManagerTest, FirstUpdateDeliversEveryParameterOnceInRegistrationOrder)
{
    EXPECT_EQ (deliverNow(), ids ({ "A", "B", "C" }));
    EXPECT_EQ (deliverNow(), juce::StringArray());
}

TEST_F (ParameterManagerTest, RepeatedChangesAreDeliveredOnceInOrderOfFirstChange)
{
    deliverNow();

    set ("A", 1.0f);
    set ("B", 2.0f);
    set ("A", 3.0f);
    // A changed twice but keeps the place of its first change, ahead of B.
    EXPECT_EQ (deliverNow(), ids ({ "A", "B" }));

    set ("C", 4.0f);
    set ("C", 5.0f);
    set ("C", 6.0f);
    EXPECT_EQ (deliverNow(), ids ({ "C" }));
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_EQ (listener.deliveries[0].value, 6.0f) << "the latest value is read at delivery";
}

TEST_F (ParameterManagerTest, BusyLockSkipsDeliveryUntilTheNextUpdate)
{
    deliverNow();
    set ("B", 7.0f);
    set ("A", 8.0f);

    std::atomic<bool> held{ false }, release{ false };
    std::thread holder (
        [&]
        {
            const juce::SpinLock::ScopedLockType lock (ParameterManagerTestAccess::lock (manager));
            held = true;
            while (! release)
                std::this_thread::yield();
        });

    while (! held)
        std::this_thread::yield();

    // The holder lets go only after this call returns, so an update() that waited would hang the
    // test here.
    EXPECT_EQ (deliverNow(), juce::StringArray()) << "update() must not wait for the lock";

    release = true;
    // Once the thread has ended, its scoped lock is gone, so the next update() finds the lock
    // free.
    holder.join();

    // B was set before A, so this order, unlike the registration order, shows that the skipped
    // update lost neither the changes nor their sequence.
    EXPECT_EQ (deliverNow(), ids ({ "B", "A" }));
}

TEST_F (ParameterManagerTest, ValuePassedToParameterChangedHasNoInfluence)
{
    deliverNow();
    set ("A", 42.0f);
    // A second notification for A, carrying 99 while the tree still holds 42; the two merge into
    // one delivery of 42.
    manager.parameterChanged ("A", 99.0f);

    deliverNow();
    ASSERT_EQ (listener.deliveries.size(), 1u);
    EXPECT_EQ (listener.deliveries[0].value, 42.0f);
}

TEST_F (ParameterManagerTest, ChangesFromManyThreadsAreAllRecorded)
{
    deliverNow();

    std::vector<std::thread> writers;
    for (const char* id : { "A", "B", "C" })
        writers.emplace_back (
            [this, id]
            {
                for (int i = 0; i < 200; ++i)
                    manager.parameterChanged (id, 0.0f);
            });

    for (auto& w : writers)
        w.join();

    auto delivered = deliverNow();
    // Which thread records its change first depends on scheduling, so only the set of IDs is
    // compared, not their order.
    delivered.sort (false);
    EXPECT_EQ (delivered, ids ({ "A", "B", "C" }));
}

TEST_F (ParameterManagerTest, EmptyConversionsFallBackToPlainNumbers)
{
    auto* p = manager.treeState.getParameter ("A");
    EXPECT_EQ (p->getLabel(), " hz");
    EXPECT_EQ (p->getText (p->convertTo0to1 (12.0f), 64), "12");
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValueForText ("37 hz")), 37.0f);
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValueForText ("abc")), 0.0f);
}

TEST (ParameterManagerDefaults, TextConversions)
{
    struct Case
    {
        float value;
        const char* text;
    };

    // Whole numbers lose the decimal point, and 123.4567 is rounded to six significant digits.
    for (const auto& c : { Case{ 0.5f, "0.5" }, Case{ 0.0f, "0" }, Case{ -4.5f, "-4.5" }, Case{ 170.0f, "170" },
                           Case{ 0.1f, "0.1" }, Case{ 123.4567f, "123.457" } })
        EXPECT_EQ (ParameterManager::defaultValueToText (c.value), c.text) << "value " << c.value;

    struct TextCase
    {
        const char* text;
        float value;
    };

    // Leading spaces and a trailing unit are ignored; text without a number gives 0.
    for (const auto& c : { TextCase{ "12.5 Hz", 12.5f }, TextCase{ "  250 hz", 250.0f }, TextCase{ "-4.5", -4.5f },
                           TextCase{ "abc", 0.0f }, TextCase{ "", 0.0f } })
        EXPECT_FLOAT_EQ (ParameterManager::defaultTextToValue (c.text), c.value) << "text \"" << c.text << "\"";
}
} // namespace

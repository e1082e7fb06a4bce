/*
 * Asks a hosted plug-in's own processor for its latency: a visitor picks the VST3 component out of
 * the instance's extensions, and that component is queried for its audio interface.
 */
#include "ReportedLatency.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace PluginHost
{
namespace
{
// Takes the component from a VST3 instance's extensions.
struct ComponentOf final : juce::ExtensionsVisitor
{
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

    // Stays null unless the VST3 callback runs, which is how other formats are told apart.
    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

std::optional<int> reportedLatency (juce::AudioPluginInstance& instance)
{
    ComponentOf visitor;
    instance.getExtensions (visitor);
    if (visitor.component == nullptr)
        return std::nullopt;

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor_iid,
                                           reinterpret_cast<void**> (&processor)) != Steinberg::kResultOk ||
        processor == nullptr)
        return std::nullopt;

    const auto samples = processor->getLatencySamples();
    // Gives back the reference that queryInterface added, once the number is read.
    processor->release();
    return (int) std::min<Steinberg::uint32> (samples, (Steinberg::uint32) std::numeric_limits<int>::max());
}
} // namespace PluginHost

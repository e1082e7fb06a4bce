// The test's own host for the Windows editor under Wine: opens the installed
// VST3 bundle's editor in a top-level window titled "Halvern harness" and
// carries out the pending repaints from a timer. JUCE 7's Windows windows
// otherwise repaint only when a thread waiting for the screen's vertical
// blank (IDXGIOutput::WaitForVBlank) reports one, and Wine 8 does not
// implement that wait. Prints "opened" once shown, then a line "NAME VALUE"
// whenever a parameter changes. Runs until it is ended.
//
//   halvern_wine_editor_harness.exe BUNDLE

#include "CommandLine.h"
#include "PluginHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
class HarnessWindow : public juce::Component, private juce::Timer
{
public:
    explicit HarnessWindow (juce::AudioPluginInstance& p)
        : plugin (p)
        , editor (p.createEditorIfNeeded())
    {
        setName ("Halvern harness");
        setOpaque (true);
        if (editor == nullptr)
            return;
        addAndMakeVisible (*editor);
        setBounds (40, 40, editor->getWidth(), editor->getHeight());
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        for (auto* parameter : plugin.getParameters())
            shown.add (parameter->getCurrentValueAsText());
        startTimer (20);
        std::cout << "opened " << getWidth() << "x" << getHeight() << std::endl;
    }

    ~HarnessWindow() override { editor.reset(); }

    bool hasEditor() const { return editor != nullptr; }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    void timerCallback() override
    {
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();

        const auto& parameters = plugin.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (const auto text = parameters[i]->getCurrentValueAsText(); text != shown[i])
            {
                shown.set (i, text);
                std::cout << parameters[i]->getName (100) << " " << text << std::endl;
            }
    }

    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::StringArray shown;
};
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandLineArguments (argc, argv);
    if (args.size() != 1)
    {
        std::cerr << "usage: halvern_wine_editor_harness BUNDLE\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    auto loaded = PluginHost::load (juce::File (args[0]), 48000.0, 512);
    if (loaded.instance == nullptr)
    {
        std::cerr << "halvern_wine_editor_harness: " << loaded.error << "\n";
        return 1;
    }
    const HarnessWindow window (*loaded.instance);
    if (! window.hasEditor())
    {
        std::cerr << "halvern_wine_editor_harness: no editor\n";
        return 1;
    }
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}

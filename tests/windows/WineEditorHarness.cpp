// The test's own host for the Windows editor under Wine: the plug-in's
// processor and editor, built into this program, in a top-level window
// titled "Halvern harness" whose pending repaints a timer carries out.
// JUCE 7's Windows windows otherwise repaint only when a thread waiting for
// the screen's vertical blank (IDXGIOutput::WaitForVBlank) reports one, and
// Wine 8 does not implement that wait. (Hosting the built VST3 would not do:
// its editor is a window of the DLL's own copy of JUCE, out of this
// program's reach.) Prints "opened WxH" once shown, then "NAME VALUE"
// whenever a parameter changes. Runs until it is ended.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <iostream>

namespace
{
class HarnessWindow : public juce::Component, private juce::Timer
{
public:
    explicit HarnessWindow (juce::AudioProcessor& p)
        : processor (p)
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
        for (auto* parameter : processor.getParameters())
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

        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (const auto text = parameters[i]->getCurrentValueAsText(); text != shown[i])
            {
                shown.set (i, text);
                std::cout << parameters[i]->getName (100) << " " << text << std::endl;
            }
    }

    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::StringArray shown;
};
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor processor;
    const HarnessWindow window (processor);
    if (! window.hasEditor())
    {
        std::cerr << "halvern_wine_editor_harness: no editor\n";
        return 1;
    }
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}

// Cost of opening the editor (construction and first paint of the whole
// panel) at 1× and 3×, and of one meter frame.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EditorOpenAndFirstPaint (benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the processor and editors that rely on
    // JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto scale = (double) state.range (0);
    Template01AudioProcessor processor;
    // Stored before the loop, so the scale is already in the state when each editor is
    // constructed.
    processor.parameterManager.treeState.state.setProperty ("scale_fac_id", scale, nullptr);

    for (auto _ : state)
    {
        Template01AudioProcessorEditor editor (processor);
        // Takes its size from the new editor, so its allocation is timed as well. The software
        // type renders in memory without a window.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void BM_MeterFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Template01AudioProcessor processor;
    processor.valueTracker.process (0.8, 0.5);
    HalvernEditorComponent panel (processor);
    // Allocated once outside the loop, so a frame's time covers the graphics context and the
    // meter's paint, not the panel.
    juce::Image image (juce::Image::ARGB, 420, 64, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.levelMeter.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (17, 5));
    }
}
} // namespace

BENCHMARK (BM_EditorOpenAndFirstPaint)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MeterFrame)->Unit (benchmark::kMicrosecond);

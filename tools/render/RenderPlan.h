#pragma once

#include "RenderJob.h"
#include "RenderOptions.h"

#include <vector>

// Everything a run will do, checked before a single byte is written: the
// files to render, the inputs refused with their reasons, and the preset to
// restore.
struct RenderPlan
{
    std::vector<RenderJob> jobs;
    juce::StringArray refused; // one line each
    std::optional<juce::MemoryBlock> presetState;

    // Throws BadInput when the whole run is refused: any fault when rendering
    // one file; for a batch, a missing DIR, two inputs that would render to
    // the same file, or a bad preset.
    static RenderPlan make (const RenderOptions& options);
};

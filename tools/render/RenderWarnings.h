#pragma once

#include "RenderJob.h"

// What a finished render reports beside its levels, one line each: output
// samples clipped by an integer format, input samples that are not finite,
// and an input read to the end of its file because its sizes were left open.
// None of them fails the render.
juce::StringArray renderWarnings (const RenderJob& job, const RenderResult& result);

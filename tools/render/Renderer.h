#pragma once

#include "RenderOptions.h"

// Runs halvern-render with parsed options: prints the parameter list, or
// checks everything, then renders each input through its own plug-in
// instance (several at once with --out-dir), each into a temporary file
// beside its output that takes the output's name when complete. Returns the
// exit code: 0 on success, 2 for bad input (nothing written for it), 1 for a
// failure while writing, 130 when interrupted (nothing partial left).
int runRender (const RenderOptions& options);

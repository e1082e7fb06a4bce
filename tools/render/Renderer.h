#pragma once

#include "RenderOptions.h"

// Runs halvern-render with parsed options: prints the parameter list, or
// checks everything, renders IN through the plug-in into a temporary file
// beside OUT and renames it to OUT on success. Returns the exit code: 0 on
// success, 2 for bad input (nothing written), 1 for a failure while writing,
// 130 when interrupted.
int runRender (const RenderOptions& options);

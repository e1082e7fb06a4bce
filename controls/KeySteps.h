#pragma once

// The keyboard steps of a knob or slider, in its parameter's own units:
// the arrow keys move by `step` (with Shift by `fine`), Page Up and Page Down
// by `large`.
struct KeySteps
{
    double step = 1.0;
    double fine = 1.0;
    double large = 10.0;
};

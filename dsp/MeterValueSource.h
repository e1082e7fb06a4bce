#pragma once

// Where a level meter reads its levels: channel 0 (upper row) and 1 (lower
// row), each expected in 0 … 1. The level tracker implements it on the
// audio side; the editor's meter polls it from the message thread, so an
// implementation reads only atomics.
class MeterValueSource
{
public:
    virtual ~MeterValueSource() = default;
    virtual float getNormalizedValue (int channel) = 0;
};

#pragma once

#include "ParameterTable.h"
#include "SignalChain.h"

#include <algorithm>
#include <array>
#include <cmath>

// The parameter values of a signal chain driven without the plug-in's
// parameter tree (the headless tests, other targets): each parameter's plain
// value and the changes not yet delivered, handed to the chain in the order
// of their first change, once each, as the plug-in's ParameterManager does.
// Every parameter starts pending in the table's order, as registration
// queues them, so the first prepare applies them all. Fixed storage: set()
// and deliverTo() allocate nothing.
class ParameterQueue
{
public:
    ParameterQueue() noexcept
    {
        for (int i = 0; i < ParameterTable::count; ++i)
        {
            values[(size_t) i] = ParameterTable::parameters[i].defaultValue;
            pendingOrder[(size_t) i] = i;
            isPending[(size_t) i] = true;
        }
        numPending = ParameterTable::count;
    }

    // The legal value nearest to `plain`: in the range and on the step grid,
    // as the plug-in's parameters hold it.
    static float legalValue (const ParameterTable::Parameter& p, float plain) noexcept
    {
        float v = std::clamp (plain, p.start, p.end);
        if (p.step > 0.0f)
            v = std::min (p.start + p.step * std::floor ((v - p.start) / p.step + 0.5f), p.end);
        return v;
    }

    // Stores a parameter's value (made legal) and queues it unless it is
    // queued already; returns the stored value. Unknown IDs return NaN.
    float set (const char* id, float plain) noexcept
    {
        const int index = indexOf (id);
        if (index < 0)
            return std::nanf ("");

        values[(size_t) index] = legalValue (ParameterTable::parameters[index], plain);
        if (! isPending[(size_t) index])
        {
            isPending[(size_t) index] = true;
            pendingOrder[(size_t) numPending++] = index;
        }
        return values[(size_t) index];
    }

    float value (const char* id) const noexcept
    {
        const int index = indexOf (id);
        return index < 0 ? std::nanf ("") : values[(size_t) index];
    }

    // Applies the pending changes to the chain, in order of first change.
    void deliverTo (SignalChain& chain) noexcept
    {
        for (int k = 0; k < numPending; ++k)
        {
            const int index = pendingOrder[(size_t) k];
            isPending[(size_t) index] = false;
            chain.setParameterDeferred (index, values[(size_t) index]);
        }
        numPending = 0;
    }

    static int indexOf (const char* id) noexcept
    {
        const auto* p = ParameterTable::find (id);
        return p == nullptr ? -1 : static_cast<int> (p - ParameterTable::parameters);
    }

private:
    std::array<float, ParameterTable::count> values{};
    std::array<int, ParameterTable::count> pendingOrder{};
    std::array<bool, ParameterTable::count> isPending{};
    int numPending = 0;
};

/*
 * Describes the parameters to the host and converts their values to text and back. Ids are turned
 * into an index first, and bypass is handled apart in each step that needs the table or the model,
 * because it is in neither. Current values are read from currentValues, not from the model.
 * Failures return false.
 */
#include "ClapModel.h"
#include "HalvernClap.h"
#include "processor/ParameterTexts.h"

#include <cstdio>
#include <cstring>

// The params extension: the table's parameters under their CLAP ids, with
// the VST3 build's names, ranges, defaults and texts, and the host's bypass.

bool HalvernClap::paramInfo (uint32_t index, clap_param_info_t* info) const noexcept
{
    if (info == nullptr || index >= (uint32_t) ClapParameterIds::count)
        return false;

    *info = {};
    info->id = ClapParameterIds::idOf ((int) index);
    info->flags = CLAP_PARAM_IS_AUTOMATABLE;
    if ((int) index == ClapParameterIds::bypassIndex)
    {
        // Bypass has no table row, so its range is written here: two steps, 0 and 1, off by
        // default.
        info->flags |= CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS;
        std::snprintf (info->name, sizeof (info->name), "%s", "Bypass");
        info->min_value = 0.0;
        info->max_value = 1.0;
        info->default_value = 0.0;
        return true;
    }

    const auto& p = ParameterTable::parameters[index];
    // The switches and Style take whole steps; the rest are continuous, as
    // the VST3 build presents them (their values still snap to the step).
    if (p.text != ParameterTable::TextKind::number)
        info->flags |= CLAP_PARAM_IS_STEPPED;
    // Modulation is offered only for number parameters, so no table parameter is both stepped and
    // modulatable.
    if (isModulatable ((int) index))
        info->flags |= CLAP_PARAM_IS_MODULATABLE;
    // snprintf cuts a name that is too long for the host's fixed array and still ends it with a
    // zero.
    std::snprintf (info->name, sizeof (info->name), "%s", p.name);
    info->min_value = p.start;
    info->max_value = p.end;
    info->default_value = p.defaultValue;
    return true;
}

bool HalvernClap::paramValue (clap_id id, double* value) const noexcept
{
    const int index = ClapParameterIds::indexOf (id);
    if (index < 0 || value == nullptr)
        return false;
    *value = currentValues[(size_t) index].load();
    return true;
}

static bool copyText (const juce::String& text, char* out, uint32_t capacity)
{
    if (out == nullptr || capacity == 0)
        return false;
    const auto utf8 = text.toStdString();
    // The terminator needs a byte too: 5 bytes of UTF-8 fit a capacity of 6, but not 5. Text that
    // does not fit is refused, not cut, which could split a character.
    if (utf8.size() >= capacity)
        return false;
    std::memcpy (out, utf8.c_str(), utf8.size() + 1);
    return true;
}

bool HalvernClap::valueToText (clap_id id, double value, char* text, uint32_t capacity) const
{
    const int index = ClapParameterIds::indexOf (id);
    // Infinity and NaN are stopped before they reach the range conversion.
    if (index < 0 || ! std::isfinite (value))
        return false;
    if (index == ClapParameterIds::bypassIndex)
        return copyText (ParameterTexts::onOffToText ((float) value), text, capacity);
    return copyText (model->text (index, value), text, capacity);
}

bool HalvernClap::textToValue (clap_id id, const char* text, double* value) const
{
    const int index = ClapParameterIds::indexOf (id);
    if (index < 0 || text == nullptr || value == nullptr)
        return false;
    const auto string = juce::String::fromUTF8 (text);
    if (index == ClapParameterIds::bypassIndex)
    {
        *value = ParameterTexts::textToOnOff (string.trim());
        return true;
    }
    const auto parsed = model->valueForText (index, string);
    // On failure the host's value is left as it was.
    if (! parsed)
        return false;
    *value = *parsed;
    return true;
}

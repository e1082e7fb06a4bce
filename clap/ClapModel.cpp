/*
 * Translates between the host's plain values and the normalised 0 to 1 values of JUCE's
 * parameters. Host changes enter through setFromHost; the editor's come back through the listener
 * callbacks and go on to the owner. Both trigger the same callback, so settingFromHost marks the
 * ones that must not be reported as edits.
 */
#include "ClapModel.h"

#include "engine/ParameterTable.h"

ClapModel::ClapModel (HalvernClap& ownerToUse)
    : owner (ownerToUse)
{
    // The editor's attachments and the listener below rely on the
    // processor's parameters being the table's, in its order.
    for (int i = 0; i < ParameterTable::count; ++i)
        jassert (parameter (i).paramID == ParameterTable::parameters[i].id);
    model.editorInHostWindow = true;
    model.addListener (this);
}

ClapModel::~ClapModel()
{
    model.removeListener (this);
}

juce::RangedAudioParameter& ClapModel::parameter (int index) const
{
    // The unchecked cast needs each parameter to be a RangedAudioParameter and index to be within
    // the tree.
    return *static_cast<juce::RangedAudioParameter*> (model.getParameters()[index]);
}

double ClapModel::value (int index) const
{
    const auto& p = parameter (index);
    return p.convertFrom0to1 (p.getValue());
}

void ClapModel::setFromHost (int index, double plain)
{
    auto& p = parameter (index);
    const juce::ScopedValueSetter<bool> fromHost (settingFromHost, true);
    // Listeners are called during this line, so the flag above has to cover it.
    p.setValueNotifyingHost (p.convertTo0to1 ((float) plain));
}

juce::String ClapModel::text (int index, double plain) const
{
    const auto& p = parameter (index);
    return p.getText (p.convertTo0to1 ((float) plain), 128) + p.getLabel();
}

std::optional<double> ClapModel::valueForText (int index, const juce::String& text) const
{
    const auto& p = parameter (index);
    const float normalised = p.getValueForText (text.trim());
    // NaN would survive the clamp below, so it is refused here. Finite results are limited
    // instead: 1.2 becomes 1.0, the top of the range.
    if (! std::isfinite (normalised))
        return std::nullopt;
    return (double) p.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
}

juce::MemoryBlock ClapModel::save()
{
    juce::MemoryBlock block;
    model.getStateInformation (block);
    return block;
}

bool ClapModel::restore (const void* data, int size)
{
    // The processor's own reading of the blob, with every check on it; the
    // processor would ignore a refused blob, and the host is told.
    const auto xml = Template01AudioProcessor::parseStateBlob (data, size);
    // The blob is parsed once here to decide and again by the processor to apply, so a refusal
    // happens before any parameter is touched.
    if (xml == nullptr || ! xml->hasTagName (model.stateTreeType))
        return false;

    {
        const juce::ScopedValueSetter<bool> fromHost (settingFromHost, true);
        model.setStateInformation (data, size);
    }
    // The callbacks were silenced during the restore, so each table value is reported once here,
    // including those that did not change.
    for (int i = 0; i < ParameterTable::count; ++i)
        owner.changedOnMainThread (i, HalvernClap::Change::restored, value (i));
    return true;
}

void ClapModel::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    if (settingFromHost || index < 0 || index >= ParameterTable::count)
        return;
    // JUCE passes newValue normalised; the owner expects the plain value.
    owner.changedOnMainThread (index, HalvernClap::Change::value, parameter (index).convertFrom0to1 (newValue));
}

void ClapModel::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < ParameterTable::count)
        owner.changedOnMainThread (index, HalvernClap::Change::gestureBegin, value (index));
}

void ClapModel::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (index >= 0 && index < ParameterTable::count)
        owner.changedOnMainThread (index, HalvernClap::Change::gestureEnd, value (index));
}

#pragma once

#include <lv2/core/lv2.h>

// The LV2 state interface the bundle gives hosts: the framework's, with
// every restored StateString checked first. The framework decodes the
// string with its own base64 reader, which allocates whatever size the
// string's prefix claims (a negative one aborts the host), and hands the
// bytes to the plug-in; so restore() decodes and checks the string with
// StateGate first and gives it to the framework only when it passes. A
// refused state changes nothing and answers LV2_STATE_ERR_UNKNOWN.
namespace Lv2StateGate
{
// Notes the URIs the check needs for an instance the framework made (from
// the host's URID map among `features`); call before the host can restore.
void instantiated (LV2_Handle instance, const LV2_Feature* const* features);

// Forgets the instance; call before the framework's cleanup.
void cleanedUp (LV2_Handle instance);

// The state interface (LV2_STATE__interface) in place of the framework's
// `frameworkInterface`.
const void* stateInterface (const void* frameworkInterface);
} // namespace Lv2StateGate

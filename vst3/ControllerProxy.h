#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

// The framework's edit controller, seen by the host through a thin proxy
// that forwards every call. The framework's setComponentState ends by calling
// the host's restartComponent (kParamValuesChanged) from inside the host's
// own call. Ardour 7 holds the plug-in's process lock around its
// setComponentState call when it loads a preset, and its restartComponent
// takes the same (non-recursive) lock on the same thread: it waits for itself
// for ever. So in Ardour, while setComponentState runs, the restart's
// kParamValuesChanged is not passed on, and setComponentState answers
// kResultOk, which makes Ardour read the controller's values back itself.
// Every other host (JUCE's host layer reads the values only on that restart)
// and every other call get the framework's behaviour unchanged.
class ControllerProxy final : public Steinberg::Vst::IEditController, public Steinberg::Vst::IEditController2
{
public:
    // Takes over one reference to each; `framework2` may be null.
    ControllerProxy (Steinberg::Vst::IEditController* framework, Steinberg::Vst::IEditController2* framework2);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 index,
                                                    Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id,
                                                         Steinberg::Vst::ParamValue normalised,
                                                         Steinberg::Vst::String128 text) override;
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* text,
                                                         Steinberg::Vst::ParamValue& normalised) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id,
                                                                  Steinberg::Vst::ParamValue normalised) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id,
                                                                  Steinberg::Vst::ParamValue plain) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue normalised) override;
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

    Steinberg::tresult PLUGIN_API setKnobMode (Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp (Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox (Steinberg::TBool onlyCheck) override;

private:
    class HandlerProxy;

    virtual ~ControllerProxy();

    std::atomic<Steinberg::uint32> references{ 1 };
    Steinberg::IPtr<Steinberg::Vst::IEditController> framework;
    Steinberg::IPtr<Steinberg::Vst::IEditController2> framework2;
    Steinberg::IPtr<HandlerProxy> handler;
    bool hostRestartsUnderItsStateLock = false;
};

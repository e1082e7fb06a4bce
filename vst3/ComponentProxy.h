#pragma once

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>

// The framework's audio component, seen by the host through a thin proxy
// that checks every state the host restores before the framework reads it.
// The framework's setState trusts the bytes: the size field of its own
// private-data trailer is subtracted and copied from unchecked, and the
// binary ValueTree inside is read recursively with counts taken as they
// stand. So setState reads the host's stream (at most StateGate's cap),
// passes the bytes through StateGate::checkComponentState, and hands the
// framework only a state that passes, from memory; a refused state changes
// nothing and answers kResultFalse. Every other call, and every other
// interface the host asks the component for (IAudioProcessor,
// IConnectionPoint, ...), is the framework's own.
class ComponentProxy final : public Steinberg::Vst::IComponent
{
public:
    // Takes over one reference to `framework`.
    explicit ComponentProxy (Steinberg::Vst::IComponent* framework);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo,
                                                  Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

private:
    virtual ~ComponentProxy();

    std::atomic<Steinberg::uint32> references{ 1 };
    Steinberg::IPtr<Steinberg::Vst::IComponent> framework;
};

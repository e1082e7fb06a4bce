// The LV2 UI's entry point: the framework's UI (the plug-in's editor, which
// reads and sets the processor directly) given the framework's instance, and
// the values the processor changed by itself (the editor, a restored state)
// written to the host as port writes on every idle call, so that hosts which
// keep their controls from the ports (Ardour, Audacity) show them.

#include "Lv2ControlPorts.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

extern "C" const LV2UI_Descriptor* halvern_framework_lv2ui_descriptor (uint32_t index);

namespace
{
const LV2UI_Descriptor& framework()
{
    return *halvern_framework_lv2ui_descriptor (0);
}

template <typename Interface>
const Interface* frameworkExtension (const char* uri)
{
    return static_cast<const Interface*> (framework().extension_data (uri));
}

struct Ui
{
    LV2UI_Handle handle = nullptr;
    const Lv2ControlPorts::Instance* plugin = nullptr;
    LV2UI_Write_Function write = nullptr;
    LV2UI_Controller controller = nullptr;
    std::array<uint32_t, (size_t) Lv2ControlPorts::count> reportsSeen{};

    // A value the processor holds but the host's port does not is written to
    // the host once per report, like a control the user moved.
    void writeProcessorValues()
    {
        for (int i = 0; i < Lv2ControlPorts::count; ++i)
        {
            const auto reports = plugin->reportCount (i);
            if (reports == reportsSeen[(size_t) i])
                continue;

            reportsSeen[(size_t) i] = reports;
            const auto value = plugin->processorValue (i);
            if (value != plugin->portValue (i))
                write (controller, Lv2ControlPorts::firstControlPort + (uint32_t) i, sizeof (float), 0, &value);
        }
    }
};

Ui& uiOf (void* handle)
{
    return *static_cast<Ui*> (handle);
}

const LV2UI_Idle_Interface idleInterface{
    [] (LV2UI_Handle handle)
    {
        auto& ui = uiOf (handle);
        const auto result = frameworkExtension<LV2UI_Idle_Interface> (LV2_UI__idleInterface)->idle (ui.handle);
        ui.writeProcessorValues();
        return result;
    }
};

const LV2UI_Resize resizeInterface{
    nullptr, [] (LV2UI_Feature_Handle handle, int width, int height)
    { return frameworkExtension<LV2UI_Resize> (LV2_UI__resize)->ui_resize (uiOf (handle).handle, width, height); }
};

const LV2_Options_Interface optionsInterface{
    [] (LV2_Handle handle, LV2_Options_Option* options)
    { return frameworkExtension<LV2_Options_Interface> (LV2_OPTIONS__interface)->get (uiOf (handle).handle, options); },
    [] (LV2_Handle handle, const LV2_Options_Option* options)
    { return frameworkExtension<LV2_Options_Interface> (LV2_OPTIONS__interface)->set (uiOf (handle).handle, options); },
};

const LV2UI_Descriptor* adaptedDescriptor()
{
    static const LV2UI_Descriptor descriptor = []
    {
        auto result = framework();
        result.instantiate = [] (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                                 LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                 const LV2_Feature* const* features) -> LV2UI_Handle
        {
            auto ui = std::make_unique<Ui>();
            ui->write = write;
            ui->controller = controller;

            // The framework's UI reaches its own instance, which this
            // layer's instance wraps.
            std::vector<LV2_Feature> copies;
            for (auto* const* f = features; f != nullptr && *f != nullptr; ++f)
                copies.push_back (**f);
            for (auto& f : copies)
            {
                if (f.URI != nullptr && std::strcmp (f.URI, LV2_INSTANCE_ACCESS_URI) == 0 && f.data != nullptr)
                {
                    ui->plugin = static_cast<const Lv2ControlPorts::Instance*> (f.data);
                    f.data = ui->plugin->frameworkHandle();
                }
            }
            if (ui->plugin == nullptr || write == nullptr)
                return nullptr;

            std::vector<const LV2_Feature*> list;
            for (auto& f : copies)
                list.push_back (&f);
            list.push_back (nullptr);

            ui->handle =
                framework().instantiate (&framework(), pluginUri, bundlePath, write, controller, widget, list.data());
            return ui->handle != nullptr ? ui.release() : nullptr;
        };
        result.cleanup = [] (LV2UI_Handle handle)
        {
            framework().cleanup (uiOf (handle).handle);
            delete static_cast<Ui*> (handle);
        };
        result.port_event = [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* data)
        { framework().port_event (uiOf (handle).handle, port, size, format, data); };
        result.extension_data = [] (const char* uri) -> const void*
        {
            if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
                return &idleInterface;
            if (std::strcmp (uri, LV2_UI__resize) == 0)
                return &resizeInterface;
            if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
                return &optionsInterface;
            return nullptr;
        };
        return result;
    }();
    return &descriptor;
}
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? adaptedDescriptor() : nullptr;
}

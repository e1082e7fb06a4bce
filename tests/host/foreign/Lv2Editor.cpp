// The LV2 side of halvern-foreign-host: the bundle's plug-in instantiated
// with the features a host gives (URID map, bounded block length, options),
// its UI instantiated inside the host's X window (ui:parent) with instance
// access, and the UI's idle interface called by the host. The parameter
// values are read back from the plug-in's saved state, as a host saving a
// session reads them.

#include "EmbeddedEditor.h"
#include "engine/ParameterTable.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>

namespace
{
// The framework's own base-64 text of a block of bytes: the byte count, a
// dot, then six bits per character, least significant bits first.
std::string decodeFrameworkBase64 (const std::string& text)
{
    // A character's position in this string is its six-bit value, so the order must not change.
    static const std::string table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    const auto dot = text.find ('.');
    if (dot == std::string::npos)
        return {};
    const auto size = (size_t) std::strtoul (text.substr (0, dot).c_str(), nullptr, 10);
    std::string bytes (size, '\0');
    size_t bit = 0;
    for (size_t i = dot + 1; i < text.size(); ++i, bit += 6)
    {
        const auto value = table.find (text[i]);
        if (value == std::string::npos)
            return {};
        // Bits are only ever set, which relies on the bytes starting at zero. In "1.AA" each A is
        // 1, so bits 0 and 6 are set and the byte is 0x41. Bits 8 to 11 of the second character
        // lie past the announced size and are dropped.
        for (int b = 0; b < 6; ++b)
            if ((bit + (size_t) b) / 8 < size && ((value >> b) & 1) != 0)
                bytes[(bit + (size_t) b) / 8] =
                    (char) (bytes[(bit + (size_t) b) / 8] | (1 << ((bit + (size_t) b) % 8)));
    }
    return bytes;
}

// Holds the loaded library, the plug-in instance and at most one UI at a time. load() comes first,
// then open() and close() may alternate. The UI reports its size through the resize callback, and
// open() hands that size on.
class Lv2Editor : public EmbeddedEditor
{
public:
    // Both callbacks are plain C function pointers, so the lambdas capture nothing and get the
    // object back from the handle. The object must therefore stay at its address while the plug-in
    // lives.
    explicit Lv2Editor (Display* d)
        : display (d)
    {
        map.handle = this;
        map.map = [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
        {
            auto& known = static_cast<Lv2Editor*> (handle)->uris;
            const auto found = known.find (uri);
            if (found != known.end())
                return found->second;
            // IDs count up from 1, because LV2 reserves 0 for no URID. The first URI gets 1, the
            // second 2, and a repeated one gets its old number back.
            const auto id = (LV2_URID) known.size() + 1;
            known.emplace (uri, id);
            return id;
        };
        resize.handle = this;
        resize.ui_resize = [] (LV2UI_Feature_Handle handle, int w, int h) -> int
        {
            auto* self = static_cast<Lv2Editor*> (handle);
            // The size is recorded even when there is no window yet, since open() reads it from
            // these fields.
            if (self->window != 0)
            {
                XResizeWindow (self->display, self->window, (unsigned) w, (unsigned) h);
                XSync (self->display, False);
            }
            self->width = w;
            self->height = h;
            return 0;
        };
    }

    ~Lv2Editor() override
    {
        // The UI goes first because it was given the plug-in's instance. The library goes last
        // because the descriptors and all the code called here live in it. After a failed load()
        // the null checks skip whatever was never created.
        close();
        if (instance != nullptr)
        {
            descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        if (library != nullptr)
            dlclose (library);
    }

    std::string load (const std::string& bundle)
    {
        // Trailing slashes are reduced to exactly one, as LV2 wants a bundle path that ends in a
        // slash. "/tmp/Foo.lv2//" becomes "/tmp/Foo.lv2/", and the object opened is
        // "/tmp/Foo.lv2/libFoo.so".
        bundlePath = bundle;
        while (! bundlePath.empty() && bundlePath.back() == '/')
            bundlePath.pop_back();
        bundlePath += "/";
        const auto stem = bundlePath.substr (0, bundlePath.size() - 1);
        auto name = stem.substr (stem.find_last_of ('/') + 1);
        name = name.substr (0, name.rfind (".lv2"));

        library = dlopen ((bundlePath + "lib" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return "cannot open the bundle's shared object";
        auto dsp = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        auto uiFunction = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (library, "lv2ui_descriptor"));
        // Only index 0 is asked for, so a bundle is represented by its first plug-in and its first
        // UI.
        if (dsp == nullptr || uiFunction == nullptr || (descriptor = dsp (0)) == nullptr ||
            (uiDescriptor = uiFunction (0)) == nullptr)
            return "the bundle has no plug-in or no UI";

        maxBlock = 512;
        // The option holds the address of maxBlock rather than its value, so both are members and
        // outlive this call.
        options[0] = {
            LV2_OPTIONS_INSTANCE,          0,        map.map (this, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
            map.map (this, LV2_ATOM__Int), &maxBlock
        };
        // The zeroed entry ends the array, which is passed without a length.
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };

        const LV2_Feature mapFeature{ LV2_URID__map, &map };
        const LV2_Feature bounded{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature optionsFeature{ LV2_OPTIONS__options, options };
        const LV2_Feature* features[] = { &mapFeature, &bounded, &optionsFeature, nullptr };
        instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), features);
        if (instance == nullptr)
            return "the plug-in cannot be instantiated";
        descriptor->activate (instance);
        return {};
    }

    std::string open (Window parent, int& w, int& h) override
    {
        // Set before the UI is instantiated, because the UI may already ask for a size while it is
        // being created, and the resize callback needs the window by then.
        window = parent;
        const LV2_Feature mapFeature{ LV2_URID__map, &map };
        // The window ID itself travels in the data pointer and does not point at anything.
        const LV2_Feature parentFeature{ LV2_UI__parent, reinterpret_cast<void*> (parent) };
        const LV2_Feature instanceFeature{ LV2_INSTANCE_ACCESS_URI, instance };
        const LV2_Feature resizeFeature{ LV2_UI__resize, &resize };
        const LV2_Feature idleFeature{ LV2_UI__idleInterface, nullptr };
        const LV2_Feature* features[] = { &mapFeature,    &parentFeature, &instanceFeature,
                                          &resizeFeature, &idleFeature,   nullptr };
        LV2UI_Widget widget = nullptr;
        // The write callback does nothing, so port writes from the UI leave no trace here. Values
        // are read from the plug-in's state instead.
        ui = uiDescriptor->instantiate (
            uiDescriptor, descriptor->URI, bundlePath.c_str(),
            [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, this, &widget, features);
        if (ui == nullptr)
            return "the UI cannot be instantiated";
        idle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
        if (idle == nullptr)
            return "the UI has no idle interface";
        // Gives the UI a tenth of a second of idle calls, in case it asks for its size only once
        // it is running.
        pump (100);
        w = width;
        h = height;
        return width > 0 && height > 0 ? std::string() : "the UI never gave its size";
    }

    void close() override
    {
        // Makes a second call harmless, as happens when the destructor follows an explicit close.
        if (ui == nullptr)
            return;
        uiDescriptor->cleanup (ui);
        ui = nullptr;
        // pump() tests this pointer, so clearing it keeps idle calls away from the UI just
        // destroyed.
        idle = nullptr;
        XSync (display, False);
    }

    void pump (int milliseconds) override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        // The body runs at least once, so even pump (0) drains the window and gives the UI one
        // idle call.
        do
        {
            hostWindow.drain (display);
            if (idle != nullptr)
                idle->idle (ui);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        } while (std::chrono::steady_clock::now() < end);
    }

    std::string valueText (const std::string& title) override
    {
        // The parameter ID the state holds, by the name the test gives.
        const auto* parameter =
            std::find_if (std::begin (ParameterTable::parameters), std::end (ParameterTable::parameters),
                          [&title] (const auto& p) { return title == p.name; });
        if (parameter == std::end (ParameterTable::parameters))
            return "(no such parameter)";
        const std::string id = parameter->id;

        // The state is the framework's binary frame of the XML text.
        const auto state = decodeFrameworkBase64 (savedState());
        // The XML starts after eight leading bytes. A state no longer than that counts as empty
        // and ends as "(not in the state)".
        const auto xml = state.size() > 8 ? state.substr (8) : std::string();
        const auto at = xml.find ("id=\"" + id + "\"");
        if (at == std::string::npos)
            return "(not in the state)";
        // Goes back to the start of the element holding the ID and searches forward from there, so
        // the value attribute may stand before or after the ID.
        const auto value = xml.find ("value=\"", xml.rfind ('<', at));
        if (value == std::string::npos)
            return "(no value)";
        // The 7 skips the attribute's opening text up to and including its quote, and strtod stops
        // at the closing quote. With %g a stored "0.50" reads as "0.5", so equal numbers give
        // equal text.
        const double number = std::strtod (xml.c_str() + value + 7, nullptr);
        char text[32];
        std::snprintf (text, sizeof (text), "%g", number);
        return text;
    }

    bool impose (int w, int h) override
    {
        const auto* hostResize = static_cast<const LV2UI_Resize*> (uiDescriptor->extension_data (LV2_UI__resize));
        if (ui == nullptr || hostResize == nullptr || hostResize->ui_resize == nullptr)
            return false;
        XResizeWindow (display, window, (unsigned) w, (unsigned) h);
        XSync (display, False);
        // This resize function belongs to the UI, so it takes the UI's handle, unlike the host's
        // own callback, which takes this object. The X window already has its new size when the UI
        // hears of it.
        hostResize->ui_resize (ui, w, h);
        pump (300);
        return true;
    }

    std::string savedScale() override
    {
        const auto state = decodeFrameworkBase64 (savedState());
        const auto at = state.find ("scale_fac_id=\"");
        if (at == std::string::npos)
            return {};
        // 14 is the length of the searched text with its opening quote, so the result runs from
        // there to the next quote.
        const auto start = at + 14;
        return state.substr (start, state.find ('"', start) - start);
    }

    std::vector<std::string> edits() override { return {}; }

private:
    std::string savedState()
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        if (state == nullptr)
            return {};
        std::string saved;
        // The callback receives the address of the local string, which works because it is used
        // only while save() runs. Keys and types are ignored and each stored value replaces the
        // one before, so the last one is returned.
        state->save (
            instance,
            [] (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t)
            {
                auto& text = *static_cast<std::string*> (handle);
                // Copies up to the first zero byte or the given size, whichever comes first, so a
                // terminator counted in the size stays out of the text.
                text.assign (static_cast<const char*> (value), strnlen (static_cast<const char*> (value), size));
                return LV2_STATE_SUCCESS;
            },
            &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
        return saved;
    }

    Display* display;
    Window window = 0;
    int width = 0, height = 0;
    std::string bundlePath;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    const LV2UI_Descriptor* uiDescriptor = nullptr;
    LV2_Handle instance = nullptr;
    LV2UI_Handle ui = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2_URID_Map map{};
    LV2UI_Resize resize{};
    std::map<std::string, LV2_URID> uris;
    int32_t maxBlock = 512;
    LV2_Options_Option options[2]{};
};
} // namespace

std::unique_ptr<EmbeddedEditor> createLv2Editor (Display* display, const std::string& bundle, std::string& error)
{
    return loadEditor<Lv2Editor> (display, bundle, error);
}

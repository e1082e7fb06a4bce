#include "ScreenCapture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace ScreenCapture
{
namespace
{
struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};

struct ImageDestroyer
{
    void operator() (XImage* i) const { XDestroyImage (i); }
};

// The position of a mask's lowest set bit and its width, for turning an X
// pixel into 8-bit components whatever the visual's layout.
struct Channel
{
    explicit Channel (unsigned long mask)
    {
        if (mask == 0)
            return;
        while ((mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        maximum = mask;
    }

    juce::uint8 from (unsigned long pixel) const
    {
        return maximum == 0 ? 0 : (juce::uint8) (((pixel >> shift) & maximum) * 255 / maximum);
    }

    int shift = 0;
    unsigned long maximum = 0;
};

// Other programs' windows may go away between being listed and being read
// (Wine makes and drops helper windows as it starts); the calls then fail
// with BadWindow, which Xlib's default handler turns into an exit. Every call
// here checks its result, so errors are ignored while one of them runs.
struct IgnoreXErrors
{
    IgnoreXErrors()
        : previous (XSetErrorHandler (&ignore))
    {
    }
    ~IgnoreXErrors() { XSetErrorHandler (previous); }
    IgnoreXErrors (const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator= (const IgnoreXErrors&) = delete;

    static int ignore (Display*, XErrorEvent*) { return 0; }
    XErrorHandler previous;
};
} // namespace

juce::Image grabWindow (void* nativeWindowHandle)
{
    const IgnoreXErrors ignoreErrors;
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr)
        return {};

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindowHandle;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    // Read from the root window, so child windows (the plug-in's own view is
    // one) and anything on top appear exactly as on screen.
    const auto root = DefaultRootWindow (display.get());
    int x = 0, y = 0;
    Window child{};
    XTranslateCoordinates (display.get(), window, root, 0, 0, &x, &y, &child);

    const std::unique_ptr<XImage, ImageDestroyer> pixels (XGetImage (
        display.get(), root, x, y, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap));
    if (pixels == nullptr)
        return {};

    const Channel red (pixels->red_mask), green (pixels->green_mask), blue (pixels->blue_mask);
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

    for (int row = 0; row < attributes.height; ++row)
        for (int column = 0; column < attributes.width; ++column)
        {
            const auto p = XGetPixel (pixels.get(), column, row);
            out.setPixelColour (column, row, juce::Colour (red.from (p), green.from (p), blue.from (p)));
        }

    return image;
}

void* findWindowNamed (const juce::String& title, int timeoutMs)
{
    const IgnoreXErrors ignoreErrors;
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return nullptr;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    const auto root = DefaultRootWindow (display.get());

    for (;;)
    {
        Window rootReturn{}, parent{};
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display.get(), root, &rootReturn, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
            {
                // JUCE writes the title as UTF8_STRING, which XFetchName
                // refuses; the property's bytes are read as they are.
                XTextProperty name{};
                XWindowAttributes attributes{};
                if (XGetWMName (display.get(), children[i], &name) != 0 && name.value != nullptr)
                {
                    const auto text = juce::String::fromUTF8 ((const char*) name.value, (int) name.nitems);
                    if (text == title && XGetWindowAttributes (display.get(), children[i], &attributes) != 0 &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    XFree (name.value);
                }
            }
            if (children != nullptr)
                XFree (children);
        }

        if (found != 0)
            return (void*) (juce::pointer_sized_uint) found;
        if (juce::Time::getMillisecondCounter() >= deadline)
            return nullptr;
        juce::Thread::sleep (50);
    }
}

int windowProcessId (void* nativeWindowHandle)
{
    const IgnoreXErrors ignoreErrors;
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr)
        return 0;

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindowHandle;
    Atom type{};
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    int pid = 0;

    if (XGetWindowProperty (display.get(), window, XInternAtom (display.get(), "_NET_WM_PID", False), 0, 1, False,
                            XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = (int) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return pid;
}
} // namespace ScreenCapture

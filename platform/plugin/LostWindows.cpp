#include "LostWindows.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace qv::platform
{
namespace
{
// Xlib's per-connection hook for one error code (XESetWireToError, Xlibint.h, whose macros clash
// with JUCE's): the error goes on to the process's handler only when the hook returns true.
using ErrorHook = int (*) (::Display*, XErrorEvent*, void* wire);
using SetErrorHook = ErrorHook (*) (::Display*, int errorCode, ErrorHook);

int dropLostWindowError (::Display*, XErrorEvent*, void*) { return 0; }
} // namespace

void keepLostWindowErrorsOwn()
{
    auto* windows = juce::XWindowSystem::getInstance();
    auto* display = windows != nullptr ? windows->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    // Set again with each editor: a window system made anew has a connection without it. JUCE has
    // loaded Xlib for its display; the hook is Xlib's own.
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr)
        return;
    if (auto set = reinterpret_cast<SetErrorHook> (dlsym (x11, "XESetWireToError")))
    {
        set (display, BadWindow, dropLostWindowError);
        set (display, BadDrawable, dropLostWindowError);
        // A graphics context JUCE makes for a window that is already gone never comes to be
        // (its BadDrawable is dropped above): freeing it later names nothing.
        set (display, BadGC, dropLostWindowError);
    }
    dlclose (x11);
}
} // namespace qv::platform

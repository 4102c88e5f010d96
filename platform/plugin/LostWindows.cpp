#include "LostWindows.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <xcb/xcb.h>

#include <atomic>
#include <dlfcn.h>

namespace qv::platform
{
namespace
{
// Xlib's per-connection hook for one error code (XESetWireToError, Xlibint.h, whose macros clash
// with JUCE's): the error goes on to the process's handler only when the hook returns true.
using ErrorHook = int (*) (::Display*, XErrorEvent*, void* wire);
using SetErrorHook = ErrorHook (*) (::Display*, int errorCode, ErrorHook);
using XcbConnectionOf = xcb_connection_t* (*) (::Display*);
using XcbSetupOf = const xcb_setup_t* (*) (xcb_connection_t*);

// The ids the server lets our connection make: every window, pixmap and graphics context this
// process makes on it is numbered base | n with n inside mask, and no other client's is. Set
// before the hook, read by it: a mask of 0 (no range known yet) makes nothing ours.
std::atomic<::Display*> ownDisplay { nullptr };
std::atomic<unsigned long> ownBase { 0 }, ownMask { 0 };
std::atomic<int> ownErrors { 0 };
// Graphics contexts made for a window already gone: each never came to be, and freeing it later
// names an id of ours that means nothing more than the window's loss did.
std::atomic<int> lostContexts { 0 };
constexpr int createGcRequest = 55, freeGcRequest = 60; // X_CreateGC, X_FreeGC (Xproto.h)

bool namesOurs (::Display* display, unsigned long id)
{
    const auto mask = ownMask.load();
    return display == ownDisplay.load() && mask != 0 && (id & ~mask) == ownBase.load();
}

// Another client's window that is gone is what the hook is for, and is dropped unseen. One of
// ours may be gone with the host's window it sat in, so it is dropped too, since the host's
// handler may end the process; but it is counted and told on the standard error, for it may be a
// fault in our own use of the display (a window, drawable or graphics context used after we
// freed it), which the tests then see.
int dropLostWindowError (::Display* display, XErrorEvent* error, void*)
{
    if (error == nullptr)
        return 0;
    if (error->request_code == createGcRequest && error->error_code != BadGC)
    {
        lostContexts.fetch_add (1);
    }
    else if (error->request_code == freeGcRequest && error->error_code == BadGC && lostContexts.load() > 0)
    {
        lostContexts.fetch_sub (1);
        return 0;
    }
    if (namesOurs (display, error->resourceid))
    {
        ownErrors.fetch_add (1);
        juce::Logger::outputDebugString ("X error " + juce::String ((int) error->error_code) + " for request "
                                         + juce::String ((int) error->request_code) + " names our own 0x"
                                         + juce::String::toHexString ((juce::int64) error->resourceid));
    }
    return 0;
}

/** Reads the connection's id range from its setup (xcb's, which Xlib's display stands on: x11 is
    Xlib's handle, whose dependencies hold xcb); false leaves nothing known. */
bool noteOwnIds (::Display* display, void* x11)
{
    void* x11xcb = dlopen ("libX11-xcb.so.1", RTLD_LAZY);
    if (x11xcb == nullptr)
        return false;
    bool known = false;
    auto connectionOf = reinterpret_cast<XcbConnectionOf> (dlsym (x11xcb, "XGetXCBConnection"));
    auto setupOf = reinterpret_cast<XcbSetupOf> (dlsym (x11, "xcb_get_setup"));
    if (connectionOf != nullptr && setupOf != nullptr)
        if (auto* connection = connectionOf (display))
            if (const auto* setup = setupOf (connection))
            {
                ownMask.store (0);
                ownDisplay.store (display);
                ownBase.store (setup->resource_id_base);
                ownMask.store (setup->resource_id_mask);
                known = true;
            }
    dlclose (x11xcb);
    return known;
}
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
    noteOwnIds (display, x11);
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

int lostErrorsNamingOurs() noexcept { return ownErrors.load(); }
} // namespace qv::platform

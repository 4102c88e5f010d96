// Linked into every plug-in bundle (not into the libraries): keeps the window system closed until
// the host asks for an editor.
//
// JUCE's VST3 client on Linux starts a message thread of its own when the bundle is loaded, and
// that thread opens the X display at once (falling back to ":0" when DISPLAY is unset), so that a
// headless host's plug-in connected to whatever X server it found there, or to somebody else's.
// Nothing but an editor needs the window system. The bundle is linked with --wrap for dlopen and
// for AudioProcessor::createEditorIfNeeded (the call through which the wrapper makes an editor):
// until an editor is asked for, loading an X client library ("libX11.so.6", "libXext.so.6", ...)
// fails, so JUCE's window system comes up as "no X available", exactly as on a machine without a
// display, and connects to nothing. The first editor request opens the gate and drops that
// window system, so that the editor's components bring up a real one.
//
// Threading: the gate is an atomic flag; dlopen may be called from any thread. The first editor
// request comes from the thread that makes editors (the host's UI thread), before the editor
// exists; the window system is dropped only when it came up without X.

#include "LostWindows.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstring>

namespace
{
std::atomic<bool> editorAskedFor { false };
std::atomic<bool> refusedOnce { false };

bool isWindowSystemLibrary (const char* file) noexcept
{
    const char* slash = std::strrchr (file, '/');
    const char* name = slash != nullptr ? slash + 1 : file;
    return std::strncmp (name, "libX", 4) == 0;
}
} // namespace

extern "C"
{
void* __real_dlopen (const char* file, int flags);
juce::AudioProcessorEditor* __real__ZN4juce14AudioProcessor20createEditorIfNeededEv (juce::AudioProcessor*);

void* __wrap_dlopen (const char* file, int flags)
{
    if (file != nullptr && ! editorAskedFor.load (std::memory_order_acquire) && isWindowSystemLibrary (file))
    {
        refusedOnce.store (true, std::memory_order_release);
        return nullptr;
    }
    return __real_dlopen (file, flags);
}

juce::AudioProcessorEditor* __wrap__ZN4juce14AudioProcessor20createEditorIfNeededEv (juce::AudioProcessor* processor)
{
    if (! editorAskedFor.exchange (true, std::memory_order_acq_rel) && refusedOnce.load (std::memory_order_acquire))
    {
        if (auto* windows = juce::XWindowSystem::getInstanceWithoutCreating(); windows != nullptr && ! windows->isX11Available())
            juce::XWindowSystem::deleteInstance();
    }
    auto* editor = __real__ZN4juce14AudioProcessor20createEditorIfNeededEv (processor);
    if (editor != nullptr)
        qv::platform::keepLostWindowErrorsOwn();
    return editor;
}
}

// The meters tests run without a screen by design (pictures come from component snapshots). With
// DISPLAY unset, JUCE falls back to display ":0", which on a shared machine may be some other
// process's virtual display that can vanish mid-test and take the test down with an X I/O error.
// So, before main, an unset display becomes one that does not exist: JUCE then runs headless.

#include <cstdlib>

namespace
{
const bool headless = []
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == '\0')
        setenv ("DISPLAY", ":4093", 1);
    return true;
}();
} // namespace

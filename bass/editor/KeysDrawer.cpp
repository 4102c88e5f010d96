/*
 * Turns the shared keys drawer into the bass's by handing it one set of settings at construction.
 */
#include "bass/editor/KeysDrawer.h"

#include <cmath>

namespace qv::bass::keys
{
namespace
{
uikit::KeysDrawer::Settings settingsFor (std::function<bool()> isLegatoGlide)
{
    uikit::KeysDrawer::Settings s;
    s.strip = Drawer::strip;
    s.designHeight = Drawer::designHeight;
    s.countHeld = true;
    s.describeNote = [] (int note) {
        // Equal temperament from note 69 at 440 Hz: note 57 is twelve semitones lower and reads
        // "220.0 HZ".
        return "  " + juce::String (440.0 * std::pow (2.0, (note - 69) / 12.0), 1) + " HZ";
    };
    // An empty callback counts as no glide. Otherwise it is asked anew each time, so a changed
    // setting takes effect.
    s.glides = [legatoGlide = std::move (isLegatoGlide)] (bool legato) { return legato && legatoGlide && legatoGlide(); };
    return s;
}
} // namespace

Drawer::Drawer (KeyboardState& state, std::function<bool()> isLegatoGlide)
    : uikit::KeysDrawer (state, settingsFor (std::move (isLegatoGlide)))
{
}
} // namespace qv::bass::keys

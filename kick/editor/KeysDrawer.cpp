#include "kick/editor/KeysDrawer.h"

#include "kick/dsp/KickVoice.h"

namespace qv::kick
{
namespace
{
uikit::KeysDrawer::Settings settingsFor (ThumporaProcessor& p)
{
    uikit::KeysDrawer::Settings s;
    s.strip = KeysDrawer::strip;
    s.designHeight = 132;
    const auto* mode = p.parameters().getRawParameterValue ("mode");
    const auto* glide = p.parameters().getRawParameterValue ("glide");
    s.describeNote = [&p, mode] (int note) -> juce::String {
        if (mode != nullptr && mode->load() > 0.5f)
            return "  " + juce::String (noteHz (note), 1) + " HZ";
        if (auto* tune = p.parameters().getParameter ("tune"))
            return "   .   KICK MODE: EVERY KEY PLAYS " + tune->getCurrentValueAsText().toUpperCase();
        return {};
    };
    // A glide of 1 ms or more glides between separate notes too.
    s.glides = [glide] (bool legato) { return legato || (glide != nullptr && glide->load() >= 1.0f); };
    return s;
}
} // namespace

KeysDrawer::KeysDrawer (ThumporaProcessor& p) : uikit::KeysDrawer (p.keyboardState(), settingsFor (p)), processor (p) {}
} // namespace qv::kick

#pragma once

// The hint line's name and sentence of a control of the chord/style player's panel, read back by
// sui::hintOf from the component's properties.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::styleplayer
{
inline void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}
} // namespace qv::styleplayer

#pragma once

// The hint line's name and sentence of a control of the chord/style player's panel, read back by
// uikit::hintOf from the component's properties; and the tables the panel and its areas build their
// buttons from.

#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::styleplayer
{
inline void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}

/** A button as a table builds it: its hint and its caption's height. */
struct HintedButton
{
    uikit::Button* button;
    const char* hintName;
    const char* hint;
    float fontHeight;
};

/** The button's hint and caption height set, and the button added (hidden) to host. */
inline void addHintedButton (juce::Component& host, const HintedButton& e)
{
    setHint (*e.button, e.hintName, e.hint);
    e.button->fontHeight = e.fontHeight;
    host.addChildComponent (*e.button);
}
} // namespace qv::styleplayer

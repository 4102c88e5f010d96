#pragma once

// Moving the whole kit along the keys: up or down an octave or a semitone, or so that it starts
// on a chosen key, picked from one submenu per octave. The menu is built anew from the kit each
// time; the move itself is the processor's, which refuses a move that would push a sound off the
// keys and says why.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class TembrixFrame;

class TransposeMenu
{
public:
    static constexpr int firstKey = 100;

    explicit TransposeMenu (TembrixFrame& panel);

    juce::PopupMenu build() const;
    /** Under the "move the kit" button. */
    void show (juce::Component* anchor);
    void choose (int id);

private:
    TembrixFrame& panel;
};
} // namespace qv::sampler

#pragma once

// The bass panel's keys drawer (1120 x 132 design units), the UI kit's keys drawer set for the
// bass: 61 keys, notes 24 to 84; a title naming the newest note with its frequency and counting
// the held notes; and the glide arc when the synth glides between legato notes.
//
// Threading: message thread only (see uikit/keys/KeysDrawer.h).

#include "uikit/keys/KeysDrawer.h"

#include <functional>

namespace qv::bass::keys
{
class Drawer : public uikit::KeysDrawer
{
public:
    static constexpr int designHeight = 132;
    static constexpr uikit::KeyStrip strip { 24, 84, 34.0f, 84.0f, 50.4f };
    static constexpr int lowestNote = strip.lowestNote, highestNote = strip.highestNote;

    /** isLegatoGlide: whether a legato note change glides now (the arc shows only then). */
    Drawer (KeyboardState& keyboardState, std::function<bool()> isLegatoGlide);

    static juce::Rectangle<float> keyRect (int note) { return strip.keyRect (note); }
    static int noteAt (juce::Point<float> p) { return strip.noteAt (p); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Drawer)
};
} // namespace qv::bass::keys

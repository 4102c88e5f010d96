#pragma once

// The keys drawer under the kick panel, the UI kit's keys drawer set for the kick: 49 keys
// (notes 24 to 72); a title naming the last note (its frequency in bass mode, the kick's tuning
// in kick mode); and the glide arc for legato notes, or for every note while glide is on.
//
// Threading: message thread only (see uikit/keys/KeysDrawer.h). Parameter values are read as
// atomic raw values.

#include "kick/processor/ThumporaProcessor.h"
#include "uikit/keys/KeysDrawer.h"

namespace qv::kick
{
class KeysDrawer : public uikit::KeysDrawer
{
public:
    static constexpr uikit::KeyStrip strip { 24, 72, 34.0f, 84.0f, 50.4f };
    static constexpr int lowestNote = strip.lowestNote, highestNote = strip.highestNote;

    explicit KeysDrawer (ThumporaProcessor& processor);

    /** The key's rectangle in drawer pixels. */
    static juce::Rectangle<float> keyBounds (int note) { return strip.keyRect (note); }
    static int noteAt (juce::Point<float> p) { return strip.noteAt (p); }

    ThumporaProcessor& processor;
    const std::array<bool, 128>& lit = shown;
    const float& arcPhase = sinceGlide;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysDrawer)
};
} // namespace qv::kick

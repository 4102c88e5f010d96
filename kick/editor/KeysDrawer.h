#pragma once

// The keys drawer under the kick panel: 49 keys (notes 24 to 72) that light while their note
// sounds, from MIDI or the mouse; a title naming the last note (its frequency in bass mode, the
// kick's tuning in kick mode); a short fading arc from the previous note to the new one when the
// engine glides; and click or drag to play.
//
// Threading: message thread only. Note-ons and note-offs go through the processor's keyboard
// state (a wait-free queue into the audio thread, KeyboardState.h); the lit flags are read from
// its atomics every 33 ms. Parameter values are read as atomic raw values.

#include "kick/processor/ThumporaProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qv::kick
{
class KeysDrawer : public juce::Component, public juce::Timer
{
public:
    static constexpr int lowestNote = 24, highestNote = 72, whiteKeys = 29;
    static constexpr float velocity = 0.85f;

    explicit KeysDrawer (ThumporaProcessor& processor);
    ~KeysDrawer() override;

    static bool isBlack (int note) noexcept;
    /** The key's rectangle in drawer pixels. */
    static juce::Rectangle<float> keyBounds (int note);
    /** Black keys first, then white; left and top edges inside, right and bottom outside; -1 for none. */
    static int noteAt (juce::Point<float> p);

    /** "KEYS", then the last note and, by mode, its frequency or the kick's tuning. */
    juce::String title() const;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    ThumporaProcessor& processor;
    std::array<bool, 128> lit {};
    int lastNote = -1, previousNote = -1;
    float arcPhase = 10.0f; // seconds since the glide arc started; 1 or more: no arc
    int mouseNote = -1;

private:
    std::atomic<float>* glide = nullptr;
    std::atomic<float>* mode = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysDrawer)
};
} // namespace qv::kick

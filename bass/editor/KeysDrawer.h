#pragma once

// The strip of on-screen keys under the bass panel (1120 x 132 design units): 61 keys, notes 24
// to 84, lit while their note sounds, from the host's MIDI or the mouse; a title naming the
// newest note and its frequency and counting the held notes; click or drag to play on channel 1
// at velocity 0.85; and a fading arc from the previous note to the new one when the synth glides
// between legato notes.
//
// Threading: message thread only. Note-ons and note-offs go through the processor's keyboard
// state (a wait-free queue into the audio thread, framework/keys/KeyboardState.h); the held flags
// are read from its atomics every 33 ms.

#include "framework/keys/KeyboardState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::bass::keys
{
class Drawer : public juce::Component, public juce::Timer
{
public:
    static constexpr int designWidth = 1120, designHeight = 132;
    static constexpr int lowestNote = 24, highestNote = 84;
    static constexpr float velocity = 0.85f;

    Drawer (KeyboardState& keyboardState, std::function<bool()> isLegatoGlide);
    ~Drawer() override;

    static bool isBlack (int note) noexcept;
    /** The key's rectangle in design units. */
    static juce::Rectangle<float> keyRect (int note);
    /** Black keys first, then white; left and top edges inside, right and bottom outside; -1 for none. */
    static int noteAt (juce::Point<float> p);
    /** The note's name with its octave, middle C (60) as "C3". */
    static juce::String noteName (int note);

    /** "KEYS", then the newest note with its frequency and, with more than one held, their count. */
    juce::String title() const;
    int heldCount() const;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    KeyboardState& keyboard;
    std::function<bool()> isLegatoGlide;
    std::array<bool, 128> shown {};
    int lastNote = -1, previousNote = -1, mouseNote = -1;
    float sinceGlide = 10.0f; // seconds since the glide arc started; 1 or more: no arc

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Drawer)
};
} // namespace qv::bass::keys

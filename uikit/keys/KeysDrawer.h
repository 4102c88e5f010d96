#pragma once

// uikit::KeysDrawer, the strip of on-screen keys a product shows below its panel: the keys light
// while their note sounds (from the host's MIDI, the mouse or whatever the product says sounds);
// a click or drag plays on channel 1; a title names the newest note; a fading arc runs from the
// previous note to the new one when the product says the engine glides. What differs between
// products is in Settings: the strip, the drawer's height, the title's words, when the arc shows,
// and hooks for what a product draws and does in its drawer beyond the keys (a product with its
// own controls in the drawer derives from this class and adds them as children).
//
// Threading: message thread only. Note-ons and note-offs go through the processor's keyboard
// state (a wait-free queue into the audio thread, framework/keys/KeyboardState.h); the lit flags
// are read every 33 ms, from its atomics unless Settings::isSounding says otherwise. A tick
// allocates nothing unless a hook does.

#include "framework/keys/KeyboardState.h"
#include "uikit/keys/KeyStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::uikit
{
class KeysDrawer : public juce::Component, public juce::Timer
{
public:
    struct Settings
    {
        KeyStrip strip;
        int designHeight = 132;
        float velocity = 0.85f;

        /** The row above the keys: the title on the left, "CLICK OR DRAG TO PLAY" on the right. */
        bool titleRow = true;
        /** The title goes on with the held notes' count when more than one is held. */
        bool countHeld = false;
        /** What the title says after the newest note's name (its frequency, say); empty if null. */
        std::function<juce::String (int note)> describeNote;
        /** Whether a change of note (legato: another note still held, or the previous change less
            than 0.6 s ago) draws the glide arc; null: never. */
        std::function<bool (bool legato)> glides;

        /** Whether the note sounds; null: its key is down in the keyboard state. */
        std::function<bool (int note)> isSounding;
        /** After the lit flags were read, with whether any changed. */
        std::function<void (bool keysChanged)> onTick;
        /** Drawn after the title row, before the keys. */
        std::function<void (juce::Graphics&)> paintAbove;
        /** Drawn over a key's body, before its octave name. */
        std::function<void (juce::Graphics&, int note, juce::Rectangle<float> body, bool lit)> paintKeyMarks;
        /** A click that started on no key was let go. */
        std::function<void (const juce::MouseEvent&)> onClickOffKeys;
    };

    KeysDrawer (KeyboardState& keyboardState, Settings settings);
    ~KeysDrawer() override;

    const Settings& getSettings() const noexcept { return settings; }

    static bool isBlack (int note) noexcept { return KeyStrip::isBlack (note); }
    /** The note's name with its octave, middle C (60) as "C3". */
    static juce::String noteName (int note);

    /** "KEYS", then the newest note with what the product says about it and, if it counts them,
        the held notes' count. */
    juce::String title() const;
    int heldCount() const;

    void timerCallback() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    KeyboardState& keyboard;
    std::array<bool, 128> shown {};
    int lastNote = -1, previousNote = -1, mouseNote = -1;
    float sinceGlide = 10.0f; // seconds since the glide arc started; 1 or more: no arc

private:
    void paintKeys (juce::Graphics&, juce::Colour accent);
    void paintArc (juce::Graphics&, juce::Colour accent);

    const Settings settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeysDrawer)
};
} // namespace qv::uikit

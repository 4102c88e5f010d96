#pragma once

// PupScreen, the meters window's small four-tone display: the status card of the loudness
// advice (dot, headline, big reading, unit, title, two lines) above the UI kit's pup, which reacts
// to the card, barks at clipping, speaks the advice in a bubble and asks for food and water as
// break reminders. Message thread only: updates come from the panel's timer, clicks from the
// component system, the menu's answer from the message loop.

#include "meters/editor/Advice.h"
#include "uikit/mascot/Pup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::meters
{
class PupScreen : public juce::Component
{
public:
    PupScreen();
    ~PupScreen() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Takes the card, advances the pup by dt seconds and repaints when what the screen shows
        changed: the card's texts, the bubble, the pup's pose and, while the pup is awake or the
        sound plays, its motion. A pup asleep in silence keeps its picture (its breathing, the
        letters and the stars move again with the next change), so a window left open at rest
        draws nothing. */
    void update (const meters::Card& card, float dt);

    /** How many times update() repainted the screen. */
    int repaints = 0;

    /** Gives the pup an item (1 food, 2 water), asked for or not. */
    void give (int item);
    /** Pets the pup (wag, hearts, and a roll-over when it is free). */
    void pet();

    /** Whether a point (in the screen) is at the bowl while a need is pending, or on the pup. */
    bool atBowl (juce::Point<float> p) const;
    bool onPup (juce::Point<float> p) const;

    mascot::Pup pup;
    meters::Card card;
    /** A click on the screen away from the pup (the panel leaves focus mode). */
    std::function<void (const juce::MouseEvent&)> onClick;

    /** The display tones, darkest first; the status dot colours of levels 1 to 3. */
    static const std::array<juce::Colour, 4> tones;
    static juce::Colour levelColour (int level);

    /** Where the last paint put the speech bubble (empty when none), its text size, and the
        height of the scene under the text block. */
    juce::Rectangle<float> bubbleArea;
    float bubbleTextSize = 0.0f;
    float sceneHeight = 0.0f;

private:
    /** What a paint would show, as far as update() can tell without painting. */
    struct Shown
    {
        std::array<juce::String, 7> texts;
        std::array<int, 22> numbers {};
        bool operator== (const Shown& o) const { return texts == o.texts && numbers == o.numbers; }
    };
    void fillShown (Shown&) const;

    Shown shown, next;
    bool hasShown = false;

    void paintScene (juce::Graphics&, juce::Rectangle<int> area);
    void paintBubble (juce::Graphics&, float top, float height, float headX, float g);

    juce::Image sceneImage, groundImage;
    float headX = 0.0f;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PupScreen)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PupScreen)
};
} // namespace qv::meters

#pragma once

// mascot::View, the strip in every product's panel where the pup lives, and mascot::FaceButton,
// the small round button with the pup's happy face that panels use as a toggle for it.
//
// Threading: message thread only. The owning panel's timer calls Pup::update (or View::tick) and
// repaints; the view has no timer of its own.

#include "uikit/Clickable.h"
#include "uikit/mascot/Pup.h"

namespace qv::mascot
{
/** What a product reports each tick to View::tick. */
struct Pulse
{
    float level = 0.0f;   // the music level
    bool beat = false;
    float effort = 0.0f;  // 0..1, how hard the product works on the sound
    float duckDb = 0.0f;  // the ducker's current depth
    juce::String status;  // becomes the caption
};

class View : public juce::Component
{
public:
    enum Product { ducker = 0, kick = 1, bass = 2, compressor = 3, clipper = 4, chordPlayer = 5, sampler = 6 };

    View();
    ~View() override;

    /** A left-button release pets the pup; a right-button release does nothing. */
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Feeds the pup from a product's pulse, advances it by dt and repaints. */
    void tick (const Pulse& pulse, float dt);

    /** The caption as painted: `caption`, or the ducker's depth line, or nothing. */
    juce::String shownCaption() const;

    int product = sampler;
    Pup pup;
    juce::String caption;
    float duckDb = 0.0f;
    float quietTime = 10.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};

class FaceButton : public uikit::Clickable
{
public:
    FaceButton();
    ~FaceButton() override;

    void paint (juce::Graphics&) override;

    bool on = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaceButton)
};
} // namespace qv::mascot

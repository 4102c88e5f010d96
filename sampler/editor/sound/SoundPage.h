#pragma once

// The page of the picked sound: SOUND's four tabs (tune and level, edges, loop and freeze, time),
// KEYS / RANGE and CHOP, and SHAPE / EQ & PUNCH with the sound's own EQ, squeeze and punch; the
// bars menu of the wave view's tempo readout and the chop question after a long sound was placed
// are the page's too. Its knobs, switches and chop controls are made once; each page change hides
// them all and shows the page's own at the panel's design coordinates (before the panel's
// downward shift). "hear" and the kept sources are the page's too, but stand in the frame's row
// over the wave on every page (the frame places them, TembrixPanel::layoutButtonRow).
//
// Threading: message thread only. The tick shows the picked sound's values on the knobs of the
// shown page (the own settings follow the kit while the sound has none of its own) and, on SHAPE /
// PUNCH, takes the picked sound's gain reduction (an exchange with 0) into the meter, repainting
// only the meter when it moved; once settled it allocates nothing.

#include "sampler/editor/Room.h"
#include "sampler/editor/sound/ChopControls.h"
#include "sampler/editor/sound/ChopQuestion.h"
#include "sampler/editor/sound/LoopControls.h"
#include "sampler/editor/sound/SoundKnobSet.h"
#include "sampler/editor/sound/SoundSwitches.h"

namespace qv::sampler
{
class TembrixFrame;

class SoundPage : public Room
{
public:
    explicit SoundPage (TembrixFrame& panel);
    ~SoundPage() override;

    void refresh (const PanelTick&) override;
    void pageShown (const Page&) override;
    void kitChanged() override;
    /** The switches' colours are the palette's: a change of look paints them again. */
    void lookAndFeelChanged() override;
    /** The page's captions, dividers and, on SHAPE / PUNCH, the squeeze's gain-reduction meter. */
    void paint (juce::Graphics&) override;

    /** Hides every control and shows the current page's. */
    void layout();

    TembrixFrame& panel;
    SoundKnobSet knobs;
    SoundSwitches switches;
    ChopControls chop;
    LoopControls loops;
    ChopQuestion question;

    /** Space hears as "hear" does, wherever the focus is, while the preset overlay is closed
        (the overlay's own keys have it then). */
    struct HearKey : juce::KeyListener
    {
        explicit HearKey (SoundPage& p) : page (p) {}
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;
        SoundPage& page;
    };
    HearKey hearKey { *this };

    /** What the PUNCH meter shows: the picked sound's gain reduction in dB, falling by 15 % a
        tick from its last peak. */
    float punchReduction = 0.0f;
    /** Where the meter's readout and bar stand, in panel design coordinates (before the shift). */
    static inline const juce::Rectangle<int> punchMeterArea { 784, 680, 92, 44 };

private:
    void place (juce::Component& c, juce::Rectangle<int> panelBounds);
    void placeKnob (const juce::String& key, int cx, int cy, int radius);
    /** A row of knobs from x0, dx apart, at one height. */
    void placeRow (std::initializer_list<const char*> keys, int x0, int dx, int cy, int radius);
    /** The sound's usual row: from 456, 84 apart, at 650. */
    void placeZoneKnobRow (std::initializer_list<const char*> keys);
    /** A pill as wide as its text needs, its text starting at anchor. */
    void placePill (uikit::Button& b, float anchor, int y, int height, float fontHeight);
    /** What decides which controls the shown page stands (-1: nothing but the page). */
    int layoutKey() const;
    void afterEdit();
    WaveView* waveView() const;
    bool onChopPage() const;
    bool onPunchPage() const;
    /** Takes the picked sound's reduction since the last tick into the meter. */
    void tickPunchMeter();
    void paintPunch (juce::Graphics&);
    void paintColumnLines (juce::Graphics&);
    void paintRangeCaptions (juce::Graphics&);

    int laidOutKey = -2; // the layoutKey the page's controls stand for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SoundPage)
};
} // namespace qv::sampler

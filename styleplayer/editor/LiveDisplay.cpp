// The display band's live view and pup.

#include "styleplayer/editor/LiveDisplay.h"

#include "styleplayer/editor/PanelHints.h"

namespace qv::styleplayer
{
// scope is declared before the two references and so is built first, which is why it uses the
// parameters. The sample rate is passed as a function, to be read when needed, and the lambda
// holds the processor by reference, so the processor must outlive this object.
LiveDisplay::LiveDisplay (PanelFrame& f, OvlanderProcessor& p)
    : scope (nullptr, p.ring(), [&p] { return p.getSampleRate(); }), frame (f), processor (p)
{
}

// The view is added hidden and the button visible; layout() decides from then on what shows.
void LiveDisplay::addLiveView (juce::Component& host)
{
    host.addChildComponent (scope);
    setHint (seeItButton, "see it", "show what the control you're on does to the sound, live");
    host.addAndMakeVisible (seeItButton);
}

void LiveDisplay::addPup (juce::Component& host)
{
    mascot.product = mascot::View::chordPlayer;
    host.addChildComponent (mascot);
    setHint (pupButton, "the pup", "turn the display into the pup: it hops along to what you play");
    host.addAndMakeVisible (pupButton);
    // Switches the ring's recording with the live view, drops old traces on opening, and clears
    // both "was shown" flags so the next tick draws even in silence. The relayout then updates
    // visibility.
    display.onChange = [this] (bool opened) {
        processor.ring().enabled.exchange (display.live());
        if (opened)
            scope.clearTraces();
        scopeWasShown = pupWasShown = false;
        frame.relayout();
    };
    scope.mode = live::View::Waterfall;
    scope.title = "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE";
    scope.hitMs = 1500.0f;
    scope.levelSeconds = 3.0f;
    scope.spectrumLowHz = 20.0;
    scope.spectrumHighHz = 20000.0;
    scope.flowLowHz = 25.0;
    scope.flowHighHz = 16000.0;
    seeItButton.onClick = [this] { display.setLive (! display.live()); };
    pupButton.onClick = [this] { display.setPup (! display.pup()); };
}

// An open library hides views and buttons without touching the display's state, so the chosen view
// returns when it closes. Both views share one rectangle.
void LiveDisplay::layout (bool open)
{
    scope.setVisible (! open && display.live());
    mascot.setVisible (! open && display.pup());
    seeItButton.setVisible (! open);
    pupButton.setVisible (! open);
    scope.setBounds (272, 136, 576, 170);
    mascot.setBounds (272, 136, 576, 170);
    seeItButton.setBounds (800, 45, 98, 30);
    pupButton.setBounds (904, 43, 34, 34);
}

void LiveDisplay::tick (float level, bool heardLately, bool open)
{
    // 12. The live view.
    if (display.live() && ! open)
    {
        int mode = live::View::Waterfall;
        const char* title = "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE";
        // The first visible knob under the pointer, or being dragged, picks the view: "bite" gives
        // the spectrum, an id not listed gives the levels. With none, the waterfall stays.
        for (const auto& [id, k] : frame.allKnobs())
            if (k->isVisible() && k->isMouseOverOrDragging (true))
            {
                static const juce::StringArray spectral { "bright", "bite", "colour", "width", "chorus", "frontlvl" };
                if (spectral.contains (id))
                {
                    mode = live::View::Spectrum;
                    title = "THE SOUND'S FREQUENCIES, LIVE";
                }
                else
                {
                    mode = live::View::Levels;
                    title = "THE LEVEL, NOTE BY NOTE";
                }
                break;
            }
        // In silence nothing is pulled or repainted unless the mode or title changed or the view
        // has just opened.
        if (heardLately || mode != shownScopeMode || shownScopeTitle != title || ! scopeWasShown)
        {
            if (mode != shownScopeMode || shownScopeTitle != title)
            {
                shownScopeMode = mode;
                shownScopeTitle = title;
                scope.mode = mode;
                scope.title = title;
            }
            scope.pull();
            scope.repaint();
        }
    }
    scopeWasShown = display.live() && ! open;

    // 13. The pup.
    if (display.pup() && ! open && (heardLately || ! pupWasShown))
    {
        // A fixed step, so the pup keeps real time only if tick() runs 30 times a second.
        pupSinceHit += 1.0f / 30.0f;
        const int n = processor.soundingNotes().load();
        // A hit needs a jump in level or more notes than last tick, and over 0.2 s since the last
        // hit. With the follower at 0.1 the level must pass 0.16. Count and follower are updated
        // after this test, which has to see their previous values.
        const bool hit = level > 0.02f && (level > pupFollower * 1.4f + 0.02f || n > pupNoteCount) && pupSinceHit > 0.2f;
        pupNoteCount = n;
        if (hit)
            pupSinceHit = 0.0f;
        // Rises at once and falls by a tenth per tick: 0.5, 0.45, 0.405.
        pupFollower = std::max (pupFollower * 0.9f, level);
        mascot::Pulse pulse;
        pulse.level = juce::jlimit (0.0f, 1.0f, level * 1.4f);
        pulse.beat = hit;
        pulse.effort = hit ? juce::jlimit (0.0f, 1.0f, level * 1.3f) : 0.0f;
        // -1 stands for silence. shownPupCount starts at -2, so the first pass always builds the
        // text, and later ones only when the count changes.
        const int count = level > 0.003f ? n : -1;
        if (count != shownPupCount)
        {
            shownPupCount = count;
            pupStatus = count < 0 ? juce::String ("PRESS PLAY OR PLAY SOME KEYS")
                               : juce::String (count) + (count == 1 ? " NOTE" : " NOTES");
        }
        pulse.status = pupStatus;
        mascot.tick (pulse, 1.0f / 30.0f);
    }
    pupWasShown = display.pup() && ! open;
}
} // namespace qv::styleplayer

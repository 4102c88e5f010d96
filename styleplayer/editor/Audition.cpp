// The audition button: what it sounds, and what it stops.

#include "styleplayer/editor/Audition.h"

#include "styleplayer/editor/PanelHints.h"

namespace qv::styleplayer
{
Audition::Audition (PanelFrame& f, OvlanderProcessor& p) : frame (f), processor (p) {}

void Audition::addButton (juce::Component& host)
{
    setHint (playButton, "play", "hold to hear a chord. A progression: click to loop, click to stop");
    host.addAndMakeVisible (playButton);
    playButton.shouldLatch = [this] { return intParam ("chordmode") == 4 || frame.shownPage() == "PROGRESSIONS"; };
    playButton.onStart = [this] { setAuditioning (true); };
    playButton.onStop = [this] { setAuditioning (false); };
}

void Audition::stopSounding()
{
    for (const int n : notes)
        processor.keyboardState().noteOff (1, n, 0.0f);
    notes.clear();
}

void Audition::setAuditioning (bool on)
{
    auto& player = processor.chordPlayer();
    if (auditioning)
    {
        player.uiPlay.store (false);
        auditioning = false;
    }
    stopSounding();
    if (! on)
        return;
    // A progression (chords on the keys, or the progressions page) is previewed; otherwise keys
    // that show what the chord mode does sound while the button is held, through the chord mode.
    const int mode = intParam ("chordmode");
    if (mode == 4 || frame.shownPage() == "PROGRESSIONS")
    {
        player.uiPlay.store (true);
        auditioning = true;
        return;
    }
    if (mode == 1)
        notes = { 53 };
    else if (mode == 2)
        notes = { 48 + intParam ("chordkey") };
    else
        notes = { 41, 48, 52, 55, 57, 60 };
    for (const int n : notes)
        processor.keyboardState().noteOn (1, n, 0.8f);
}
} // namespace qv::styleplayer

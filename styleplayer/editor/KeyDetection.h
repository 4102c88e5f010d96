#pragma once

// The key the tune is in, as the chord/style player's panel finds it from what is played: the
// line at the top of the key box ("YOU'RE IN A MINOR: CLICK TO SET KEY", or the key the chords
// are numbered in), the menu of likely keys when it is unsure, and setting the chords' key and
// scale from a pick (the transpose taken out, so the key heard is the key found).
//
// The frame polls it from its timer (update), paints the line through paintKeyLine and routes a
// click on the line here (showMenu).
//
// Threading: message thread only. It polls the chord player's catchers and reads their key
// listener there, as the processor's contract allows.

#include "chords/KeyFinding.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <vector>

namespace qv::styleplayer
{
class KeyDetection
{
public:
    KeyDetection (PanelFrame& frame, OvlanderProcessor& processor);

    /** Where the key line sits in the frame. */
    static juce::Rectangle<int> lineArea() { return { 27, 434, 208, 24 }; }

    void update();
    void paintKeyLine (juce::Graphics&, const uikit::Palette&) const;
    /** Sure of the key: sets it at once; unsure: the menu of the likely keys. */
    void showMenu();
    void applyMenuResult (int result);
    void setKeyAndScale (int keyNote, int scale);

    int detectedKey = -1, detectedScale = 0;
    /** The ranked keys while it is unsure (empty when the chords caught are enough). */
    std::vector<chords::KeyGuess> keyGuesses;

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }

    PanelFrame& frame;
    OvlanderProcessor& processor;
    int seenKeyListenerVersion = -1, seenKeyListenerChanges = -1;

    JUCE_DECLARE_NON_COPYABLE (KeyDetection)
};
} // namespace qv::styleplayer

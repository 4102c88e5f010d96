#pragma once

// The key box of the chord/style player's panel: under the key line (KeyDetection's), the name
// of the chord that sounds, spelled for the key, with its degree in the key's scale; what was
// played on the keys when TRANSPOSE moves it; and the line that says what the chord mode does.
//
// The frame calls tick() from its timer and paint() from its own paint.
//
// Threading: message thread only. It reads the chord player's sounding notes (atomics the audio
// thread publishes); the texts are rebuilt only when the notes or the settings they follow
// changed, so a settled tick allocates nothing.

#include "styleplayer/editor/KeyDetection.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <vector>

namespace qv::styleplayer
{
class ChordReadout
{
public:
    ChordReadout (PanelFrame& frame, OvlanderProcessor& processor, KeyDetection& keys);

    void tick();
    void paint (juce::Graphics&, const uikit::Palette&) const;

    /** The chord's name as last shown (empty until a chord sounded). */
    const juce::String& chordText() const noexcept { return chord; }

private:
    int intParam (const char* id) const { return (int) frame.paramValue (id); }
    int shift() const;
    juce::String chordModeStatus() const;
    juce::String chordDegree (const juce::String& chordName) const;
    juce::String spellChordForKey (const juce::String& chordName) const;
    void repaintBox();

    PanelFrame& frame;
    OvlanderProcessor& processor;
    KeyDetection& keys;
    juce::String chord, modeLine, played;
    std::vector<int> heldNotes, shownNotes; // reused by the tick
    int shownModeStamp = -1;
    juce::String shownProgName;

    JUCE_DECLARE_NON_COPYABLE (ChordReadout)
};
} // namespace qv::styleplayer

#pragma once

// The chords page's drag-outs: ChordChip, a pill that sounds a chord while held and drags out as
// a MIDI file; MidiDragButton, a word button that is pulled to drag a MIDI file onto a host's
// track (and clicked when it has a click); and the files those drags carry, written with a
// contained, legal name through a temporary file into a folder of the user's own.
//
// Threading: message thread only.

#include "chords/ui/DragChip.h"
#include "uikit/Button.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace qv::sampler::chordspage
{
class ChordChip : public chords::ui::DragChip
{
public:
    juce::String label;
    /** Drawn in the accent: the chord is sounding or the chip is picked. */
    bool lit = false;
    void paint (juce::Graphics&) override;
};

class MidiDragButton : public uikit::Button
{
public:
    using uikit::Button::Button;
    /** Writes the file and returns its full path; empty: no drag. */
    std::function<juce::String()> dragFile;
    std::function<bool (const juce::String&)> startExternalDrag;
    bool dragging = false;
    juce::String lastDragged;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** The MIDI written as name (a contained, legal file name) in folder, through a temporary file:
    its full path, or empty when it could not be written. */
juce::String midiDragFile (const juce::MidiFile& midi, const juce::String& name, const juce::File& folder);

/** The folder the page's drags are written to: "Tembrix MIDI" in the maker's folder of the
    user's application data (private to the user, unlike the shared temporary folder). */
juce::File defaultDragFolder();
} // namespace qv::sampler::chordspage

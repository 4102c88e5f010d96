#pragma once

// The chords page's small controls: QuietChoice, a compact choice bound to one parameter (a menu
// of its values, or arrows either side); ChordChip, a pill that sounds a chord while held and
// drags out as a MIDI file; MidiDragButton, a word button that is pulled to drag a MIDI file onto
// a host's track (and clicked when it has a click); ChordSettings, the panel that holds the chord
// controls and lays them out through the page; and midiDragFile, which writes the files those
// drags carry. Each draws in the palette of the nearest sui::Look.
//
// Threading: message thread only.

#include "chords/ui/DragChip.h"
#include "uikit/Button.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace qv::sampler::chordspage
{
class QuietChoice : public juce::Component
{
public:
    QuietChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name,
                 const juce::String& hint, bool menu);
    ~QuietChoice() override;

    /** The parameter's value as a whole index of its range. */
    int index() const;
    /** Clamped to the range, set as one complete gesture; then onChange and a repaint. */
    void setIndex (int i);
    int lastIndex() const;

    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onChange;
    const bool menu;
    juce::RangedAudioParameter* const parameter;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietChoice)
};

class ChordChip : public chords::ui::DragChip
{
public:
    juce::String label;
    /** Drawn in the accent: the chord is sounding or the chip is picked. */
    bool lit = false;
    void paint (juce::Graphics&) override;
};

class MidiDragButton : public sui::Button
{
public:
    using sui::Button::Button;
    /** Writes the file and returns its full path; empty: no drag. */
    std::function<juce::String()> dragFile;
    std::function<bool (const juce::String&)> startExternalDrag;
    bool dragging = false;
    juce::String lastDragged;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

class ChordSettings : public juce::Component
{
public:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> box;
    };
    std::vector<Caption> captions;
    std::function<void()> onLayout;

    void resized() override;
    void paint (juce::Graphics&) override;
};

/** The MIDI written as name (a contained, legal file name) in folder, through a temporary file:
    its full path, or empty when it could not be written. */
juce::String midiDragFile (const juce::MidiFile& midi, const juce::String& name, const juce::File& folder);

/** The folder the page's drags are written to: "Tembrix MIDI" in the maker's folder of the
    user's application data (private to the user, unlike the shared temporary folder). */
juce::File defaultDragFolder();
} // namespace qv::sampler::chordspage

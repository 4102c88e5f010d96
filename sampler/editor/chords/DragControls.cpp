/*
 * Draws the chord pill and lets a button be either clicked or pulled out as a MIDI file. A press
 * clears the dragging flag, a pull far enough sets it and asks dragFile for a path, and the
 * release clicks only while the flag is still clear. The free functions write such a file and name
 * its default folder.
 */
#include "sampler/editor/chords/DragControls.h"

#include "chords/ui/DragFiles.h"
#include "framework/settings/Settings.h"
#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler::chordspage
{
void ChordChip::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    // The limit at zero keeps a chip under 3 pixels from getting a negative size.
    const juce::Rectangle<float> r { 1.5f, 1.5f, std::max ((float) getWidth() - 3.0f, 0.0f),
                                     std::max ((float) getHeight() - 3.0f, 0.0f) };
    g.setColour (lit ? palette.accent : palette.field);
    g.fillRoundedRectangle (r, r.getHeight() / 2.0f);
    uikit::drawText (g, label, r, uikit::sansFont (16.0f, 0.0f), lit ? kitui::inkOnAccent (palette) : palette.text,
                   juce::Justification::centred);
}

//==============================================================================
void MidiDragButton::mouseDown (const juce::MouseEvent&)
{
    dragging = false;
}

void MidiDragButton::mouseUp (const juce::MouseEvent& e)
{
    if (! dragging && enabled && onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void MidiDragButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || ! enabled || ! dragFile || juce::roundToInt (e.getDistanceFromDragStart()) <= 5)
        return;
    // Set before the file is written, so further moves in this press write no second file and the
    // release is no click, even if no drag came about.
    dragging = true;
    const auto path = dragFile();
    if (chords::ui::dragOutFile (path, this, startExternalDrag))
        lastDragged = path;
}

juce::String midiDragFile (const juce::MidiFile& midi, const juce::String& name, const juce::File& folder)
{
    return chords::ui::writeDragMidi (midi, folder, name, "Tembrix MIDI");
}

juce::File defaultDragFolder()
{
    const auto maker = settings::makerFolder();
    // An empty maker folder stays empty instead of becoming a path built on nothing.
    return maker == juce::File() ? juce::File() : maker.getChildFile ("Tembrix MIDI");
}
} // namespace qv::sampler::chordspage

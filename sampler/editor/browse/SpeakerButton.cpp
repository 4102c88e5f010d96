/*
 * Shows and flips the automatic-hearing setting without keeping a copy of it. The mouse handler
 * changes the shared value, stores it, repaints and only then calls the owner, while painting
 * reads the value afresh.
 */
#include "sampler/editor/browse/SpeakerButton.h"

#include "sampler/editor/Palettes.h"
#include "sampler/kits/SettingsFile.h"

namespace qv::sampler
{
SpeakerButton::SpeakerButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    getProperties().set ("hintName", "play as you pick");
    getProperties().set ("hint", "on: plays as you pick. Off: press space to hear");
}

SpeakerButton::~SpeakerButton() = default;

void SpeakerButton::mouseUp (const juce::MouseEvent& e)
{
    // Releasing outside the button abandons the click, so a press can be taken back by dragging
    // away.
    if (! getLocalBounds().contains (e.getPosition()))
        return;
    // This must stay a reference: a copy would flip a local value, and the rest of the sampler
    // would keep the old one.
    auto& on = kits::autoHear();
    on = ! on;
    kits::setSetting ("autoHear", on ? "1" : "0");
    repaint();
    if (onClick)
        onClick();
}

void SpeakerButton::paint (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const bool on = kits::autoHear();
    g.setColour (hovered ? p.text : (on ? p.accent : p.dim));
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    // Shrinks the drawing about the button's centre, so the offsets below are in units of 0.8
    // pixel.
    g.addTransform (juce::AffineTransform::scale (0.8f, 0.8f, cx, cy));
    const juce::PathStrokeType stroke (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path speaker;
    speaker.startNewSubPath (cx - 9.0f, cy - 2.5f);
    speaker.lineTo (cx - 6.0f, cy - 2.5f);
    speaker.lineTo (cx - 1.5f, cy - 6.5f);
    speaker.lineTo (cx - 1.5f, cy + 6.5f);
    speaker.lineTo (cx - 6.0f, cy + 2.5f);
    speaker.lineTo (cx - 9.0f, cy + 2.5f);
    speaker.closeSubPath();
    g.strokePath (speaker, stroke);
    juce::Path marks;
    if (on)
    {
        // Angles run clockwise from the top, so 0.6 to 2.55 radians opens to the right, around
        // 1.57. The final true starts a new sub-path, which keeps the two waves unjoined.
        for (const float r : { 4.0f, 7.5f })
            marks.addCentredArc (cx - 1.0f, cy, r, r, 0.0f, 0.6f, 2.55f, true);
    }
    else
    {
        marks.startNewSubPath (cx + 1.5f, cy - 3.0f);
        marks.lineTo (cx + 7.5f, cy + 3.0f);
        marks.startNewSubPath (cx + 7.5f, cy - 3.0f);
        marks.lineTo (cx + 1.5f, cy + 3.0f);
    }
    g.strokePath (marks, stroke);
}
} // namespace qv::sampler

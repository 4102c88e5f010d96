/*
 * Draws the icon and sets its cursor and hint; the click and the hovered flag come from
 * uikit::Clickable.
 */
#include "sampler/editor/browse/CollapseIcon.h"

#include "sampler/editor/Palettes.h"

namespace qv::sampler
{
CollapseIcon::CollapseIcon()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    getProperties().set ("hintName", "collapse all");
    getProperties().set ("hint", "shut every folder and kit");
}

CollapseIcon::~CollapseIcon() = default;

void CollapseIcon::paint (juce::Graphics& g)
{
    const auto& p = kitui::paletteOf (this);
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    juce::Path path;
    // s mirrors the chevron about the centre: in an icon 22 high the tips lie at y 8 and 14, the
    // open ends at 4 and 18.
    for (const float s : { -1.0f, 1.0f })
    {
        path.startNewSubPath (cx - 4.0f, cy + 7.0f * s);
        path.lineTo (cx, cy + 3.0f * s);
        path.lineTo (cx + 4.0f, cy + 7.0f * s);
    }
    g.setColour (hovered ? p.text : p.dim);
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace qv::sampler

/*
 * Passes each resize on to the layout callback and draws the captions it has been given in the
 * palette's dim colour.
 */
#include "sampler/editor/chords/ChordSettings.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler::chordspage
{
void ChordSettings::resized()
{
    if (onLayout)
        onLayout();
}

void ChordSettings::paint (juce::Graphics& g)
{
    // When no palette is found for the panel, it draws no captions at all.
    if (uikit::findPalette (*this) == nullptr)
        return;
    const auto& palette = kitui::paletteOf (this);
    for (const auto& c : captions)
        uikit::drawText (g, c.text, c.box.toFloat(), uikit::monoFont (8.0f, 0.14f), palette.dim,
                       juce::Justification::centredLeft);
}
} // namespace qv::sampler::chordspage

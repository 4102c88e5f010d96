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
    if (sui::findPalette (*this) == nullptr)
        return;
    const auto& palette = kitui::paletteOf (this);
    for (const auto& c : captions)
        sui::drawText (g, c.text, c.box.toFloat(), sui::monoFont (8.0f, 0.14f), palette.dim,
                       juce::Justification::centredLeft);
}
} // namespace qv::sampler::chordspage

/*
 * Draws a row of equal word cells in a pill and turns a release into a setter call. The selection
 * is not stored here: each paint asks the getter, so a value changed elsewhere shows only after a
 * repaint.
 */
#include "uikit/Choice.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
Choice::Choice() = default;
Choice::~Choice() = default;

int Choice::indexAt (int x) const
{
    if (words.isEmpty())
        return -1;
    // With 3 words in 90 pixels, x = 30 gives 90 / 90 = 1, and x = 90 gives 3, clamped to 2. The
    // jmax keeps a zero width from dividing by zero.
    return juce::jlimit (0, words.size() - 1, (words.size() * x) / juce::jmax (getWidth(), 1));
}

int Choice::selectedIndex() const { return getter ? getter() : 0; }

void Choice::mouseUp (const juce::MouseEvent& e)
{
    // Testing for words here keeps indexAt's -1 from reaching the setter.
    if (! getLocalBounds().contains (e.getPosition()) || words.isEmpty() || ! setter)
        return;
    setter (indexAt (e.x));
    repaint();
}

void Choice::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr || words.isEmpty())
        return;

    const auto box = outlineBox (*this);
    const auto w = box.getWidth(), h = box.getHeight();
    const auto f = w / (float) words.size();
    const auto selected = selectedIndex();

    juce::Path pill;
    pill.addRoundedRectangle (box, h / 2.0f);
    {
        juce::Graphics::ScopedSaveState save (g);
        // The clip rounds the outer corners of the first and last cells' highlight.
        g.reduceClipRegion (pill);
        g.setColour (palette->accent);
        g.fillRect (1.5f + (float) selected * f, 1.5f, f, h);
    }
    g.setColour (palette->line);
    g.drawRoundedRectangle (box, h / 2.0f, 3.0f);

    const auto font = monoFont (11.0f, 0.1f);
    for (int i = 0; i < words.size(); ++i)
        drawText (g, words[i], { 1.5f + (float) i * f, 1.5f, f, h }, font, i == selected ? palette->back : palette->dim,
                  juce::Justification::centred);
}
} // namespace qv::uikit

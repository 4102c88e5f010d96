/*
 * Paints rows of words in equal cells and keeps the light of buttons marked as word buttons. Both
 * row classes pass their words and selected index to the same painter, one adding the hovered
 * index that its mouse handlers keep. A button's light lives in its component properties, because
 * applyLitStates wipes the on flag each time it runs and derives the colour from the property
 * instead.
 */
#include "sampler/editor/widgets/WordRow.h"

#include "sampler/editor/Palettes.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"

namespace qv::sampler
{
namespace panelui
{
void drawWordRow (juce::Graphics& g, const uikit::Palette& palette, juce::Rectangle<float> area,
                  const juce::StringArray& words, int selected, int hovered, float fontHeight)
{
    if (words.isEmpty())
        return;
    const auto font = uikit::monoFont (fontHeight, 0.13f);
    const float cell = area.getWidth() / (float) words.size();
    // The font adds its kerning after the last glyph too: each word starts that much to the right
    // of its cell so that it looks centred.
    const float shift = font.getHeight() * font.getExtraKerningFactor();
    for (int i = 0; i < words.size(); ++i)
    {
        const float x = area.getX() + (float) i * cell;
        g.setColour (i == selected || i == hovered ? palette.text : palette.dim.withAlpha ((juce::uint8) 0xbf));
        g.setFont (font);
        g.drawText (words[i], juce::Rectangle<float> (x + shift, area.getY(), juce::jmax (0.0f, cell - shift), area.getHeight()),
                    juce::Justification::centred, true);
        if (i == selected)
        {
            // The bar is as wide as the word and centred on the cell itself, not on the shifted
            // text box: in a 60-pixel cell a 20-pixel word gets a bar from 20 to 40. At height 9.5
            // its top lies 10.125 pixels below the row's centre.
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, words[i], 0.0f, 0.0f);
            const float w = glyphs.getBoundingBox (0, -1, true).getWidth();
            g.setColour (palette.accent);
            g.fillRoundedRectangle (x + cell / 2.0f - w / 2.0f, area.getCentreY() + 0.75f * fontHeight + 3.0f, w, 2.5f, 1.25f);
        }
    }
}

namespace
{
const juce::Identifier wordButtonId { "wordButton" };
const juce::Identifier litId { "lit" };
} // namespace

void markWordButton (uikit::Button& b) { b.getProperties().set (wordButtonId, true); }

bool isWordButton (const juce::Component& c) { return c.getProperties().contains (wordButtonId); }

void setLit (uikit::Button& b, bool lit)
{
    // Repaints only on a real change, so owners may call this with an unchanged state at no cost
    // in painting.
    if (isLit (b) != lit)
    {
        b.getProperties().set (litId, lit);
        b.repaint();
    }
}

// A button never lit has no such property; the void value it reads as converts to false.
bool isLit (const juce::Component& b) { return (bool) b.getProperties()[litId]; }

// Writes the property directly instead of calling setLit, whose repaint would request another
// paint from inside the current one.
void applyLitStates (juce::Component& c, juce::Colour on)
{
    for (auto* child : c.getChildren())
    {
        auto* b = dynamic_cast<uikit::Button*> (child);
        if (b == nullptr || ! isWordButton (*b))
        {
            // Other children are searched in turn, so word buttons nested in containers are
            // reached; a word button's own children are not.
            applyLitStates (*child, on);
            continue;
        }
        // Drawn on or filled by whoever made it ("slice" stands filled for good): lit. Set once, so
        // that later paints find the property and allocate nothing.
        if ((b->on || b->filled) && ! isLit (*b))
            b->getProperties().set (litId, true);
        // The filled flag stays as it is, so a filled button is lit again at the next pass even
        // after setLit turned it off.
        b->on = false;
        b->colour = isLit (*b) ? on : juce::Colour();
    }
}
} // namespace panelui

WordChoice::WordChoice() = default;
WordChoice::~WordChoice() = default;

void WordChoice::paint (juce::Graphics& g)
{
    const auto& palette = kitui::paletteOf (this);
    const auto bounds = getLocalBounds().toFloat();
    panelui::drawWordRow (g, palette, bounds, words, selectedIndex(), hovered, 9.5f);
    uikit::drawMidiBadge (g, *this, palette,
                        { 1.5f, 1.5f, juce::jmax (0.0f, bounds.getWidth() - 3.0f), juce::jmax (0.0f, bounds.getHeight() - 3.0f) });
}

void WordChoice::mouseMove (const juce::MouseEvent& e)
{
    const int now = words.isEmpty() ? -1 : indexAt (e.x);
    if (now != hovered)
    {
        hovered = now;
        repaint();
    }
}

void WordChoice::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

LightSwitch::LightSwitch() = default;
LightSwitch::~LightSwitch() = default;

void LightSwitch::paint (juce::Graphics& g)
{
    panelui::drawWordRow (g, kitui::paletteOf (this), getLocalBounds().toFloat(), words, selectedIndex(), -1, 9.0f);
}
} // namespace qv::sampler

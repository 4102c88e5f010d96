// What the kit page draws under its controls on MIX & FX: the captions over the EQ's three bands
// and the lines between them, the line beside each effect's type list, and on CUTS the line and
// captions that set the old sampler's controls apart. Everything is drawn in the panel's design
// coordinates: the room stands at its row of the layout table, moved down with it.

#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/kit/KitPage.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
namespace
{
void divider (juce::Graphics& g, const uikit::Palette& p, int x, int top, int height)
{
    g.setColour (p.line.withAlpha ((juce::uint8) 0x73));
    g.fillRect (x, top, 1, height);
}
} // namespace

void KitPage::paint (juce::Graphics& g)
{
    if (panel.section() != "MIXFX")
        return;
    g.setOrigin (-origin);
    const auto& p = kitui::paletteOf (this);
    const auto inPanel = [this] (const juce::Component& c) { return c.getBounds() + origin; };
    const auto& t = panel.tab();

    struct Beside
    {
        const char* list;
        int x;
    };
    for (const auto& b : { Beside { "drivetype", 430 }, Beside { "chorustype", 552 }, Beside { "echotype", 430 },
                           Beside { "roomtype", 430 } })
        if (const auto* l = list (b.list); l != nullptr && l->isVisible())
        {
            const auto r = inPanel (*l);
            divider (g, p, b.x, r.getY(), juce::jmax (90, r.getHeight()));
        }

    if (t == "EQ")
    {
        const auto* lowType = wordChoice ("eqlowtype");
        if (lowType == nullptr || ! lowType->isVisible())
            return;
        const int top = inPanel (*lowType).getY();
        const auto font = uikit::monoFont (8.5f, 0.12f);
        const auto ink = p.dim.withAlpha ((juce::uint8) 0xD9);
        uikit::drawText (g, "LOW", { 272.0f, (float) top, 40.0f, 24.0f }, font, ink, juce::Justification::centredLeft);
        uikit::drawText (g, "MID", { 472.0f, (float) top, 40.0f, 24.0f }, font, ink, juce::Justification::centredLeft);
        uikit::drawText (g, "HIGH", { 684.0f, (float) top, 40.0f, 24.0f }, font, ink, juce::Justification::centredLeft);
        divider (g, p, 460, top, 148);
        divider (g, p, 672, top, 148);
    }
    else if (t == "CUTS")
    {
        divider (g, p, 533, 590, 130);
        uikit::drawText (g, "THE OLD SAMPLER", { 560.0f, 584.0f, 300.0f, 16.0f }, uikit::monoFont (8.0f, 0.1f), p.dim,
                         juce::Justification::centredLeft);
        uikit::drawText (g, "SPEED AND LO FI: CLASSIC MODE", { 560.0f, 728.0f, 300.0f, 16.0f }, uikit::monoFont (8.0f, 0.08f),
                         p.dim, juce::Justification::centredLeft);
    }
}
} // namespace qv::sampler

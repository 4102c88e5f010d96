// The panel's painting: the header, the stage outline, the left column's captions, the key box
// (ChordReadout's), the page's own picture (its area's), the section headers and separators, the
// big tab's underline and the hint line.

#include "styleplayer/editor/OvlanderPanel.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "framework/mod/Model.h"
#include "framework/params/Parameters.h"
#include "styleplayer/dsp/StyleEq.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::styleplayer
{
//==============================================================================
void OvlanderPanel::paint (juce::Graphics& g)
{
    // Drawn before the library test, so the header stays when the library covers the rest.
    paintHeader (g);
    const auto& palette = look.palette;
    if (library.isOpen())
        return; // the page draws itself, its hint line included

    paintFrame (g);
    uikit::drawCaps (g, palette, { 27, 350, 100, 16 }, "octave", 12.0f, palette.text);
    uikit::drawCaps (g, palette, { 135, 350, 100, 16 }, "transpose", 12.0f, palette.text);
    uikit::drawCaps (g, palette, { 27, 548, 208, 16 }, "audition", 12.0f, palette.text);
    readout.paint (g, palette);

    // Skips the page's picture when the area being repainted doesn't touch it, so a change to the
    // hint line, say, doesn't redraw the page.
    if (g.clipRegionIntersects ({ 265, 382, 590, 264 }))
        paintPageView (g, palette);

    for (const auto& h : sectionHeaders)
    {
        const auto font = uikit::monoFont (7.5f, 0.12f);
        uikit::drawText (g, h.text.toUpperCase(), h.area, font, palette.dim, juce::Justification::centred);
    }
    g.setColour (palette.line.withAlpha ((juce::uint8) 0x99));
    for (const auto& s : separators)
        g.fillRect (s);
    for (auto* c : { underlinedTab, underlinedMacroMode })
    {
        // Either pointer may be null, and a hidden tab gets no underline.
        if (c == nullptr || ! c->isVisible())
            continue;
        auto colour = litColour();
        // A button with a colour of its own lends it to the underline; a fully transparent colour
        // counts as none and leaves the lit colour.
        if (auto* b = dynamic_cast<uikit::Button*> (c); b != nullptr && b->colour.getAlpha() != 0)
            colour = b->colour;
        const auto r = c->getBounds();
        g.setColour (colour);
        // A bar 24 wide centred on the tab: at x 200 with width 100 it runs from 238 to 262.
        g.fillRoundedRectangle ((float) (r.getX() + r.getWidth() / 2 - 12), (float) (r.getBottom() - 5), 24.0f, 3.0f, 1.5f);
    }

    const auto shown = shownHint();
    // A copy, so the light theme's accent changes for the hint line alone.
    auto footer = palette;
    if (! palette.dark)
        footer.accent = juce::Colour (lightAccentArgb);
    uikit::drawHint (g, footer, hintArea.toFloat(), shown.name, shown.value, shown.text);
}

// The order is the priority: the open library answers first, then a status message, then the
// mapping instructions, and last the hovered control's hint. A status therefore hides the mapping
// text until it is cleared.
uikit::Hint OvlanderPanel::shownHint() const
{
    if (library.isOpen())
        return library.hintOver (hint);
    if (statusText.isNotEmpty())
        return { statusTitle, {}, statusText };
    if (const int mapping = macros.mappingMacro(); mapping >= 0)
        return { processor.macros().macroName (mapping), "mapping",
                 "click knobs on any tab to add or remove them, then MAP again" };
    // With no named hint the default text is shown, but any value already in the hint is kept.
    if (hint.name.isEmpty())
        return { "ovlander", hint.value, defaultHintText };
    return hint;
}

// MACROS and PROGRESSIONS paint themselves and return; other pages go to views by name.
void OvlanderPanel::paintPageView (juce::Graphics& g, const uikit::Palette& palette)
{
    if (page == "MACROS")
    {
        macros.paint (g, palette);
        return;
    }
    if (page == "PROGRESSIONS")
    {
        progression.paintPage (g, palette);
        return;
    }
    PageViews::Shown shown { pageArea, captionArea };
    // The layer is filled in for the LAYERS page alone; elsewhere it keeps its default.
    if (page == "LAYERS")
        shown.layer = tiles.shownLayer();
    shown.scaleTop = sounds.scaleTop();
    views.paint (g, palette, page, shown);
}
} // namespace qv::styleplayer

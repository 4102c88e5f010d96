// The panel's painting: the header, the stage outline, the left column's captions, key box and
// chord readout, the page's own picture (below), the section headers and separators, the big
// tab's underline and the hint line; and the chord texts of the readout.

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
namespace
{
const juce::Colour amber { amberArgb };
} // namespace

//==============================================================================
juce::String OvlanderPanel::chordDegree (const juce::String& name) const
{
    return chords::degreeName (name, intParam ("chordkey") + shift(), intParam ("chordscale"));
}

juce::String OvlanderPanel::spellChordForKey (const juce::String& name) const
{
    return text::spellChordForKey (name, intParam ("chordmode"), intParam ("chordkey") + shift());
}

juce::String OvlanderPanel::chordModeStatus() const
{
    return text::chordModeStatus (intParam ("chordmode"), intParam ("chordtype"), intParam ("chordkey"), intParam ("chordscale"),
                                  shift(), processor.currentProgression().name);
}

//==============================================================================
void OvlanderPanel::paint (juce::Graphics& g)
{
    paintHeader (g);
    const auto& palette = look.palette;
    if (library.isOpen())
        return; // the page draws itself, its hint line included

    paintFrame (g);
    uikit::drawCaps (g, palette, { 27, 350, 100, 16 }, "octave", 12.0f, palette.text);
    uikit::drawCaps (g, palette, { 135, 350, 100, 16 }, "transpose", 12.0f, palette.text);
    uikit::drawCaps (g, palette, { 27, 548, 208, 16 }, "audition", 12.0f, palette.text);
    paintKeyBox (g, palette);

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
        if (c == nullptr || ! c->isVisible())
            continue;
        auto colour = litColour();
        if (auto* b = dynamic_cast<uikit::Button*> (c); b != nullptr && b->colour.getAlpha() != 0)
            colour = b->colour;
        const auto r = c->getBounds();
        g.setColour (colour);
        g.fillRoundedRectangle ((float) (r.getX() + r.getWidth() / 2 - 12), (float) (r.getBottom() - 5), 24.0f, 3.0f, 1.5f);
    }

    const auto shown = shownHint();
    auto footer = palette;
    if (! palette.dark)
        footer.accent = juce::Colour (lightAccentArgb);
    uikit::drawHint (g, footer, hintArea.toFloat(), shown.name, shown.value, shown.text);
}

uikit::Hint OvlanderPanel::shownHint() const
{
    if (library.isOpen())
        return library.hintOver (hint);
    if (statusText.isNotEmpty())
        return { statusTitle, {}, statusText };
    if (const int mapping = macros.mappingMacro(); mapping >= 0)
        return { processor.macros().macroName (mapping), "mapping",
                 "click knobs on any tab to add or remove them, then MAP again" };
    if (hint.name.isEmpty())
        return { "ovlander", hint.value, defaultHintText };
    return hint;
}

void OvlanderPanel::paintKeyBox (juce::Graphics& g, const uikit::Palette& palette)
{
    g.setColour (palette.field.withAlpha (0.45f));
    g.fillRoundedRectangle (27.0f, 434.0f, 208.0f, 96.0f, 14.0f);

    keys.paintKeyLine (g, palette);

    if (chordText.isNotEmpty())
    {
        const auto degree = chordDegree (chordText);
        const auto font = uikit::sansFont (26.0f, 0.0f);
        const float nw = uikit::textWidth (font, chordText);
        const float tw = degree.isNotEmpty() ? (float) degree.length() * 9.0f + 18.0f : 0.0f;
        const float x = 131.0f - ((tw > 0.0f ? tw + 10.0f : 0.0f) + nw) / 2.0f;
        uikit::drawText (g, chordText, { x - 4.0f, 456.0f, nw + 8.0f, 32.0f }, font, palette.accent, juce::Justification::centred);
        if (tw > 0.0f)
        {
            const juce::Rectangle<float> tag { x + nw + 10.0f, 460.0f, tw, 24.0f };
            g.setColour (palette.text);
            g.drawRoundedRectangle (tag, 12.0f, 2.0f);
            uikit::drawText (g, degree, tag, uikit::sansFont (15.0f, 0.0f), palette.text, juce::Justification::centred);
        }
    }
    else
    {
        uikit::drawText (g, "PLAY A CHORD: ITS NAME SHOWS HERE", { 27, 478, 208, 16 }, uikit::monoFont (7.5f, 0.1f), palette.dim,
                       juce::Justification::centred);
    }
    if (playedText.isNotEmpty() && shift() != 0)
        uikit::drawText (g, "PLAYED: " + playedText, { 27, 494, 208, 12 }, uikit::monoFont (7.5f, 0.1f), amber,
                       juce::Justification::centred);
    if (modeLineText.isNotEmpty())
        uikit::drawText (g, modeLineText, { 31, 510, 200, 12 }, uikit::monoFont (7.0f, 0.08f), palette.text,
                       juce::Justification::centred);
}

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
    if (page == "LAYERS")
        shown.layer = tiles.shownLayer();
    if (scaleStepper != nullptr)
        shown.scaleTop = scaleStepper->getY();
    views.paint (g, palette, page, shown);
}
} // namespace qv::styleplayer

// The panel's own drawing, under its rooms: the shell's header with the sampler's rule, the
// underlines of the current section and tab, the rule over the section row and the hint box,
// which shows the status line while there is one.

#include "sampler/editor/TembrixPanel.h"

#include "uikit/Fonts.h"
#include "uikit/Hint.h"

namespace qv::sampler
{
namespace
{
/** A rounded bar under the upper-cased caption of a visible button. */
void underline (juce::Graphics& g, const uikit::Button& b, float fromBottom, juce::Colour colour)
{
    const float w = uikit::textWidth (uikit::monoFont (b.fontHeight, 0.13f), b.caption.toUpperCase());
    const auto r = b.getBounds().toFloat();
    g.setColour (colour);
    g.fillRoundedRectangle (r.getCentreX() - w / 2.0f, r.getBottom() - fromBottom, w, 2.5f, 1.25f);
}
} // namespace

void TembrixPanel::paint (juce::Graphics& g)
{
    const auto& p = look.palette;
    const auto state = frameState();
    paintHeader (g); // the background, the logo and the accent rule at 106

    if (! state.presetsOpen && ! state.recordOpen)
        for (auto* b : controls.tabButtons)
            if (b->isVisible() && b->getProperties()["sub"].toString() == state.page.tab)
                underline (g, *b, 3.0f, p.accent);
    if (state.pageRows())
        for (auto* b : controls.sectionButtons)
            if (b->isVisible() && b->getProperties()["tab"].toString() == state.page.section)
                underline (g, *b, 5.0f, onColour());

    if (! state.presetsOpen)
    {
        if (! state.stepsVisible())
        {
            g.setColour (p.accent);
            g.fillRect (264, 507, 612, 2);
        }
        if (state.stepsVisible() && controls.stepsButton.isVisible())
            underline (g, controls.stepsButton, 3.0f, onColour());
    }

    // The hint's name part is drawn in the on colour.
    auto hintPalette = p;
    hintPalette.accent = onColour();
    const auto shown = shownHint();
    uikit::drawHint (g, hintPalette, hintBox.toFloat(), shown.name, shown.value, shown.text);
}
} // namespace qv::sampler

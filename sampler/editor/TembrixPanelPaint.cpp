// The panel's own drawing, under its rooms: the shell's header with the sampler's rule, the
// underlines of the current section and tab, the rule over the section row, the lines that set the
// right column and the row's two groups apart, and the hint box, which shows the status line while
// there is one. Over every child: the underline of each word button, lit or not.

#include "sampler/editor/TembrixPanel.h"

#include "sampler/editor/sound/SoundPage.h"
#include "sampler/editor/widgets/WordRow.h"
#include "uikit/Fonts.h"
#include "uikit/Hint.h"

#include <cmath>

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

/** Shown in the panel: itself and every parent up to it visible (isShowing would ask the window
    system, which a picture taken without a window has not). */
bool shownIn (const juce::Component& panel, const juce::Component& c)
{
    for (const auto* p = &c; p != nullptr && p != &panel; p = p->getParentComponent())
        if (! p->isVisible())
            return false;
    return true;
}

/** Every shown word button below c, its caption underlined: in the on colour while lit, else dim. */
void underlineWords (juce::Graphics& g, juce::Component& panel, juce::Component& c, juce::Colour on, juce::Colour off)
{
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* b = dynamic_cast<uikit::Button*> (child); b != nullptr && panelui::isWordButton (*b))
        {
            if (b->caption.isEmpty())
                continue;
            const auto font = uikit::monoFont (b->fontHeight, b->fontHeight > 11.5f ? 0.2f : 0.13f);
            const float w = uikit::textWidth (font, b->caption.toUpperCase());
            const auto r = panel.getLocalArea (b->getParentComponent(), b->getBounds()).toFloat();
            const bool lit = panelui::isLit (*b);
            g.setColour (lit ? on : off);
            // On a whole row of the design: a line half a pixel off would smear over two.
            g.fillRect (r.getCentreX() - w / 2.0f, std::floor (r.getCentreY() + 0.75f * b->fontHeight), w, 1.0f);
        }
        else
            underlineWords (g, panel, *child, on, off);
    }
}
} // namespace

void TembrixPanel::applyLitStates() { panelui::applyLitStates (*this, onColour()); }

void TembrixPanel::paint (juce::Graphics& g)
{
    // Before anything is drawn: the word buttons paint after the panel, in the colours set here.
    applyLitStates();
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

        // "follow" and the right group stand apart from the left group's last button.
        const auto* sound = soundPage();
        if (controls.followButton.isVisible() && sound != nullptr && shownIn (*this, sound->loops.hearButton))
        {
            const auto f = controls.followButton.getBounds();
            g.setColour (p.dim.withAlpha (0.5f));
            g.fillRect (f.getX() - 7, f.getY() + 6, 1, f.getHeight() - 12);
        }
        // The right column, with the source dots under it, stands apart from the page.
        if (room ("mod handles").isVisible())
        {
            g.setColour (p.line.withAlpha (0.45f));
            g.fillRect (896, 129, 1, 637);
        }
    }

    // The hint's name part is drawn in the on colour.
    auto hintPalette = p;
    hintPalette.accent = onColour();
    const auto shown = shownHint();
    uikit::drawHint (g, hintPalette, hintBox.toFloat(), shown.name, shown.value, shown.text);
}

void TembrixPanel::paintOverChildren (juce::Graphics& g)
{
    // The About card and a prompt cover the page: nothing of it is drawn over them.
    if (about.isOpen() || prompt.isOpen())
        return;
    underlineWords (g, *this, *this, onColour(), look.palette.dim.withAlpha ((juce::uint8) 0xB2));
}
} // namespace qv::sampler

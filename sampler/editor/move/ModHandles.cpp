/*
 * Builds a row of source dots, lays them out in panel coordinates and draws their captions and
 * divider. The constructor gives each dot its colour, a level reader and a click action, both of
 * which call back into the panel, so the panel has to outlive the dots. Layout and painting both
 * take positions from dotPlace, which keeps captions under their dots. On a tick, a visible row
 * repaints just those dots whose level has moved far enough.
 */
#include "sampler/editor/move/ModHandles.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/ModSources.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
ModHandles::ModHandles (TembrixFrame& panel) : Room ("mod handles", "MOVE page")
{
    for (int s = 0; s < kitui::sourceCount; ++s)
    {
        auto* dot = moveHandles.add (new uikit::SourceDot (s, kitui::modSourceColour (s), 2.0f));
        dot->getProperties().set ("hintName", kitui::modSourceName (s));
        dot->getProperties().set ("hint", "drag this dot onto a knob to make it move");
        dot->level = [&panel, s] { return kitui::sourceLevel (panel.services(), s); };
        // Sources count from 0 and these pages from 1: dot 0 asks for lfo (1), the wheel's dot for
        // lfo (4).
        dot->onClick = [&panel, s] { panel.showPage (pageids::lfo (s + 1)); };
        addAndMakeVisible (dot);
    }
}

ModHandles::~ModHandles() = default;

juce::Rectangle<int> ModHandles::dotPlace (int source)
{
    const int s = juce::jlimit (0, kitui::sourceCount - 1, source);
    // The 10 px shift of the first three widens one gap: dot 2 spans 988 to 1018 and dot 3 starts
    // at 1034, leaving 16 px where neighbours otherwise have 6.
    return { 926 + 36 * s - (s < 3 ? 10 : 0), 671, 30, 30 };
}

const char* ModHandles::caption (int source)
{
    static const char* const captions[] = { "LFO 1", "LFO 2", "LFO 3", "WHEEL", "PRESS" };
    return captions[juce::jlimit (0, kitui::sourceCount - 1, source)];
}

void ModHandles::resized()
{
    for (int s = 0; s < moveHandles.size(); ++s)
        placeInPanel (*moveHandles[s], dotPlace (s));
}

void ModHandles::paint (juce::Graphics& g)
{
    if (moveHandles.size() < kitui::sourceCount)
        return;
    const auto& p = kitui::paletteOf (this);
    // dotPlace answers in panel coordinates, so the origin moves back by this component's own
    // position before anything is drawn.
    g.setOrigin (-getPosition());
    const auto font = uikit::monoFont (7.0f, 0.12f);
    for (int s = 0; s < moveHandles.size(); ++s)
    {
        const auto dot = dotPlace (s);
        uikit::drawText (g, caption (s), { (float) dot.getX() - 5.0f, (float) dot.getY() + 34.0f, (float) dot.getWidth() + 10.0f, 11.0f },
                         font, p.dim.withAlpha (0.75f), juce::Justification::centred);
    }
    // The LFOs and the expression sources stand apart, with a line between them.
    const auto lastLfo = dotPlace (2), wheel = dotPlace (3);
    g.setColour (p.line.withAlpha (0.45f));
    // With the places above this is x = (1018 + 1034) / 2 = 1026, the middle of the wide gap.
    g.fillRect ((lastLfo.getRight() + wheel.getX()) / 2, lastLfo.getY() + 2, 1, 40);
}

void ModHandles::refresh (const PanelTick& tick)
{
    ++ticks;
    if (! isVisible() || ! tick.animating()) // isShowing would ask the window system: locks
        return;
    for (int s = 0; s < moveHandles.size(); ++s)
    {
        auto* dot = moveHandles[s];
        const float level = dot->level();
        // The comparison is with the level last painted, not the last tick's, so slow drift adds
        // up: steps of 0.004 repaint on the third, at 0.012.
        if (std::abs (level - shown[(size_t) s]) > 0.01f)
        {
            shown[(size_t) s] = level;
            dot->repaint();
        }
    }
}
} // namespace qv::sampler

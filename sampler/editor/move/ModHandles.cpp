#include "sampler/editor/move/ModHandles.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/move/ModSources.h"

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
        dot->onClick = [&panel, s] { panel.showPage (pageids::lfo (s + 1)); };
        addAndMakeVisible (dot);
    }
}

ModHandles::~ModHandles() = default;

void ModHandles::resized()
{
    const int size = juce::jmin (30, getHeight() - 4), gap = (getWidth() - 5 * size) / 6;
    for (int s = 0; s < moveHandles.size(); ++s)
        moveHandles[s]->setBounds (gap + s * (size + gap), (getHeight() - size) / 2, size, size);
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
        if (std::abs (level - shown[(size_t) s]) > 0.01f)
        {
            shown[(size_t) s] = level;
            dot->repaint();
        }
    }
}
} // namespace qv::sampler

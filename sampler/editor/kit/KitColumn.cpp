#include "sampler/editor/kit/KitColumn.h"

#include "sampler/editor/TembrixPanel.h"
#include "sampler/editor/kit/KitTables.h"

namespace qv::sampler
{
KitColumn::KitColumn (TembrixPanel& p) : KitRoom (p, "kit column", { 900, 112 })
{
    for (const auto& row : kitcontrols::knobs())
        if (row.id == "volume" || row.id == "drive")
            makeKnob (row.id, row.caption, row.hint);
    placeKnob ("volume", 1008, 172, 32);
    placeKnob ("drive", 1008, 293, 24);

    kitButton.onClick = [this] {
        // Out of the home list: the kit's own sounds.
        panel.homeShown = false;
        for (auto* r : panel.allRooms())
            r->kitChanged();
        panel.resized();
    };
    panel.addChildComponent (kitButton);
    updateKitLabel();
    showKitButton();
}

KitColumn::~KitColumn() { panel.removeChildComponent (&kitButton); }

void KitColumn::updateKitLabel()
{
    shownKit = panel.processor.kitName;
    shownDark = panel.look.palette.dark;
    kitButton.update (shownKit, {}, panel.look.palette);
}

void KitColumn::showKitButton()
{
    const bool show = panel.room ("browse").isVisible();
    if (kitButton.isVisible() != show)
        kitButton.setVisible (show);
}

void KitColumn::refresh (const PanelTick&)
{
    ++ticks;
    if (shownKit != panel.processor.kitName || shownDark != panel.look.palette.dark)
        updateKitLabel();
    showKitButton();
}

void KitColumn::pageShown (const Page&)
{
    updateKitLabel();
    showKitButton();
}

void KitColumn::kitChanged() { updateKitLabel(); }
} // namespace qv::sampler

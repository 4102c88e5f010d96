/*
 * Builds two knobs from the kit's shared control table and places them at fixed spots in the
 * column.
 */
#include "sampler/editor/kit/KitColumn.h"

#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/kit/KitTables.h"

namespace qv::sampler
{
KitColumn::KitColumn (TembrixFrame& p) : KitRoom (p, "kit column", { 900, 112 })
{
    // The loop makes the knobs first because placeKnob then refers to them by id.
    for (const auto& row : kitcontrols::knobs())
        if (row.id == "volume" || row.id == "drive")
            makeKnob (row.id, row.caption, row.hint);
    placeKnob ("volume", 1008, 172, 32);
    placeKnob ("drive", 1008, 293, 24);
}

KitColumn::~KitColumn() = default;

void KitColumn::refresh (const PanelTick&) { ++ticks; }
} // namespace qv::sampler

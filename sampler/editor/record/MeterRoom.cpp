/*
 * Fills its room with one level meter and, on each tick, hands it the tick's two peaks before the
 * picker looks for a new import offer.
 */
#include "sampler/editor/record/MeterRoom.h"

#include "sampler/editor/TembrixFrame.h"

namespace qv::sampler
{
// The picker gets the frame's component, not this room, as the parent of its menus.
MeterRoom::MeterRoom (TembrixFrame& panel) : Room ("output meter", "record and outputs"), picker (panel.services(), panel.frameComponent())
{
    meter.getProperties().set ("hintName", "output");
    meter.getProperties().set ("hint", "what Tembrix plays, and its loudest moment lately");
    addAndMakeVisible (meter);
}

MeterRoom::~MeterRoom() = default;

void MeterRoom::resized() { meter.setBounds (getLocalBounds()); }

void MeterRoom::refresh (const PanelTick& tick)
{
    ++ticks;
    // Settled at silence it moves nothing and so repaints nothing.
    meter.setLevels (tick.peakLeft, tick.peakRight);
    picker.watch();
}
} // namespace qv::sampler

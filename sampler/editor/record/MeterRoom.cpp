#include "sampler/editor/record/MeterRoom.h"

#include "sampler/editor/TembrixPanel.h"

namespace qv::sampler
{
MeterRoom::MeterRoom (TembrixPanel& panel) : Room ("output meter", "record and outputs"), picker (panel.processor, panel)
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

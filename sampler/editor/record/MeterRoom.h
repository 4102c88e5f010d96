#pragma once

// The right column's output meter, and the watch for imported files that offer several presets:
// the meter's room is there on every page but under the preset overlay, and its tick reaches it
// shown or hidden, so the picker comes up whatever the window shows.
//
// Threading: message thread only. The tick feeds the meter the output peaks the frame took and
// compares the offer count; settled, it allocates nothing.

#include "sampler/editor/Room.h"
#include "sampler/editor/record/PresetPicker.h"
#include "uikit/Meter.h"

namespace qv::sampler
{
class TembrixFrame;

class MeterRoom : public Room
{
public:
    explicit MeterRoom (TembrixFrame& panel);
    ~MeterRoom() override;

    void refresh (const PanelTick&) override;
    void resized() override;

    uikit::Meter meter;
    PresetPicker picker;
};
} // namespace qv::sampler

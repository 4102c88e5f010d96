#pragma once

// The kit column: the kit's "volume" and "drive" knobs in the right column, over every page and
// the preset overlay. (The "kit" button that names the kit lives in the browse area's row.)
//
// Threading: message thread only.

#include "sampler/editor/kit/KitRoom.h"

namespace qv::sampler
{
class KitColumn : public KitRoom
{
public:
    explicit KitColumn (TembrixFrame& panel);
    ~KitColumn() override;

    void refresh (const PanelTick&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitColumn)
};
} // namespace qv::sampler

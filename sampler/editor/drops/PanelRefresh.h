#pragma once

// What every kit change made from this area ends with: each room hears at once that the kit or
// the pick changed (not only on the next tick), and the panel repaints.
//
// Threading: message thread only.

#include "sampler/editor/TembrixFrame.h"

namespace qv::sampler
{
inline void refreshZoneControls (TembrixFrame& panel)
{
    for (auto* r : panel.allRooms())
        r->kitChanged();
    panel.frameComponent().repaint();
}
} // namespace qv::sampler

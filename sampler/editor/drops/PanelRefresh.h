#pragma once

// What every kit change made from this area ends with: each room hears at once that the kit or
// the pick changed (not only on the next tick), and the panel repaints.
//
// Threading: message thread only.

#include "sampler/editor/TembrixPanel.h"

namespace qv::sampler
{
inline void refreshZoneControls (TembrixPanel& panel)
{
    for (auto* r : panel.allRooms())
        r->kitChanged();
    panel.repaint();
}
} // namespace qv::sampler

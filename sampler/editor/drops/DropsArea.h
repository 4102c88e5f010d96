#pragma once

// The drops area of the sampler's window: what comes in by dragging or picking and what goes out
// by dragging. The panel owns it as its drop handler; it holds the file picker and the hooks
// through which a host's promised files arrive. What acts on the kit as a whole (its menu,
// saving, the move along the keys) is the kit area's (kit/KitArea.h).
//
// Threading: message thread only.

#include "sampler/editor/drops/HostDragHooks.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/drops/SoundPicker.h"

namespace qv::sampler
{
class DropsArea : public PanelDrops
{
public:
    explicit DropsArea (TembrixFrame& panel);

    SoundPicker picker;
    HostDragHooks hostHooks;
};

} // namespace qv::sampler

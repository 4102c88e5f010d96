#pragma once

// The drops area of the sampler's window: what comes in by dragging or picking and what goes out
// by dragging, and the kit as a whole. The panel owns it as its drop handler; it holds the kit
// menu, kit saving, the file picker and the hooks through which a host's promised files arrive.
//
// Threading: message thread only.

#include "sampler/editor/drops/HostDragHooks.h"
#include "sampler/editor/drops/KitMenu.h"
#include "sampler/editor/drops/KitSaving.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/drops/SoundPicker.h"

namespace qv::sampler
{
class DropsArea : public PanelDrops
{
public:
    explicit DropsArea (TembrixPanel& panel);
    ~DropsArea() override;

    KitSaving saving;
    KitMenu kitMenu;
    SoundPicker picker;
    HostDragHooks hostHooks;
};

/** Makes the panel's drop handler; the panel forwards every outside drag to it. */
void adoptDropsArea (TembrixPanel& panel);

/** The panel's drops area (null before adoptDropsArea). */
DropsArea* dropsAreaOf (TembrixPanel& panel);
} // namespace qv::sampler

#pragma once

// The drops area of the sampler's window: what comes in by dragging or picking and what goes out
// by dragging, and the kit as a whole. The panel owns it as its drop handler; it holds the kit
// menu, kit saving and its shortcut, the file picker, the menu that moves the whole kit, and the
// hooks through which a host's promised files arrive.
//
// Threading: message thread only.

#include "sampler/editor/drops/HostDragHooks.h"
#include "sampler/editor/kit/KitMenu.h"
#include "sampler/editor/kit/KitSaving.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/drops/SoundPicker.h"
#include "sampler/editor/kit/TransposeMenu.h"

namespace qv::sampler
{
class DropsArea : public PanelDrops
{
public:
    explicit DropsArea (TembrixFrame& panel);
    ~DropsArea() override;

    KitSaving saving;
    KitMenu kitMenu;
    SoundPicker picker;
    HostDragHooks hostHooks;
    TransposeMenu transposeMenu;

private:
    /** The save shortcut (command or control and S) anywhere in the panel. */
    struct SaveKey : juce::KeyListener
    {
        explicit SaveKey (KitSaving& s) : saving (s) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        KitSaving& saving;
    };
    TembrixFrame& owner;
    SaveKey saveKey { saving };
};

} // namespace qv::sampler

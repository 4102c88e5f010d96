#pragma once

// The kit area of the sampler's window: the kit's controls in their two rooms (the kit column,
// with the main volume and drive knobs over every page and the "kit" button that names the
// loaded kit above the kit list, and the kit page, with every kit-wide control of the pages
// about the whole kit), and what acts on the kit as a whole: the kit menu, kit saving and its
// shortcut, and the menu that moves the whole kit along the keys. The panel owns it; the rooms
// it makes are the panel's. The other areas reach what it does through the frame's calls for it
// (TembrixFrame.h), never its parts.
//
// Threading: message thread only.

#include "sampler/editor/kit/KitMenu.h"
#include "sampler/editor/kit/KitSaving.h"
#include "sampler/editor/kit/TransposeMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class TembrixFrame;

class KitArea
{
public:
    /** Puts the kit column and the kit page into their rooms of the panel and listens for the
        save shortcut there. */
    explicit KitArea (TembrixFrame& panel);
    ~KitArea();

    /** The shortcut's save: a kit of the user's in place, any other through the prompt. */
    void saveKit() { saving.saveKit(); }
    /** The "Save" prompt for the kit with its preset. */
    void showSaveDialog() { saving.showSaveDialog(); }
    /** The kit menu under anchor (the panel's kit button when null). */
    void showMenu (juce::Component* anchor) { kitMenu.show (anchor); }
    /** The menu of the loops kept to chop from, under anchor. */
    void showKeptLoops (juce::Component* anchor) { kitMenu.showKeptLoops (anchor); }
    /** The menu that moves the whole kit along the keys, under anchor. */
    void showMoveMenu (juce::Component* anchor) { transposeMenu.show (anchor); }

private:
    /** The save shortcut (command or control and S) anywhere in the panel. */
    struct SaveKey : juce::KeyListener
    {
        explicit SaveKey (KitSaving& s) : saving (s) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
        KitSaving& saving;
    };

    TembrixFrame& owner;
    KitSaving saving;
    KitMenu kitMenu;
    TransposeMenu transposeMenu;
    SaveKey saveKey { saving };

    JUCE_DECLARE_NON_COPYABLE (KitArea)
};
} // namespace qv::sampler

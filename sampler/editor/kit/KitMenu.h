#pragma once

// The kit menu: everything that concerns the kit as a whole (picking files, the user's kits,
// saving, the previous kit, the starter sounds, clearing, starting fresh, the chop question and
// stopping all sound), and the menu of the loops kept to chop from. Both are built anew from the
// processor's state each time they open; their answers act on the state at the time of the click
// and do nothing once the panel is gone.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class TembrixFrame;
class KitSaving;

class KitMenu
{
public:
    enum Id
    {
        pickFiles = 1,
        takeOut = 2,
        starter = 3,
        clearKit = 4,
        saveAs = 5,
        showKitsFolder = 6,
        previousKit = 7,
        startFresh = 8,
        resetSettings = 9,
        stopAll = 10,
        askChop = 11,
        noKits = 99,
        firstKit = 100
    };

    KitMenu (TembrixFrame& panel, KitSaving& saving);

    /** Under anchor (the panel's kit button when null). */
    void show (juce::Component* anchor);
    void build (juce::PopupMenu& menu) const;
    void choose (int id);

    /** The kept loops, one item each (id = zone index + 1). */
    juce::PopupMenu keptLoopsMenu() const;
    void showKeptLoops (juce::Component* anchor);
    void chooseKeptLoop (int id);

    /** Opens a folder in the system's file manager; tests put a recorder in its place. */
    std::function<void (const juce::File&)> openFolder = [] (const juce::File& f) { f.startAsProcess(); };

private:
    TembrixFrame& panel;
    KitSaving& saving;
};
} // namespace qv::sampler

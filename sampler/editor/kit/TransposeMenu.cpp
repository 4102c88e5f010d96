/*
 * Offers moves of the kit as a menu whose item ids carry the whole choice: 1 to 4 are fixed steps,
 * and `firstKey` plus a key number is a new starting key. `build` writes these ids and `choose`
 * decodes them, so the two must change together.
 */
#include "sampler/editor/kit/TransposeMenu.h"

#include "sampler/editor/Palettes.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/processor/KitModes.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
TransposeMenu::TransposeMenu (TembrixFrame& p) : panel (p) {}

juce::PopupMenu TransposeMenu::build() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "up an octave");
    menu.addItem (2, "down an octave");
    menu.addItem (3, "up a semitone");
    menu.addItem (4, "down a semitone");
    // A negative key means there is no lowest sound; the submenu is then greyed and its "now" text
    // left out.
    const int lowest = panel.services().modes().lowestKitKey();
    juce::PopupMenu startOn;
    for (int i = 0; i <= 120; i += 12)
    {
        // The last octave is short: from 120 it would reach 131, so it stops at key 127.
        const int last = juce::jmin (i + 11, 127);
        juce::PopupMenu octave;
        for (int k = i; k <= last; ++k)
            octave.addItem (firstKey + k, kitui::noteName (k), true, k == lowest);
        startOn.addSubMenu (kitui::noteName (i) + " to " + kitui::noteName (last), octave, true, juce::Image(), lowest >= i && lowest <= last);
    }
    menu.addSubMenu ("start on" + (lowest >= 0 ? " (now " + kitui::noteName (lowest) + ")" : juce::String()), startOn, lowest >= 0);
    return menu;
}

void TransposeMenu::show (juce::Component* anchor)
{
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    uikit::showMenu (build(), anchor, [this, safe] (int id) {
        if (safe != nullptr && id > 0)
            choose (id);
    });
}

void TransposeMenu::choose (int id)
{
    const auto p = panel.services();
    static constexpr int steps[] = { 12, -12, 1, -1 };
    if (id >= 1 && id <= 4)
        p.modes().transposeKit (steps[id - 1]);
    else if (id >= firstKey)
        p.modes().moveKitTo (juce::jmin (id - firstKey, 127)); // says so when no sound is on the keys
    // The keys have changed, so the zone controls are refreshed before the panel lays itself out.
    refreshZoneControls (panel);
    panel.relayout();
}
} // namespace qv::sampler

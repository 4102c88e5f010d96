/*
 * Builds the two output menus and turns a chosen item id into edits of the kit. The show methods
 * open a menu asynchronously, and its result comes back through the apply methods, which change
 * the zones' outputBus and then call changed. Choosing the guide item calls openGuide instead and
 * edits nothing.
 */
#include "sampler/editor/record/OutputMenus.h"

#include "framework/undo/History.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
OutputMenus::OutputMenus (TembrixFrame& p) : panel (p) {}

juce::PopupMenu OutputMenus::spreadMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "each sound its own output, in key order");
    menu.addItem (2, "by what it is: kicks 2, snares 3, hats 4, toms 5, percussion 6, the rest 7");
    menu.addItem (3, "all back to the main output");
    menu.addSeparator();
    menu.addItem (guideItem, "how to use outputs in your DAW");
    return menu;
}

juce::PopupMenu OutputMenus::zoneOutputMenu() const
{
    juce::PopupMenu menu;
    const auto& list = panel.services().editing().list();
    // Without a picked zone there is no bus to tick, so the menu stays empty, without even the
    // guide item.
    if (! list.isValidIndex (panel.services().editing().picked()))
        return menu;
    const int current = list.zones()[(size_t) panel.services().editing().picked()].outputBus;
    menu.addItem (1, "main", true, current == 0);
    // Item ids are the bus number plus one, because JUCE reports a dismissed menu as 0. Bus 0 is
    // id 1 (main); bus 3 is id 4 and reads "output 4". A bus the host has off can still be chosen.
    for (int n = 1; n <= 15; ++n)
        menu.addItem (n + 1, "output " + juce::String (n + 1) + (panel.services().outputBusOn (n) ? "" : " (off in your DAW: main till then)"),
                      true, current == n);
    menu.addSeparator();
    menu.addItem (guideItem, "how to use outputs in your DAW");
    return menu;
}

void OutputMenus::showSpreadMenu (juce::Component* under)
{
    // The menu answers later, when the window may be gone, so the frame component is checked
    // before this is used. A result of 0, a menu closed without a choice, is dropped.
    uikit::showMenu (spreadMenu(), under, [safe = juce::Component::SafePointer<juce::Component> (&panel.frameComponent()), this] (int r)
    {
        if (safe != nullptr && r > 0)
            applySpreadChoice (r);
    });
}

void OutputMenus::showZoneOutputMenu (juce::Component* under)
{
    const auto& list = panel.services().editing().list();
    if (! list.isValidIndex (panel.services().editing().picked()))
        return;
    // The id is taken while the menu opens; by the time it answers, the picked index may point at
    // another zone.
    const int id = list.zones()[(size_t) panel.services().editing().picked()].id;
    auto callback = [safe = juce::Component::SafePointer<juce::Component> (&panel.frameComponent()), this, id] (int r)
    {
        if (safe != nullptr && r > 0)
            applyZoneOutputChoice (r, id);
    };
    auto menu = zoneOutputMenu();
    if (under != nullptr)
        uikit::showToggleMenu (menu, under, std::move (callback));
    else
    {
        uikit::useLookOf (menu, &panel.frameComponent());
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), std::move (callback));
    }
}

// Choices 1 and 2 spread the outputs, 3 resets them, and the guide item leaves early. Other values
// change nothing and don't reach changed.
void OutputMenus::applySpreadChoice (int choice)
{
    const auto p = panel.services();
    if (choice == guideItem)
    {
        if (openGuide != nullptr)
            openGuide (false);
        return;
    }
    if (choice == 3)
    {
        {
            // One scope around the whole loop makes the reset a single undo step, however many
            // zones it moves. Zones already on bus 0 are skipped.
            const undo::EditScope step (&p.history());
            const auto& zones = p.editing().list().zones();
            for (int i = 0; i < (int) zones.size(); ++i)
                if (zones[(size_t) i].outputBus != 0)
                    p.kitEdits().setZoneOutput (i, 0);
        }
        panel.showStatus ("every sound on the main output", 3000);
    }
    else if (choice == 1 || choice == 2)
    {
        const int n = p.kitEdits().spreadOutputs (choice == 2);
        panel.showStatus (juce::String (n) + " sounds on their own outputs. Turn the outputs on in your DAW", 4000);
    }
    else
        return;
    if (changed != nullptr)
        changed();
}

void OutputMenus::applyZoneOutputChoice (int choice, int zoneId)
{
    if (choice == guideItem)
    {
        if (openGuide != nullptr)
            openGuide (true);
        return;
    }
    // Ids 1 to 16 stand for buses 0 to 15; anything else would give setZoneOutput a bus the menu
    // doesn't offer.
    if (choice < 1 || choice > 16)
        return;
    const auto p = panel.services();
    const auto& zones = p.editing().list().zones();
    // The edit needs the zone's present index, so the id is looked up again; if no zone has it,
    // nothing is edited.
    int found = -1;
    for (int i = 0; i < (int) zones.size(); ++i)
        if (zones[(size_t) i].id == zoneId)
            found = i;
    if (found < 0)
        return;
    {
        const undo::EditScope step (&p.history());
        p.kitEdits().setZoneOutput (found, choice - 1);
    }
    if (changed != nullptr)
        changed();
}
} // namespace qv::sampler

/*
 * Notices a new import offer by its count, shows the offered presets in a menu and restarts the
 * import with the chosen one. Control runs from watch to offer, which builds the menu with menuFor
 * and passes it to show; the menu's answer ends in pick. Item ids are list positions plus one
 * throughout, so pick can subtract one again.
 */
#include "sampler/editor/record/PresetPicker.h"

#include "sampler/processor/ImportService.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/menus/Menus.h"

#include <map>

namespace qv::sampler
{
// seenOffers starts at the present count, so an offer made before the picker existed does not
// bring up a menu.
PresetPicker::PresetPicker (TembrixServices p, juce::Component& owner)
    : processor (p), panel (owner), seenOffers (p.imports().importOfferCount())
{
    show = [this] (juce::PopupMenu menu, std::function<void (int)> done)
    {
        uikit::useLookOf (menu, &panel);
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition().withParentComponent (&panel), std::move (done));
    };
}

juce::PopupMenu PresetPicker::menuFor (const juce::String& path, const juce::StringArray& presets)
{
    juce::PopupMenu menu;
    // The file's name, whichever separator its path uses.
    const int slash = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    menu.addSectionHeader ((slash >= 0 ? path.substring (slash + 1) : path) + ": pick a preset");

    // Byte-wise order of the group names, so "bank 10" comes before "bank 2".
    std::map<std::string, std::vector<int>> groups;
    // An entry such as "0:12 Piano" goes into the group "bank 0" and shows as "Piano". Without a
    // colon, the whole entry names the group.
    for (int i = 0; i < presets.size(); ++i)
    {
        const auto& e = presets[i];
        const int colon = e.indexOfChar (':');
        groups[("bank " + (colon >= 0 ? e.substring (0, colon) : e)).toStdString()].push_back (i);
    }
    const auto itemText = [&presets] (int i)
    {
        const int blank = presets[i].indexOfChar (' ');
        return blank >= 0 ? presets[i].substring (blank + 1) : juce::String();
    };
    if (groups.size() == 1)
    {
        for (int i = 0; i < presets.size(); ++i)
            menu.addItem (i + 1, itemText (i));
        return menu;
    }
    // Submenu items keep their position in the full list, not in their bank, since pick knows
    // nothing of banks.
    for (const auto& [name, members] : groups)
    {
        juce::PopupMenu sub;
        for (int i : members)
            sub.addItem (i + 1, itemText (i));
        menu.addSubMenu (juce::String (name), sub, true);
    }
    return menu;
}

void PresetPicker::watch()
{
    if (processor.imports().importOfferCount() == seenOffers)
        return;
    // The count is stored before the menu opens, so the next tick doesn't offer it again. If it
    // rose by two between ticks, only the current offer is shown.
    seenOffers = processor.imports().importOfferCount();
    offer();
}

void PresetPicker::offer()
{
    const auto presets = processor.imports().importOfferPresets();
    const auto path = processor.imports().importOfferPath();
    if (presets.isEmpty())
        return;
    // The path is captured by value: a choice applies to the file this menu was built for, even if
    // a newer offer has come since.
    show (menuFor (path, presets), [safe = juce::Component::SafePointer<juce::Component> (&panel), this, path] (int r)
    {
        if (safe != nullptr)
            pick (path, r);
    });
}

void PresetPicker::pick (const juce::String& path, int result)
{
    if (result > 0)
        processor.imports().startImport (path, result - 1);
}
} // namespace qv::sampler

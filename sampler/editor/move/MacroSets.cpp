/*
 * Builds the load menu for macro sets, carries out its answer, and takes a typed name through to a
 * saved file. A menu result below `uikit::pathItemBase` is a ready-made set, anything from there
 * up an index into the saved list. Saving runs from `askSaveMacroSet` to `confirmSaveMacroSet`,
 * which goes to `saveMacroSetNamed` directly for a new name and through a second prompt for one
 * already taken. Success and failure are both told in the status line.
 */
#include "sampler/editor/move/MacroSets.h"

#include "framework/presets/Presets.h"
#include "framework/settings/Settings.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/processor/ModulationService.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::kitui
{
juce::PopupMenu makeLoadMacroSetMenu (TembrixFrame& panel, const juce::StringArray& saved)
{
    auto& model = panel.services().modulation().model();
    juce::PopupMenu menu;
    menu.addSectionHeader ("ready made");
    // Ids start at 1 because 0 is a dismissed menu; the second test stops the list before its ids
    // reach the saved sets' range.
    for (int i = 0; i < model.moveCount() && i + 1 < uikit::pathItemBase; ++i)
        menu.addItem (i + 1, model.moveName (i));
    juce::PopupMenu yours;
    uikit::addPathItems (yours, saved);
    menu.addSubMenu ("yours", yours, ! saved.isEmpty());
    return menu;
}

void showLoadMacroSetMenu (TembrixFrame& panel, juce::Component* button, std::function<void()> refresh)
{
    const auto saved = panel.services().modulation().model().listMacroFiles();
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    uikit::showMenu (makeLoadMacroSetMenu (panel, saved), button, [safe, &panel, saved, refresh] (int r) {
        if (safe != nullptr)
            applyChosenMacroSet (panel, saved, r, refresh);
    });
}

void applyChosenMacroSet (TembrixFrame& panel, const juce::StringArray& saved, int r, const std::function<void()>& refresh)
{
    if (r <= 0)
        return;
    auto& model = panel.services().modulation().model();
    // Stays false for an index outside either list, so a choice that no longer fits ends in the
    // failure message.
    bool ok = false;
    juce::String name;
    if (r < uikit::pathItemBase)
    {
        // The count is tested first, so `buildMoveSet` is not called for a move that isn't there.
        ok = r - 1 < model.moveCount() && model.applyMacroSet (model.buildMoveSet (r - 1));
        name = model.moveName (r - 1);
    }
    else if (r - uikit::pathItemBase < saved.size())
    {
        // With the base at 1000, result 1002 is the third saved set.
        name = saved[r - uikit::pathItemBase];
        ok = model.loadMacroFile (name);
    }
    panel.showStatus (ok ? name.toLowerCase() + " loaded: turn the macros" : juce::String ("couldn't load those macros"), 4000);
    // Runs after a failed load as well, so the page shows whatever the model holds now.
    if (refresh != nullptr)
        refresh();
    panel.frameComponent().repaint();
}

void askSaveMacroSet (TembrixFrame& panel)
{
    const auto folders = panel.services().modulation().model().listMacroFolders();
    // Looked up under the same settings name that `saveMacroSetNamed` writes to, so the prompt can
    // offer the folder used last.
    const auto folder = settings::lastSaveFolderWithin ({}, macroSettingsName, folders);
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    panel.promptForName ("Save macros", "Name this set of macros, and pick its folder", "Save", "My Macros",
                         [safe, &panel] (const juce::String& typed) {
                             if (safe != nullptr)
                                 confirmSaveMacroSet (panel, typed);
                         },
                         &folders, folder);
}

void confirmSaveMacroSet (TembrixFrame& panel, const juce::String& typed)
{
    // Cleaned before the lookup, so the name compared is the name that will be written. If nothing
    // is left, the save ends without a message.
    const auto name = presets::cleanFolderPath (typed);
    if (name.isEmpty())
        return;
    if (! panel.services().modulation().model().listMacroFiles().contains (name, false))
    {
        saveMacroSetNamed (panel, name);
        return;
    }
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    // The second prompt is a plain yes or no: its text is ignored and the captured name is used.
    panel.promptForName ("Replace macros?", "\"" + name + "\" already exists. Replace it?", "Replace", {}, [safe, &panel, name] (const juce::String&) {
        if (safe != nullptr)
            saveMacroSetNamed (panel, name);
    });
}

bool saveMacroSetNamed (TembrixFrame& panel, const juce::String& name)
{
    const bool ok = panel.services().modulation().model().saveMacroFile (name);
    // The folder is remembered only after a successful write; a failed save leaves the last one in
    // place.
    if (ok)
        settings::setLastSaveFolder (macroSettingsName, name.containsChar ('/') ? name.upToLastOccurrenceOf ("/", false, false) : name);
    panel.showStatus (ok ? "macros saved: LOAD SET puts them on any kit" : "couldn't save the macros", 4000);
    return ok;
}
} // namespace qv::sampler::kitui

/*
 * Turns a typed or existing kit name into a save by the processor and reports how it went. The
 * shortcut saves a user kit under its own name and otherwise opens the prompt; the prompt's answer
 * is cleaned, checked against the user's kits and written, after a replace question if the name is
 * taken. Whether the write worked or not, the zone controls are refreshed and the panel is laid
 * out again.
 */
#include "sampler/editor/kit/KitSaving.h"

#include "framework/presets/Presets.h"
#include "framework/presets/service/Service.h"
#include "framework/settings/Settings.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler
{
namespace
{
juce::String afterLastSlash (const juce::String& s) { return s.containsChar ('/') ? s.fromLastOccurrenceOf ("/", false, false) : s; }
juce::String beforeLastSlash (const juce::String& s) { return s.containsChar ('/') ? s.upToLastOccurrenceOf ("/", false, false) : s; }
constexpr const char* settingsName = "Tembrix";
} // namespace

KitSaving::KitSaving (TembrixFrame& p) : panel (p) {}

juce::String KitSaving::startFolder (const juce::StringArray& offered) const
{
    const auto p = panel.services();
    juce::String current;
    // The kit's own folder wins, and the preset's is tried only when the kit isn't a user kit
    // inside a folder. A user kit named Drums/One gives Drums; when neither fits, current stays
    // empty and lastSaveFolderWithin() chooses without it.
    if (p.kit().name().containsChar ('/') && kits::isUserKit (kits::userKitsFolder(), p.kit().name()))
        current = p.kit().name().upToLastOccurrenceOf ("/", false, false);
    else if (const auto preset = p.presets().name(); preset.containsChar ('/')
             && kits::userPresetsFolder().getChildFile (preset + kits::presetExtension).existsAsFile())
        current = preset.upToLastOccurrenceOf ("/", false, false);
    return settings::lastSaveFolderWithin (current, settingsName, offered);
}

void KitSaving::showSaveDialog()
{
    const auto name = afterLastSlash (panel.services().kitEdits().suggestKitName());
    const auto folders = kits::listKitGroupFolders (kits::userKitsFolder());
    // The answer comes once the user has typed it, and by then the panel may be gone; the safe
    // pointer to its component is tested before this object is used.
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    panel.promptForName ("Save", "Name it, and pick its folder. The sounds are copied in, and every setting is kept with them", "Save", name,
                         [this, safe] (const juce::String& typed) {
                             if (safe != nullptr)
                                 saveTyped (typed);
                         },
                         &folders, startFolder (folders));
}

void KitSaving::saveTyped (const juce::String& typed)
{
    const auto relName = presets::cleanFolderPath (typed);
    if (relName.isEmpty())
        return;
    if (! kits::isUserKit (kits::userKitsFolder(), relName))
    {
        writeKitFile (relName);
        return;
    }
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    panel.promptForName ("Replace kit?", "\"" + relName + "\" already exists. Replace it?", "Replace", {},
                         [this, safe, relName] (const juce::String&) {
                             if (safe != nullptr)
                                 writeKitFile (relName);
                         });
}

// Asks nothing about an existing kit, so a caller has to settle that first, as saveTyped() does.
bool KitSaving::writeKitFile (const juce::String& relName)
{
    const bool saved = panel.services().kitFiles().saveKitWithPreset (relName);
    if (saved)
    {
        settings::setLastSaveFolder (settingsName, beforeLastSlash (relName));
        panel.showStatus ("saved: " + afterLastSlash (relName), 3000);
    }
    else
    {
        // The processor's own sentence says what happened (a full disk is not a locked folder).
        const auto said = panel.services().statusText();
        panel.showStatus (said, 6000);
        presetbrowser::PromptRequest alert;
        alert.title = "Couldn't save";
        // The choice rests on the wording of the processor's status: without the phrase "can't be
        // written" the status itself is shown, so "disk full" becomes "Disk full."
        alert.message = said.contains ("can't be written") ? "Check that " + kits::userKitsFolder().getFullPathName() + " is writable."
                                                           : said.substring (0, 1).toUpperCase() + said.substring (1) + ".";
        alert.button = "OK";
        panel.promptBox().ask (alert, nullptr);
    }
    afterSave();
    return saved;
}

void KitSaving::saveKit()
{
    const auto& name = panel.services().kit().name();
    if (! kits::isUserKit (kits::userKitsFolder(), name))
    {
        showSaveDialog();
        return;
    }
    // No replace question here, since the kit goes back under the name it already has. A failure
    // is told on the status line only, and the last save folder isn't set.
    if (panel.services().kitFiles().saveKitWithPreset (name))
        panel.showStatus ("saved: " + afterLastSlash (name), 3000);
    else
        panel.showStatus (panel.services().statusText(), 6000);
    afterSave();
}

void KitSaving::afterSave()
{
    refreshZoneControls (panel);
    panel.relayout();
}
} // namespace qv::sampler

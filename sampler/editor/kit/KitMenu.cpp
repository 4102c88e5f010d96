/*
 * Builds two popup menus from the current state of the kit and carries out what is chosen in them.
 * build and choose share one set of item ids, so a new entry needs a case in both; keptLoopsMenu
 * and chooseKeptLoop share ids that are a zone's index plus one. Choices arrive through a callback
 * that first checks that the frame still exists. Edits go to the processor's services, after which
 * the panel's zone controls are refreshed.
 */
#include "sampler/editor/kit/KitMenu.h"

#include "framework/undo/History.h"
#include "sampler/editor/drops/PanelRefresh.h"
#include "sampler/editor/kit/KitSaving.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/TembrixServices.h"
#include "sampler/processor/UserFolders.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
namespace
{
bool hasSound (TembrixServices p) { return p.editing().list().size() > 0; }

// A name without a slash comes back whole; "a/b/c" gives "c".
juce::String afterLastSlash (const juce::String& s) { return s.containsChar ('/') ? s.fromLastOccurrenceOf ("/", false, false) : s; }

} // namespace

KitMenu::KitMenu (TembrixFrame& p, KitSaving& s) : panel (p), saving (s) {}

void KitMenu::build (juce::PopupMenu& menu) const
{
    const auto p = panel.services();
    const bool any = hasSound (p);
    menu.addItem (pickFiles, "pick a sample or a folder...");
    // The entry is greyed out when no valid sound is picked, which keeps removeZone from being
    // offered without a target.
    menu.addItem (takeOut, "take this sound out", p.editing().list().isValidIndex (p.editing().picked()));
    menu.addSeparator();
    menu.addItem (saveAs, "save as...", any);

    juce::PopupMenu kitsMenu;
    const auto kits = kits::listUserKits (kits::userKitsFolder());
    // A kit's id is firstKit plus its place in the list, so the third kit has firstKit + 2. The
    // fixed ids must stay below firstKit, as choose takes any unhandled id from there up for a
    // kit.
    for (int i = 0; i < kits.size(); ++i)
        kitsMenu.addItem (firstKit + i, kits[i], true, kits[i] == p.kit().name());
    if (kits.isEmpty())
        kitsMenu.addItem (noKits, "no kits of yours yet", false);
    kitsMenu.addSeparator();
    kitsMenu.addItem (showKitsFolder, "show the kits folder");
    menu.addSubMenu ("load kit", kitsMenu);
    if (p.kit().previousName().isNotEmpty())
        menu.addItem (previousKit, "your last kit edit (" + afterLastSlash (p.kit().previousName()) + ")");
    menu.addSeparator();
    menu.addItem (starter, "the starter sounds");
    menu.addItem (clearKit, "clear the kit", any);
    menu.addSeparator();
    menu.addItem (startFresh, "start fresh: no sounds, every setting at its start");
    menu.addItem (resetSettings, "reset settings, keep the sounds");
    menu.addItem (askChop, "ask to chop long sounds", true, kits::isSettingOn ("askChop"));
    menu.addSeparator();
    menu.addItem (stopAll, "stop all sound");
}

void KitMenu::show (juce::Component* anchor)
{
    juce::PopupMenu menu;
    build (menu);
    // The callback captures this, so the frame's safe pointer is tested before any member is
    // touched.
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    uikit::showToggleMenu (menu, anchor, [this, safe] (int id) {
        if (safe != nullptr)
            choose (id);
    });
}

void KitMenu::choose (int id)
{
    const auto p = panel.services();
    switch (id)
    {
        case pickFiles: panel.pickSoundFiles(); break;
        case takeOut: p.editing().removeZone (p.editing().picked()); break;
        case starter:
        {
            // The scope lasts until the end of the case, so whatever the starter kit changes falls
            // inside one edit of the history.
            const undo::EditScope step (&p.history());
            p.kitState().buildStarterKit();
            break;
        }
        case clearKit:
        {
            const undo::EditScope step (&p.history());
            p.editing().setZones ({});
            break;
        }
        case saveAs: saving.showSaveDialog(); break;
        case showKitsFolder:
        {
            const auto folder = kits::userKitsFolder();
            // The conditions run from left to right: a folder must be known, then it must exist or
            // be created, and only then is openFolder called, if one is set.
            if (folder != juce::File() && (folder.isDirectory() || folder.createDirectory()) && openFolder)
                openFolder (folder);
            break;
        }
        case previousKit: p.kitFiles().swapToPreviousKit(); break;
        // This entry and the next share one call; the flag is true for the one that keeps the
        // sounds.
        case startFresh: p.kitState().startFresh (false); break;
        case resetSettings: p.kitState().startFresh (true); break;
        case stopAll:
            p.stopAllSound();
            panel.showStatus ("all sound stopped", 2000);
            break;
        case askChop:
        {
            // The old state is read before the write, because both the new value and the message
            // are derived from it.
            const bool wasOn = kits::isSettingOn ("askChop");
            kits::setSetting ("askChop", wasOn ? "0" : "1");
            panel.showStatus (! wasOn ? "long sounds: it asks to chop them" : "long sounds go in whole, no question", 3000);
            break;
        }
        default:
            if (id >= firstKit)
            {
                // The list again: a kit may have come or gone while the menu was open.
                const auto kits = kits::listUserKits (kits::userKitsFolder());
                // The range check comes first, so an id past the end of the fresh list loads
                // nothing. The message appears only when a load was tried and failed.
                if (id - firstKit < kits.size() && ! p.kitFiles().loadUserKit (kits[id - firstKit]))
                    panel.showStatus ("couldn't load that kit: the file may be damaged", 6000);
            }
            break;
    }
    refreshZoneControls (panel);
}

juce::PopupMenu KitMenu::keptLoopsMenu() const
{
    juce::PopupMenu menu;
    const auto& list = panel.services().editing().list();
    const auto& zones = list.zones();
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const auto& z = zones[i];
        // Only zones with a source are listed. The skipped ones still use up their index, so the
        // ids may have gaps but always lead back to the right zone.
        if (! z.source)
            continue;
        // Parts are the zones whose parent is this zone's id. A loop named "beat" with four of
        // them reads "beat  (4 parts)", and one with none reads "(0 parts)".
        const auto parts = std::count_if (zones.begin(), zones.end(), [&z] (const Zone& o) { return o.parent == z.id; });
        juce::String name = z.label;
        // Without a label the name comes from the path: "starter:kick" gives "kick", and a file
        // path gives its file name without the extension.
        if (name.isEmpty())
            name = z.path.startsWith ("starter:") ? z.path.fromFirstOccurrenceOf (":", false, false)
                                                  : juce::File::createFileWithoutCheckingPath (z.path).getFileNameWithoutExtension();
        // The index is raised by one because a popup menu reserves id 0 for being dismissed
        // without a choice.
        menu.addItem ((int) i + 1, name + "  (" + juce::String ((int) parts) + (parts == 1 ? " part)" : " parts)"), true,
                      (int) i == panel.services().editing().picked());
    }
    return menu;
}

void KitMenu::showKeptLoops (juce::Component* anchor)
{
    juce::Component::SafePointer<juce::Component> safe (&panel.frameComponent());
    uikit::showMenu (keptLoopsMenu(), anchor, [this, safe] (int id) {
        if (safe != nullptr)
            chooseKeptLoop (id);
    });
}

void KitMenu::chooseKeptLoop (int id)
{
    // Id 0 stops here, and so does an index the list no longer has, leaving the picked sound as it
    // was.
    if (id <= 0 || ! panel.services().editing().list().isValidIndex (id - 1))
        return;
    panel.services().editing().pick (id - 1);
    refreshZoneControls (panel);
}
} // namespace qv::sampler

// The kit menu as it is built from the kit of the moment, what its items do, the kept loops'
// menu, the picked sound put on a key, the menu that moves the whole kit, and saving kits: the
// prompt's folder memory, the replace question, the save shortcut, the save icon and the preset
// overlay's "save as", and a folder that cannot be written, which says so and loses nothing.

#include "sampler/tests/BrowseTestSupport.h"
#include "framework/settings/Settings.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/kit/KitMenu.h"
#include "sampler/editor/kit/KitSaving.h"
#include "sampler/editor/kit/TransposeMenu.h"
#include "sampler/editor/presets/PresetArea.h"
#include "sampler/editor/drops/PickedOnKey.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/UserFolders.h"
#include "testing/OnScreen.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
/** Every item as "id text", "-" for a disabled one and "*" for a ticked one; a submenu as
    "[text: items]". */
juce::String describe (const juce::PopupMenu& menu)
{
    // Submenus are tested first and described by recursion. An item with neither a submenu nor an
    // id, such as a separator, is left out. The marks come in a fixed order, " -" before " *", and
    // a submenu's own enabled and ticked states are not shown.
    juce::StringArray out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            out.add ("[" + item.text + ": " + describe (*item.subMenu) + "]");
        else if (item.itemID != 0)
            out.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " -") + (item.isTicked ? " *" : ""));
    }
    return out.joinIntoString (" | ");
}

/** The kit area's menus and saving, built over the panel as the kit area builds its own, so
    that their items and answers are driven one by one; what the area's own do is reached
    through the frame's calls (saveKit, showKitSaveDialog), as the panel's controls reach it. */
struct KitParts
{
    // The menu's constructor takes saving, so saving must stay declared above it: members are
    // built in the order of their declaration, not of this list.
    explicit KitParts (TembrixFrame& frame) : saving (frame), menu (frame, saving), move (frame) {}
    KitSaving saving;
    KitMenu menu;
    TransposeMenu move;
};
juce::String status (edtest::Rig& rig) { return rig.panel().statusLine().text(); }

juce::String built (edtest::Rig& rig)
{
    // Builds a fresh set of parts and a fresh menu on each call, so the text shows the state at
    // that moment and nothing kept from an earlier build.
    KitParts kit (rig.panel());
    juce::PopupMenu menu;
    kit.menu.build (menu);
    return describe (menu);
}

/** The answer the open prompt posts back arrives through the message loop. */
void answer (edtest::Rig& rig, bool ok, const juce::String& typed = {})
{
    // An empty typed text leaves the name the prompt proposes, while blanks count as typed and go
    // into the field. A failed assertion here ends this helper, not the test that called it, and
    // callers must pump messages before they look at the result.
    auto& prompt = rig.panel().promptBox();
    ASSERT_TRUE (prompt.isOpen());
    if (typed.isNotEmpty())
        prompt.current()->nameField.setText (typed);
    prompt.press (ok);
}
} // namespace

TEST (TembrixKitMenu, ItsItemsFollowTheKitOfTheMoment)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    // With no sounds, taking out, saving and clearing are disabled, and a disabled line stands in
    // for the list of kits. Item 7 is absent, as no earlier kit is kept yet.
    EXPECT_EQ (built (rig), "1 pick a sample or a folder... | 2 take this sound out - | 5 save as... - | "
                            "[load kit: 99 no kits of yours yet - | 6 show the kits folder] | 3 the starter sounds | 4 clear the kit - | "
                            "8 start fresh: no sounds, every setting at its start | 9 reset settings, keep the sounds | "
                            "11 ask to chop long sounds * | 10 stop all sound");

    p.kitState().buildStarterKit();
    p.editing().pick (0);
    // Saved in the order Keys/Soft, Beats but expected as 100 Beats, 101 Keys/Soft: the ids follow
    // the listing, not the order of saving.
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Keys/Soft"));
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Beats"));
    // The tick in the load list follows the kit's name, so the kit takes the name of one of the
    // two saved ones.
    p.editing().rename ("Keys/Soft");
    // Brings up item 7. The name has a folder in front to show that the menu gives the last part
    // alone, "My Edit".
    p.editing().keepPrevious ({ {}, "Old/My Edit", {} });
    kits::setSetting ("askChop", "0");
    EXPECT_EQ (built (rig), "1 pick a sample or a folder... | 2 take this sound out | 5 save as... | "
                            "[load kit: 100 Beats | 101 Keys/Soft * | 6 show the kits folder] | 7 your last kit edit (My Edit) | "
                            "3 the starter sounds | 4 clear the kit | 8 start fresh: no sounds, every setting at its start | "
                            "9 reset settings, keep the sounds | 11 ask to chop long sounds | 10 stop all sound");
}

TEST (TembrixKitMenu, ItsItemsActOnTheKit)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    KitParts kit (rig.panel());
    auto& menu = kit.menu;

    menu.choose (KitMenu::starter);
    // The number of starter sounds is kept as the measure for the undo and for the loading below,
    // whatever the starter kit holds.
    const auto starterSize = p.editing().list().size();
    ASSERT_GT (starterSize, 0);
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Mine"));

    // Emptied so that the count of one further down belongs to the clearing and not to the starter
    // kit or the save.
    p.history().clear();
    menu.choose (KitMenu::clearKit);
    EXPECT_EQ (p.editing().list().size(), 0);
    // The undo step is completed a little after the edit, so the test waits until there is
    // something to undo and nothing pending. Counting or undoing earlier could meet a half-made
    // step.
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return p.history().canUndo() && ! p.history().isPending(); }, 10000));
    EXPECT_EQ (p.history().undoSteps().size(), 1u) << "clearing is one undo step";
    p.history().undo();
    EXPECT_EQ (p.editing().list().size(), starterSize);

    // The kit is cleared again, so the sounds counted after the load can't be those the undo
    // brought back.
    menu.choose (KitMenu::clearKit);
    menu.choose (KitMenu::firstKit); // "Mine", the only kit
    EXPECT_EQ (p.editing().list().size(), starterSize);
    EXPECT_EQ (p.kit().name(), "Mine");
    menu.choose (KitMenu::firstKit + 1);
    EXPECT_EQ (p.kit().name(), "Mine") << "an id past the list does nothing";

    // The kit's folder stays and its file is replaced by text that can't be loaded as a kit. The
    // kit is therefore still offered, and choosing it must say that it failed.
    ASSERT_TRUE (kits::kitFolderOf (kits::userKitsFolder(), "Mine").getChildFile (kits::kitFileName).replaceWithText ("<SOUNDS/>"));
    const auto damaged = kits::listUserKits (kits::userKitsFolder()).indexOf ("Mine");
    ASSERT_GE (damaged, 0) << "a damaged kit file is still listed";
    // A kit's id is firstKit plus its index in the listing, so the index is looked up instead of
    // assumed.
    menu.choose (KitMenu::firstKit + damaged);
    EXPECT_EQ (status (rig), "couldn't load that kit: the file may be damaged");

    // A known start: the item flips the setting, so the first choice must turn it off and the
    // second on again.
    kits::setSetting ("askChop", "1");
    menu.choose (KitMenu::askChop);
    EXPECT_FALSE (kits::isSettingOn ("askChop"));
    EXPECT_EQ (status (rig), "long sounds go in whole, no question");
    menu.choose (KitMenu::askChop);
    EXPECT_TRUE (kits::isSettingOn ("askChop"));
    EXPECT_EQ (status (rig), "long sounds: it asks to chop them");

    menu.choose (KitMenu::stopAll);
    EXPECT_EQ (status (rig), "all sound stopped");

    juce::File opened;
    // Catches the folder in place of opening it on the desktop, and lets the test see which one
    // was asked for.
    menu.openFolder = [&opened] (const juce::File& f) { opened = f; };
    ASSERT_TRUE (kits::userKitsFolder().deleteRecursively());
    menu.choose (KitMenu::showKitsFolder);
    EXPECT_EQ (opened, kits::userKitsFolder());
    EXPECT_TRUE (opened.isDirectory()) << "a missing kits folder is made first";

    // Start fresh goes further than clearing the kit: the preset goes back to "Init" as well.
    menu.choose (KitMenu::startFresh);
    EXPECT_EQ (p.editing().list().size(), 0);
    EXPECT_EQ (p.presets().name(), "Init");
}

TEST (TembrixKitMenu, KeptLoopsAreListedWithTheirParts)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    // The first three zones are kept loops and the last three are parts. Each loop is named from
    // something else: the file name without its ending, the text after "starter:", and the label.
    std::vector<Zone> zones (6);
    zones[0].path = "/x/Drum Loop.wav";
    zones[0].source = true;
    zones[0].id = 10;
    zones[1].path = "starter:tone";
    zones[1].source = true;
    zones[1].id = 11;
    zones[2].label = "Break";
    zones[2].source = true;
    zones[2].id = 12;
    for (int i = 3; i < 6; ++i)
    {
        zones[(size_t) i].path = "/x/part.wav";
        // Parts point at their loop by id, not by index: zone 3 belongs to id 11, zones 4 and 5 to
        // id 10. That gives 2 parts for the drum loop, 1 for the tone and 0 for the break.
        zones[(size_t) i].parent = i == 3 ? 11 : 10;
        zones[(size_t) i].id = 20 + i;
    }
    p.editing().setZones (std::move (zones));
    p.editing().pick (1);
    KitParts kit (rig.panel());
    EXPECT_EQ (describe (kit.menu.keptLoopsMenu()), "1 Drum Loop  (2 parts) | 2 tone  (1 part) * | 3 Break  (0 parts)");
    // Item numbers start at 1 because a dismissed menu answers 0, so item 3 is the third loop,
    // here zone 2.
    kit.menu.chooseKeptLoop (3);
    EXPECT_EQ (p.editing().picked(), 2);
    kit.menu.chooseKeptLoop (0);
    EXPECT_EQ (p.editing().picked(), 2) << "a dismissed menu picks nothing";
}

TEST (TembrixKitSaving, ThePromptRemembersTheFolderAndAsksBeforeReplacing)
{
    edtest::Rig rig;
    auto& p = *rig.processor;
    KitParts kit (rig.panel());
    auto& saving = kit.saving;
    // The folder exists before the save, so it is among the group folders that the start folder is
    // checked against.
    ASSERT_TRUE (kits::userKitsFolder().getChildFile ("Drums").createDirectory());

    rig.panel().showKitSaveDialog();
    // The folder is typed as part of the name. The kit is stored under "Drums/My Kit", while the
    // message gives the last part alone.
    answer (rig, true, "Drums/My Kit");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return status (rig) == "saved: My Kit"; }, 10000));
    EXPECT_TRUE (kits::isUserKit (kits::userKitsFolder(), "Drums/My Kit"));
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "Drums");
    EXPECT_EQ (saving.startFolder (kits::listKitGroupFolders (kits::userKitsFolder())), "Drums")
        << "the kit is one of the user's: its own folder";

    const auto kitFile = kits::kitFolderOf (kits::userKitsFolder(), "Drums/My Kit");
    // Kept to show that a cancelled replace leaves the file as it was; a rewrite would give it a
    // newer time.
    const auto savedAt = kitFile.getChildFile (kits::kitFileName).getLastModificationTime();
    // The same name again, past the prompt for the name: since the kit exists, the replace
    // question must open before a byte is written.
    saving.saveTyped ("Drums/My Kit");
    ASSERT_TRUE (rig.panel().promptBox().isOpen());
    EXPECT_EQ (rig.panel().promptBox().current()->request.title, "Replace kit?");
    EXPECT_EQ (rig.panel().promptBox().current()->request.message, "\"Drums/My Kit\" already exists. Replace it?");
    // The line still says "saved: My Kit" from the first save, so it is emptied to let a wrong
    // save show itself.
    rig.panel().showStatus ({}, 0);
    answer (rig, false);
    qtest::pumpUntil ([&] { return ! rig.panel().promptBox().isOpen(); }, 10000);
    EXPECT_EQ (status (rig), "") << "cancelling saves nothing";
    EXPECT_EQ (kitFile.getChildFile (kits::kitFileName).getLastModificationTime(), savedAt);

    // A new name needs no question, so this saves at once and the status can be read without
    // pumping messages.
    saving.saveTyped ("Plain");
    EXPECT_EQ (status (rig), "saved: Plain");
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "Plain") << "a bare name is stored as the folder itself";
    EXPECT_EQ (saving.startFolder (kits::listKitGroupFolders (kits::userKitsFolder())), "")
        << "which the next prompt ignores: no group folder has that name";

    rig.panel().showStatus ({}, 0);
    // The blanks, the slash and the ".." all fall away when the name is cleaned. With no name left
    // there is neither a save nor a question nor a message.
    saving.saveTyped ("  / .. / ");
    EXPECT_EQ (status (rig), "") << "a name that cleans to nothing saves nothing";
    EXPECT_FALSE (rig.panel().promptBox().isOpen());
    juce::ignoreUnused (p);
}

// What a name prompt hands on: with a folder picker, the folder, a slash and the trimmed name (the
// top level: the trimmed name alone); a name of blanks alone unchanged, with no folder before it;
// without a picker, the name as typed.
TEST (TembrixKitSaving, ThePromptHandsOnTheFolderAndTheTrimmedNameButBlanksAsTyped)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    const juce::StringArray folders { "A", "A/B", "Kits/My" };
    struct Case
    {
        bool picker;
        const char *folder, *typed, *passed;
    };
    // In the first case "  Kick  " in "Kits/My" loses its blanks and becomes "Kits/My/Kick". The
    // blank cases must not turn into "A/B/" plus blanks, which a later cleaning could take for the
    // folder's own name.
    for (const auto& c : { Case { true, "Kits/My", "  Kick  ", "Kits/My/Kick" }, Case { true, "", "  Kick  ", "Kick" },
                           Case { true, "A/B", "   ", "   " }, Case { true, "", "   ", "   " },
                           Case { false, "", "  Kick  ", "  Kick  " }, Case { false, "", "   ", "   " } })
    {
        // The callback writes to these two locals, so the loop must not leave the round before the
        // answer has come. The flag tells that it came, whatever text it brought.
        bool answered = false;
        juce::String passed;
        panel.promptForName ("Save", "Name it", "Save", "My Kit", [&] (const juce::String& text) {
            passed = text;
            answered = true;
        }, c.picker ? &folders : nullptr, c.folder);
        answer (rig, true, c.typed);
        ASSERT_TRUE (qtest::pumpUntil ([&] { return answered; }, 10000)) << c.typed;
        EXPECT_EQ (passed, juce::String (c.passed)) << "\"" << c.typed << "\" in \"" << c.folder << "\"";
    }
}

// A blank kit name in a nested folder saves no kit named after the folder.
TEST (TembrixKitSaving, ABlankNameInAFolderSavesNothing)
{
    edtest::Rig rig;
    // The folder A/B is real but holds no kit. If the blank name were joined to it and then
    // cleaned, "A/B" would remain and a kit would be written into the group folder itself.
    ASSERT_TRUE (kits::userKitsFolder().getChildFile ("A").getChildFile ("B").createDirectory());
    rig.panel().showStatus ({}, 0);
    rig.panel().showKitSaveDialog();
    ASSERT_TRUE (rig.panel().promptBox().isOpen());
    auto* picker = rig.panel().promptBox().current()->picker.get();
    ASSERT_NE (picker, nullptr);
    // Choosing the folder in the picker takes the way a user does, instead of typing it in front
    // of the name.
    picker->setFolder ("A/B");
    ASSERT_EQ (picker->getFolder(), "A/B");
    answer (rig, true, "   ");
    // The answer is posted through the message loop; a message posted after it arrives after it.
    bool after = false;
    juce::MessageManager::callAsync ([&after] { after = true; });
    ASSERT_TRUE (qtest::pumpUntil ([&] { return after && ! rig.panel().promptBox().isOpen(); }, 10000));
    EXPECT_FALSE (kits::isUserKit (kits::userKitsFolder(), "A/B"));
    // Looks for the kit file itself as well, so the test does not rest on isUserKit alone.
    EXPECT_FALSE (kits::kitFolderOf (kits::userKitsFolder(), "A/B").getChildFile (kits::kitFileName).existsAsFile());
    EXPECT_EQ (status (rig), "") << "nothing was saved, so nothing says so";
}

// The other areas' controls save the kit as the user clicks them, through the frame's calls for
// the kit area: the drop controls' save icon saves a kit of the user's in place, and the preset
// overlay's "save as" asks for the kit's name and folder and saves the kit with its preset.
TEST (TembrixKitSaving, TheSaveIconAndSaveAsReachTheKitsSaving)
{
    edtest::Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    // Sends the release at the component's centre through its own mouseUp, so the control's
    // handling of the mouse is covered and not just its callback.
    const auto click = [] (juce::Component& c) { c.mouseUp (uitest::leftButtonEvent (c, c.getLocalBounds().getCentre().toFloat())); };

    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Live/Set"));
    // Saving alone is not relied on to name the kit; the name must match a kit in the user's
    // folder for the icon to save in place.
    p.editing().rename ("Live/Set");
    const auto kitFile = kits::kitFolderOf (kits::userKitsFolder(), "Live/Set").getChildFile (kits::kitFileName);
    const auto saved = kitFile.loadFileAsString();
    // A change of gain gives the saved file something to differ by; without an edit, a skipped
    // save would leave the same text as a good one.
    p.editing().editZone (0, [] (Zone& z) { z.gain = -6.0f; });
    panel.showStatus ({}, 0);
    click (browsetest::roomOf (rig).drops.saveIcon);
    EXPECT_EQ (status (rig), "saved: Set");
    EXPECT_FALSE (panel.promptBox().isOpen()) << "a kit of the user's is saved in place";
    EXPECT_NE (kitFile.loadFileAsString(), saved) << "the edit is in the kit file";

    panel.showPresets (true);
    // The cast is to a reference, so a room of another type throws here instead of giving a null
    // that needs a check.
    auto& overlay = dynamic_cast<presetui::PresetRoom&> (panel.room ("presets"));
    ASSERT_TRUE (overlay.page.saveButton.isShowing() || overlay.page.saveButton.isVisible());
    click (overlay.page.saveButton);
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "Save");
    auto* picker = panel.promptBox().current()->picker.get();
    ASSERT_NE (picker, nullptr) << "the kit's folder picker";
    EXPECT_EQ (picker->getFolder(), "Live") << "starting in the folder of the kit of the user's";
    // The bare name is joined to the picker's folder, "Live" plus "Mine", which is why the kit is
    // looked for as "Live/Mine" below.
    answer (rig, true, "Mine");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return status (rig) == "saved: Mine"; }, 10000));
    EXPECT_TRUE (kits::isUserKit (kits::userKitsFolder(), "Live/Mine"));
    // The preset lies at the same relative path as the kit, in the presets folder and with the
    // preset ending.
    EXPECT_TRUE (kits::userPresetsFolder().getChildFile (juce::String ("Live/Mine") + kits::presetExtension).existsAsFile())
        << "with its preset";
}

TEST (TembrixKitSaving, TheShortcutSavesAUserKitInPlaceAndAFailureSaysSo)
{
    edtest::Rig rig;
    auto& p = *rig.processor;
    KitParts kit (rig.panel());
    auto& saving = kit.saving;

    // The rig starts with the starter kit, which is not in the user's folder, so there is no place
    // to save to without asking.
    rig.panel().saveKit();
    ASSERT_TRUE (rig.panel().promptBox().isOpen()) << "a kit that is not the user's asks for a name";
    EXPECT_EQ (rig.panel().promptBox().current()->request.title, "Save");
    // Closed without an answer, so that the check after the next save speaks of that save and not
    // of this prompt.
    rig.panel().promptBox().close();

    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Live/Set"));
    p.editing().rename ("Live/Set");
    rig.panel().saveKit();
    EXPECT_EQ (status (rig), "saved: Set");
    EXPECT_FALSE (rig.panel().promptBox().isOpen());

    // A kits folder that cannot be made: its parent is a plain file.
    testfiles::Folder folder;
    folder.file ("blocker").replaceWithText ("x");
    // A folder can't be made below a plain file, so creating the kits folder fails on each
    // platform without touching permissions.
    kitsTestRoot = folder.file ("blocker/kits").getFullPathName();
    // The whole kit as text and its name, taken before the failing save, so that a change to
    // either is caught afterwards.
    const auto zonesBefore = p.kitState().kitAsText();
    const auto nameBefore = p.kit().name();
    p.editing().rename ("Live/Set");
    // No kit of this name exists, so the replace question doesn't come first and the save goes
    // straight to the folder it can't make.
    saving.saveTyped ("Other");
    EXPECT_EQ (status (rig), "couldn't save the kit: its folder can't be written");
    ASSERT_TRUE (rig.panel().promptBox().isOpen());
    EXPECT_EQ (rig.panel().promptBox().current()->request.title, "Couldn't save");
    EXPECT_EQ (rig.panel().promptBox().current()->request.message, "Check that " + kits::userKitsFolder().getFullPathName() + " is writable.");
    EXPECT_EQ (p.kitState().kitAsText(), zonesBefore) << "the kit in the sampler is untouched";
    EXPECT_EQ (p.kit().name(), nameBefore);
    // The root outlives this test, so it is emptied to keep later tests away from the blocked
    // folder.
    kitsTestRoot = {};
}
} // namespace qv::sampler

namespace qv::sampler
{
namespace
{
/** The item of the "start on" submenu and its octave submenus. */
const juce::PopupMenu::Item* startOnItem (const juce::PopupMenu& menu)
{
    // The pointer leads into the menu that was passed in, so the caller must keep that menu alive
    // while it uses the item. That is why the built menus below are held in locals.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text.startsWith ("start on"))
            return &it.getItem();
    return nullptr;
}
} // namespace

TEST (TembrixTransposeMenu, StartOnNamesTheLowestKeyAndMovesTheKitThere)
{
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    KitParts kit (rig.panel());
    auto& menu = kit.move;
    std::vector<Zone> zones (3);
    zones[0].keyLow = zones[0].keyHigh = zones[0].root = 36;
    zones[1].keyLow = zones[1].keyHigh = zones[1].root = 40;
    // Lower than the two sounds on purpose: if the kept loop were counted, the lowest key would be
    // 20 and the menu would not say C1, which is key 36.
    zones[2].keyLow = zones[2].keyHigh = zones[2].root = 20;
    zones[2].source = true; // a kept loop is not on the keys
    for (auto& z : zones)
        z.path = "starter:tone";
    p.editing().setZones (std::move (zones));

    // The menu is held in a local because startOn and its submenu are read from it in the checks
    // below.
    const auto built = menu.build();
    const auto* startOn = startOnItem (built);
    ASSERT_NE (startOn, nullptr);
    EXPECT_EQ (startOn->text, "start on (now C1)");
    EXPECT_TRUE (startOn->isEnabled);
    ASSERT_NE (startOn->subMenu, nullptr);
    juce::StringArray octaves, ticked;
    for (juce::PopupMenu::MenuItemIterator it (*startOn->subMenu); it.next();)
    {
        octaves.add (it.getItem().text);
        if (it.getItem().isTicked)
        {
            ticked.add (it.getItem().text);
            // Keys are searched inside a ticked octave alone, so the list ends up with the
            // octave's text followed by its ticked key.
            for (juce::PopupMenu::MenuItemIterator key (*it.getItem().subMenu); key.next();)
                if (key.getItem().isTicked)
                    ticked.add (juce::String (key.getItem().itemID) + " " + key.getItem().text);
        }
    }
    // 128 keys make 10 full octaves of 12 and a rest of 8, keys 120 to 127, which form the
    // eleventh entry, C8 to G8.
    EXPECT_EQ (octaves.size(), 11);
    EXPECT_EQ (octaves[0], "C-2 to B-2");
    EXPECT_EQ (octaves[10], "C8 to G8") << "the last octave stops at key 127";
    // Key 36 is the lowest, so its octave and its own item are ticked. A key's id is its number
    // added to a fixed first id: 100 + 36 = 136.
    EXPECT_EQ (ticked, juce::StringArray ("C1 to B1", "136 C1"));

    // The choice names the new lowest key, not a distance. The lowest goes from 36 to 40, so the
    // whole kit shifts by 4 and the sound on 40 lands on 44.
    menu.choose (TransposeMenu::firstKey + 40); // E1
    EXPECT_EQ (p.editing().zones()[0].keyLow, 40) << "the kit moves up 4 semitones";
    EXPECT_EQ (p.editing().zones()[1].keyLow, 44);
    // Item 2 moves the kit down an octave, 40 to 28, and item 3 below moves it up a semitone, 28
    // to 29.
    menu.choose (2);
    EXPECT_EQ (p.editing().zones()[0].keyLow, 28);
    menu.choose (3);
    EXPECT_EQ (p.editing().zones()[0].keyLow, 29);

    // A second rig with a kept loop and no sound on the keys: there is no lowest key to name, so
    // the item loses its "now" and is disabled.
    edtest::Rig loopsOnly (edtest::Kit::empty);
    std::vector<Zone> kept (1);
    kept[0].path = "starter:tone";
    kept[0].source = true;
    loopsOnly.processor->editing().setZones (std::move (kept));
    KitParts otherKit (loopsOnly.panel());
    auto& other = otherKit.move;
    const auto none = other.build();
    ASSERT_NE (startOnItem (none), nullptr);
    EXPECT_EQ (startOnItem (none)->text, "start on");
    EXPECT_FALSE (startOnItem (none)->isEnabled);
    // Chosen by id although the item is disabled, to show that the command itself also copes with
    // having no sound to move.
    other.choose (TransposeMenu::firstKey + 48);
    EXPECT_EQ (loopsOnly.processor->statusText(), "no sounds on the keys to move");
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixPickedOnKey, AMarkedPartBecomesASoundOnTheKeyAndAPreviewMovesWhole)
{
    edtest::Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto* wave = dynamic_cast<WaveView*> (panel.room ("wave view").findChildWithID ("wave"));
    ASSERT_NE (wave, nullptr);
    // The starter sounds get their samples in the background; the wave view's part is placed once
    // the first zone has its own.
    ASSERT_TRUE (qtest::pumpUntil ([&p] { return p.editing().zones()[0].sample != nullptr; }, 10000));
    const auto count = p.editing().list().size();
    // The id is copied as a number, since the list grows below and a reference into the zones
    // might not outlive that.
    const int sourceId = p.editing().zones()[0].id;

    p.editing().pick (0);
    // The part is marked in fractions of the sound, 0.2 to 0.4. The new zone must therefore span
    // 0.2, with 0.02 allowed for edges that shift slightly.
    wave->partFrom = 0.2;
    wave->partTo = 0.4;
    // Key 200 lies beyond the keyboard and must be held to 127, the highest MIDI key.
    placePickedOnKey (panel, wave, 200);
    ASSERT_EQ (p.editing().list().size(), count + 1) << "a new sound of the part";
    const auto& made = p.editing().zones()[(size_t) p.editing().picked()];
    EXPECT_NE (made.id, sourceId) << "the new sound is picked";
    EXPECT_EQ (made.keyLow, 127) << "the key is held to the keys";
    EXPECT_NEAR (made.end - made.start, 0.2f, 0.02f) << "it plays the marked part";

    // One browsing sound replaces the kit, so the size of the list tells a move, which leaves 1,
    // from a copy, which would make 2.
    std::vector<Zone> zones (1);
    zones[0].path = "starter:tone";
    zones[0].preview = true;
    zones[0].keyLow = zones[0].keyHigh = zones[0].root = 40;
    p.editing().setZones (std::move (zones));
    p.editing().pick (0);
    // Both ends at -1 take the mark away; the part left from above would otherwise still be marked
    // for this placement.
    wave->partFrom = wave->partTo = -1.0;
    placePickedOnKey (panel, wave, 52);
    ASSERT_EQ (p.editing().list().size(), 1) << "the browsing sound itself moves";
    EXPECT_EQ (p.editing().zones()[0].keyLow, 52);

    // The list has one sound, so index 5 picks none, and placing must answer with a message
    // instead of reaching past the list.
    p.editing().pick (5);
    panel.showStatus ({}, 0);
    placePickedOnKey (panel, wave, 60);
    EXPECT_EQ (panel.statusLine().text(), "pick a sound first");
}
} // namespace qv::sampler

namespace qv::sampler
{
// The shortcut reaches the panel from whichever of its controls has the keyboard.
TEST (TembrixKitSavingOnScreen, CommandSSavesTheUsersKitInPlace)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Live/Short"));
    p.editing().rename ("Live/Short");
    auto* list = rig.panel().room ("browse").findChildWithID ("kit");
    ASSERT_NE (list, nullptr);
    // The list inside the browse room is made to take the keyboard, so the shortcut starts at a
    // control deep in the panel and has to travel up to it.
    list->setWantsKeyboardFocus (true);
    list->grabKeyboardFocus();
    // A key press goes to the component that has the focus and then to its parents, so the key is
    // sent only after the focus has really arrived.
    ASSERT_TRUE (qtest::pumpUntil ([list] { return list->hasKeyboardFocus (false); }, 10000));
    auto* peer = rig.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // Emptied so that the message checked below can come from this key press alone.
    rig.panel().showStatus ({}, 0);
    // Sent through the window's peer, the way a key from the system arrives. True means that a
    // component on the way up took the key.
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (rig.panel().statusLine().text(), "saved: Short");
}
} // namespace qv::sampler

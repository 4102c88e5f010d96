// The preset row menu's ids over long folder lists, and the row rename some products offer.

#include "BrowserTestSupport.h"

#include <set>

namespace qv
{
using browsertest::FakeLibrary;
using browsertest::Host;
using browsertest::answer;
using browsertest::promptMessage;
using browsertest::promptTitle;

namespace
{
// Adds a rename that really moves the file in the test store. The tests can then follow one answer
// from the menu through the library to the disk.
struct RenamingLibrary : FakeLibrary
{
    bool renamePreset (const juce::String& from, const juce::String& to) override
    {
        const auto store = browsertest::testStore();
        const auto target = presets::presetFile (store, to);
        // The order of the checks matters: an unusable or taken name is refused before
        // createDirectory runs, so a refusal leaves no empty folder behind.
        if (target == juce::File() || target.exists() || ! target.getParentDirectory().createDirectory().wasOk())
            return false;
        if (! presets::presetFile (store, from).moveFileTo (target))
            return false;
        // The loaded name follows only if it was this preset that moved, and only after the move
        // has succeeded.
        if (name == from)
            name = to;
        return true;
    }
};

// Setting these words is what makes the page offer a rename at all. The typed name takes the place
// of {name} in the refusal.
presetbrowser::Traits renamingTraits()
{
    auto t = browsertest::testTraits();
    t.words.renameItem = "rename...";
    t.words.renameRowTitle = "Rename preset";
    t.words.renameRowMessage = "New name";
    t.words.renameRefusedTitle = "Can't rename";
    t.words.renameRefusedMessage = "\"{name}\" is taken here, or the name can't be used.";
    return t;
}

// The names count from 0, so a list of 1200 ends with F1199.
juce::StringArray numberedFolders (int n)
{
    juce::StringArray out;
    for (int i = 0; i < n; ++i)
        out.add ("F" + juce::String (i));
    return out;
}

// Every id of the menu, sub-menus included.
juce::Array<int> idsOf (const juce::PopupMenu& menu)
{
    juce::Array<int> ids;
    // The true makes the iterator enter the sub-menus. Entries with id 0 can't be chosen and are
    // left out; repeated ids are kept, so that a collision shows up against the set's size.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            ids.add (it.getItem().itemID);
    return ids;
}
} // namespace

TEST (PresetRowMenu, IdsNeverCollideHoweverManyFolders)
{
    FakeLibrary lib;
    Host host (lib, renamingTraits());
    const presetbrowser::PresetRef user { "One", "yours", -1, "One" };
    // The sizes lie around the point where fixed ranges would meet. With 999 folders the copy ids
    // run from 1000 to 1999; one more would reach 2000, the family's id for moving to the top
    // level.
    for (const int n : { 0, 998, 999, 1000, 1500, 12000 })
    {
        const auto folders = numberedFolders (n);
        const auto ids = idsOf (host.page.rowMenu (user, folders));
        const std::set<int> unique (ids.begin(), ids.end());
        EXPECT_EQ ((int) unique.size(), ids.size()) << n << " folders";
        // Each sub-menu holds the top level and the n folders, and four single items follow: new
        // folder, rename, export and delete. With no folders that makes 2 * 1 + 4 = 6.
        EXPECT_EQ (ids.size(), 2 * (n + 1) + 4) << n << " folders: every folder in both sub-menus";
    }

    // Below 1000 folders the ids are the family's; past it the last folder still answers as itself.
    EXPECT_EQ (presetbrowser::PresetPage::RowMenuIds (999).copyTop, 1000);
    EXPECT_EQ (presetbrowser::PresetPage::RowMenuIds (999).remove, 3001);
    const auto folders = numberedFolders (1200);
    // The ids depend on the number of folders, so they must be worked out from the same list that
    // rowMenuChosen is given.
    const presetbrowser::PresetPage::RowMenuIds ids (folders.size());
    browsertest::writePreset ("One");
    host.page.setOpen (true);
    host.page.selectGroup ("u:all");
    ASSERT_EQ (host.page.presetRows().size(), 1u);
    // moveTop itself is the top level and folder i answers at moveTop + 1 + i, so this is the last
    // one, F1199.
    host.page.rowMenuChosen (ids.moveTop + 1 + 1199, 0, folders, host.page.presetRows()[0]);
    EXPECT_EQ (host.page.statusText, "moved One to F1199");
    EXPECT_EQ (presets::listUserPresets (browsertest::testStore()), juce::StringArray { "F1199/One" });
}

TEST (PresetRowMenu, RenamingARowKeepsItsFolderAndRefusesATakenName)
{
    RenamingLibrary lib;
    Host host (lib, renamingTraits());
    auto& page = host.page;
    const auto store = browsertest::testStore();
    browsertest::writePreset ("Dub/One");
    browsertest::writePreset ("Dub/Two");
    lib.name = "Dub/One";
    lib.setUserPreset (true);
    page.setOpen (true);
    page.selectGroup ("u:Dub");
    ASSERT_EQ (page.presetRows().size(), 2u);

    EXPECT_TRUE (browsertest::menuItems (page.rowMenu (page.presetRows()[0], {})).contains ("3003 rename..."));
    page.rowMenuChosen (3003, 0, {}, page.presetRows()[0]);
    ASSERT_EQ (promptTitle (page), "Rename preset");
    // The field shows One without Dub, since this rename keeps the preset in its folder.
    EXPECT_EQ (page.prompt.current()->nameField.getText(), "One");
    answer (page, "Deep");
    EXPECT_EQ (presets::listUserPresets (store), (juce::StringArray { "Dub/Deep", "Dub/Two" }));
    EXPECT_EQ (lib.name, "Dub/Deep") << "the loaded preset follows its file";
    EXPECT_EQ (page.pillName, "Deep");

    // A name taken in the folder: refused with the alert, nothing moves.
    page.rowMenuChosen (3003, 0, {}, page.presetRows()[0]);
    answer (page, "Two");
    EXPECT_EQ (promptTitle (page), "Can't rename");
    EXPECT_EQ (promptMessage (page), "\"Two\" is taken here, or the name can't be used.");
    EXPECT_EQ (presets::listUserPresets (store), (juce::StringArray { "Dub/Deep", "Dub/Two" }));
    page.prompt.close();

    // Only the letter case: renamed in place, on any disk.
    page.rowMenuChosen (3003, 0, {}, page.presetRows()[0]);
    answer (page, "DEEP");
    EXPECT_EQ (presets::listUserPresets (store), (juce::StringArray { "Dub/DEEP", "Dub/Two" }));
    EXPECT_EQ (lib.name, "Dub/DEEP");

    // A factory row has no rename; a product without the word offers none either.
    EXPECT_FALSE (browsertest::menuItems (page.rowMenu ({ "Alpha One", "factory", 0, {} }, {})).contains ("3003 rename..."));
    // The library can still rename here, but this host has the plain traits: the words decide what
    // the menu offers.
    Host plain (lib);
    // Searches the joined text for the bare word, so a rename item under another id would be found
    // as well.
    EXPECT_FALSE (browsertest::menuItems (plain.page.rowMenu (page.presetRows()[0], {})).joinIntoString ("|").contains ("rename"));
}
} // namespace qv

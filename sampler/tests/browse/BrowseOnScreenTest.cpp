// The browse area in a window on the private display, with real pointer input: a click on a
// home row hears the sound, a right-click menu makes a folder a favourite, the sample browser's
// places menu adds the folder it shows, and the space key types into the search box but plays
// the picked sound from the list.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/packs/InstalledPacks.h"
#include "testing/OnScreen.h"

namespace qv::sampler
{
namespace
{
using browsetest::AutoHear;
using browsetest::roomOf;
using qtest::openMenu;

// Compares the exact name from the top and gives the first match, or -1 when no row has it. The
// index holds only until the rows change, so the test looks it up again after unfolding or adding
// something.
int rowNamed (const HomeList& list, const juce::String& name)
{
    for (size_t i = 0; i < list.rows.size(); ++i)
        if (list.rows[i].name == name)
            return (int) i;
    return -1;
}

// The row's place is asked for relative to the list as scrolled, then turned into screen
// coordinates, which the real pointer works in.
juce::Point<int> rowCentre (juce::ListBox& list, int row)
{
    return list.localPointToGlobal (list.getRowPosition (row, true).getCentre());
}
} // namespace

TEST (TembrixBrowseOnScreen, AClickOnAHomeRowHearsItAndItsMenuMakesAFolderAFavourite)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    const AutoHear on (true);
    const auto pack = packsFolder().getChildFile ("Clicks");
    pack.getChildFile ("Rims").createDirectory();
    // A one second tone, so that it can still be sounding when the player is asked, after the wait
    // for the heard path.
    ASSERT_TRUE (testfiles::write (pack.getChildFile ("rim.wav"), testfiles::sine (500.0, 48000.0, 1.0), 48000.0));
    auto& rig = *screen.rig;
    auto& room = roomOf (rig);
    auto& home = room.home;
    room.showHome (true);
    // Called directly to unfold the pack: the files inside have no row to click until then.
    home.clickRow (rowNamed (home, "Clicks"));

    ASSERT_TRUE (screen.input.clickAt (rowCentre (home, rowNamed (home, "rim.wav"))));
    // The click comes back as an event through the message loop, so its effect is waited for and
    // not read at once.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return home.heardPath == pack.getChildFile ("rim.wav").getFullPathName(); }, 10000));
    EXPECT_TRUE (rig.processor->preview().player().isPlaying());

    ASSERT_TRUE (screen.input.menuClick (rowCentre (home, rowNamed (home, "Rims")), 3));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, 10000));
    // The exact count guards the index 0 used for the click below.
    const auto items = qtest::menuRows (*openMenu());
    ASSERT_EQ (items.size(), 2u) << "add to favourites, show in finder";
    ASSERT_TRUE (screen.input.menuClick (items[0]->getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return kits::getFavourites().contains (pack.getChildFile ("Rims").getFullPathName()); }, 10000));
    EXPECT_GE (rowNamed (home, "Rims"), 0);
    const int favouritesAt = rowNamed (home, "favourites");
    // The unfolded pack has a row named "Rims" too, so the row right below the favourites header
    // is compared by its path.
    EXPECT_EQ (home.rows[(size_t) favouritesAt + 1].path, pack.getChildFile ("Rims").getFullPathName()) << "listed under favourites now";
}

TEST (TembrixBrowseOnScreen, ThePlacesMenuAddsTheFolderAndSpaceTypesOrPlaysByFocus)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    testfiles::Folder folder;
    ASSERT_TRUE (testfiles::write (folder.file ("tick.wav"), testfiles::sine (800.0, 48000.0, 0.2), 48000.0));
    auto& rig = *screen.rig;
    auto& room = roomOf (rig);
    auto& b = room.browser;
    room.setBrowseOpen (true);
    b.openFolder (folder.dir.getFullPathName());
    // The listing arrives later than the request. Equal numbers mean that the newest request is
    // the one shown, and the rows must be there as well.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.shownListing == b.requestedListing && ! b.rows.empty(); }, 20000));

    ASSERT_TRUE (screen.input.menuClick (b.placesButton.getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, 10000));
    const auto items = qtest::menuRows (*openMenu());
    ASSERT_GE (items.size(), 2u);
    ASSERT_TRUE (screen.input.menuClick (items.back()->getScreenBounds().getCentre())); // "add this folder to favourites"
    ASSERT_TRUE (qtest::pumpUntil ([&] { return kits::getFavourites().contains (folder.dir.getFullPathName()); }, 10000));
    EXPECT_TRUE (b.places.back().favourite);

    int plays = 0;
    // Takes the place of the browser's own handler, so a play asked for from the list is counted
    // here.
    b.onPlayPicked = [&plays] { ++plays; };
    auto* peer = rig.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    b.searchBox.grabKeyboardFocus();
    // The peer hands a key to whichever component has the focus, so the focus must have arrived
    // before the key is sent. Passing true also accepts focus on a child of the box.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.searchBox.hasKeyboardFocus (true); }, 10000));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    EXPECT_EQ (b.searchBox.getText(), " ");
    EXPECT_EQ (plays, 0);
    b.list.grabKeyboardFocus();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.list.hasKeyboardFocus (true); }, 10000));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
    // The same key with the focus on the list: the count goes from 0 to 1.
    EXPECT_EQ (plays, 1);
}
} // namespace qv::sampler

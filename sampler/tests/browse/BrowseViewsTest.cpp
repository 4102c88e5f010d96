// The browse area's views and back history, alone and in the panel with a stand-in store: the
// order back returns through, the bound of the history, a pack page closed before the store is
// left, the catalogue fetched once, and a kit loaded from the store.

#include "sampler/tests/BrowseTestSupport.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/drops/DropArea.h"

namespace qv::sampler
{
namespace
{
using browse::BrowseViews;
using browsetest::roomOf;
using edtest::Rig;

/** A store that counts what the browse area asks of it. */
struct StandInStore : BrowseStore
{
    // True from the first fetch on, so a caller that asks before fetching does so once however
    // often the store is shown.
    bool fetched() const override { return fetches > 0; }
    void fetchCatalogue (bool) override { ++fetches; }
    bool showsPack() const override { return packOpen; }
    void closePack() override
    {
        packOpen = false;
        ++closes;
    }
    // Both outputs are filled whether or not a pack is open; the result alone says if they count.
    // With packOpen false the old cover is still handed over, but false is returned.
    bool packCover (juce::Image& c, juce::String& by) const override
    {
        c = cover;
        by = author;
        return packOpen;
    }
    int fetches = 0, closes = 0;
    bool packOpen = false;
    juce::Image cover;
    juce::String author;
};

struct WithStore
{
    WithStore() : before (storeMaker())
    {
        storeMaker() = [this] (TembrixServices) {
            auto s = std::make_unique<StandInStore>();
            // Ownership goes to the caller with the returned pointer; this raw one is only for
            // looking in, and is good for as long as the caller keeps the store.
            made = s.get();
            return s;
        };
    }
    ~WithStore() { storeMaker() = before; }
    StoreMaker before;
    StandInStore* made = nullptr;
};

/** A build without the store, for as long as it lives. */
struct WithoutStore
{
    // An empty maker is how a build without a store looks to the browse area.
    WithoutStore() : before (storeMaker()) { storeMaker() = nullptr; }
    ~WithoutStore() { storeMaker() = before; }
    StoreMaker before;
};

} // namespace

// Drives the view model alone, with no panel. In the table 0 is the kit's own list, 1 is home and
// 2 is the store.
TEST (TembrixBrowseViews, BackReturnsThroughTheViewsShownAndTheHistoryKeepsTheNewestTwenty)
{
    // Each step: the action, then the view shown afterwards.
    enum Do { home, noHome, store, noStore, back };
    struct Step { Do action; int view; };
    const auto run = [] (BrowseViews& v, Do d) {
        if (d == home || d == noHome)
            v.showHome (d == home);
        else if (d == store || d == noStore)
            v.showStore (d == store);
        else
        {
            // takeBack removes the newest entry and names the view to return to. Showing that view
            // may add an entry of its own, so the history left after the removal is copied and put
            // back; otherwise a second back would return to the view just left.
            const int to = v.takeBack();
            const auto kept = v.backHistory;
            to == BrowseViews::storeView ? v.showStore (true) : (to == BrowseViews::homeView ? (void) v.showHome (true) : v.show (to));
            v.backHistory = kept;
        }
    };
    // In the first case home and store leave the history 0, 1. Back takes 1, then 0, and with
    // nothing left the third back lands on home.
    const std::vector<std::vector<Step>> cases {
        { { home, 1 }, { store, 2 }, { back, 1 }, { back, 0 }, { back, 1 } },
        { { store, 2 }, { noStore, 0 }, { back, 2 }, { back, 0 }, { back, 1 } },
        { { home, 1 }, { home, 1 }, { back, 0 }, { back, 1 } }, // home again pushes nothing
        { { store, 2 }, { home, 1 }, { noHome, 0 }, { back, 1 }, { back, 2 }, { back, 0 } },
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        BrowseViews v;
        for (size_t s = 0; s < cases[c].size(); ++s)
        {
            run (v, cases[c][s].action);
            EXPECT_EQ (v.current(), cases[c][s].view) << "case " << c << " step " << s;
            // Home and store exclude each other; with both off, the kit's list shows.
            EXPECT_FALSE (v.homeShown && v.storeShown);
        }
    }

    BrowseViews v;
    std::vector<int> before;
    // The steps alternate home and store, so each one changes the view and adds an entry: 0, 1, 2,
    // 1, 2 and so on.
    for (int i = 0; i < 25; ++i)
    {
        before.push_back (v.current());
        i % 2 == 0 ? (void) v.showHome (true) : v.showStore (true);
    }
    // Of the 25 entries those at index 5 to 24 remain, oldest first.
    EXPECT_EQ (v.backHistory, std::vector<int> (before.begin() + 5, before.end())) << "the five oldest went";
}

TEST (TembrixBrowseViews, TheStoreIsMadeOnceFetchesOnceAndBackClosesItsPackPageFirst)
{
    // In place before the store is first shown, which is when the maker's product is checked.
    const WithStore seam;
    Rig rig;
    auto& room = roomOf (rig);
    room.showStore (true);
    ASSERT_NE (seam.made, nullptr);
    auto* store = seam.made;
    EXPECT_TRUE (store->isVisible());
    EXPECT_FALSE (room.list.isVisible());
    EXPECT_TRUE (room.storeButton.on);
    // Hiding and showing again must neither make a second store nor fetch the catalogue again.
    room.showStore (false);
    room.showStore (true);
    EXPECT_EQ (seam.made, store) << "made once, kept while hidden";
    EXPECT_EQ (store->fetches, 1);

    store->packOpen = true;
    // A copy, to show that closing a pack page uses up no entry of the history. Only the second
    // back leaves the store.
    const auto history = room.views.backHistory;
    room.goBack();
    EXPECT_EQ (store->closes, 1);
    EXPECT_TRUE (room.views.storeShown) << "only the pack page closed";
    EXPECT_EQ (room.views.backHistory, history);
    room.goBack();
    EXPECT_FALSE (room.views.storeShown);

    // The home list's "+ get more packs" opens the store; a pack kit that loads keeps it open.
    room.showHome (true);
    room.home.onAction();
    EXPECT_TRUE (room.views.storeShown);
    testfiles::Folder folder;
    const auto kit = folder.file ("Pack One/Beats");
    // Saves the rig's present kit, so that the load below has a real one to read.
    ASSERT_TRUE (rig.processor->kitFiles().saveKit (kit.getParentDirectory(), "Beats", false));
    store->onLoadKit (kit);
    EXPECT_EQ (rig.panel().statusLine().text(), "loaded Beats");
    // The kit's name carries the folder it lies in, while the status line gives the last part
    // only.
    EXPECT_EQ (rig.processor->kit().name(), "Pack One/Beats");
    EXPECT_TRUE (room.views.storeShown);
    // A path with nothing behind it gives the same message as a damaged file, and no exception or
    // silent return.
    store->onLoadKit (folder.file ("nothing here"));
    EXPECT_EQ (rig.panel().statusLine().text(), "couldn't load that kit: the file may be damaged");
}

TEST (TembrixBrowseViews, ARenameKeepsFortyCharactersAndABlankNameChangesNothing)
{
    Rig rig;
    auto& room = roomOf (rig);
    auto& p = *rig.processor;
    auto& prompt = rig.panel().promptBox();
    // Goes the user's way: open the prompt for the first sound, type, accept. The change is
    // applied through the message loop, so the helper waits for the prompt to close and for the
    // work to settle before the zones are read.
    const auto rename = [&] (const juce::String& name) {
        room.list.onRename (0);
        EXPECT_TRUE (prompt.isOpen());
        prompt.current()->nameField.setText (name);
        prompt.press (true);
        return qtest::pumpUntil ([&] { return ! prompt.isOpen(); }, 10000) && qtest::settle (10000);
    };
    const auto before = p.editing().zones()[0].getDisplayName();
    ASSERT_TRUE (rename ("   "));
    EXPECT_EQ (p.editing().zones()[0].getDisplayName(), before);
    // Sixty characters go in; forty stay, which is six whole "abcdef" and then "abcd".
    ASSERT_TRUE (rename (juce::String::repeatedString ("abcdef", 10)));
    EXPECT_EQ (p.editing().zones()[0].label, juce::String::repeatedString ("abcdef", 10).substring (0, 40));
    room.list.onRename (99);
    EXPECT_FALSE (prompt.isOpen()) << "no sound there";
}

TEST (TembrixBrowseViews, TheButtonsSwitchViewsAndAnEmptyKitOpensOnHome)
{
    Rig rig;
    auto& room = roomOf (rig);
    EXPECT_TRUE (room.list.isVisible());
    room.homeButton.onClick();
    EXPECT_TRUE (room.home.isVisible());
    EXPECT_TRUE (room.homeButton.on);
    EXPECT_TRUE (rig.panel().homeListShown());
    room.kitButton.onClick();
    EXPECT_TRUE (room.list.isVisible());
    // Going from home to the kit left home as the newest entry, so back returns there.
    room.backButton.onClick();
    EXPECT_TRUE (room.home.isVisible());
    const auto history = room.views.backHistory;
    // Made only now, after the rig: the maker is consulted when the store is asked for, not when
    // the panel is built.
    const WithoutStore noStore;
    room.storeButton.onClick(); // no store in this build: said so, and home stays
    EXPECT_EQ (rig.panel().statusLine().text(), "the pack store isn't part of this build");
    EXPECT_TRUE (room.home.isVisible());
    EXPECT_FALSE (room.views.storeShown);
    // A store that can't open must leave no entry, or back would have a step that leads nowhere
    // new.
    EXPECT_EQ (room.views.backHistory, history);

    // Home is the starting view here and not a step taken, so there is nothing to go back to.
    Rig empty (edtest::Kit::empty);
    EXPECT_TRUE (roomOf (empty).home.isVisible());
    EXPECT_TRUE (roomOf (empty).views.backHistory.empty());
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixBrowseViews, TheKitButtonNamesTheKitAndFitsItsRow)
{
    edtest::Rig rig;
    auto& room = browsetest::roomOf (rig);
    const struct
    {
        const char* kitName;
        const char* caption; // empty: shortened, the whole name in the hint
    } cases[] = {
        { "Drums/Tape", "Tape" },
        { "Starter", "Starter" },
        { "Very Long Kit Name That Cannot Fit", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kitName);
        rig.processor->editing().rename (c.kitName);
        // The button takes up the kit's name on the panel's timer; calling it by hand saves
        // waiting for a tick.
        rig.panel().timerCallback();
        if (juce::String (c.caption).isNotEmpty())
        {
            // Only the part after the last slash is shown: "Drums/Tape" gives "Tape".
            EXPECT_EQ (room.kitButton.caption, c.caption);
            EXPECT_EQ (room.kitButton.hint, "the kit loaded: click to see its sounds");
        }
        else
        {
            EXPECT_LT (room.kitButton.caption.length(), juce::String (c.kitName).length());
            EXPECT_TRUE (room.kitButton.hint.startsWith ("kit: Very Long Kit Name That Cannot Fit. ")) << room.kitButton.hint;
        }
        // Its own row under the icon row, within the column, as wide as its text needs.
        const auto kit = room.kitButton.getBounds() + room.getPosition();
        EXPECT_EQ (kit.getY(), 326);
        EXPECT_GE (room.kitButton.getY(), room.homeButton.getBottom());
        EXPECT_GE (kit.getX(), 12);
        EXPECT_LE (kit.getRight(), 252);
        // The two edges alone would allow 240, 252 less 12; the width is held to 238.
        EXPECT_LE (kit.getWidth(), 238);
    }
}

// The store's shown pack lends its cover to the drop area above it, over the kit's, while it
// shows; leaving the pack or the store gives the area back.
TEST (TembrixBrowseViews, TheStoresShownPackLendsItsCoverToTheDropArea)
{
    WithStore with;
    Rig rig;
    auto& room = roomOf (rig);
    auto& area = room.drops.dropArea;
    room.showStore (true);
    ASSERT_NE (with.made, nullptr);
    EXPECT_EQ (area.shows(), DropArea::Shows::pup) << "the store's list: no pack, no cover";

    juce::Image cover (juce::Image::RGB, 32, 32, true);
    with.made->cover = cover;
    with.made->author = "Ana";
    with.made->packOpen = true;
    // The callback carries no data: the browse area asks packCover for the picture, so the fields
    // above have to be set first.
    with.made->onPackCover();
    EXPECT_EQ (area.shows(), DropArea::Shows::cover);
    // Images compare equal only when they share the same pixel data, so this is the very picture
    // handed out and not a lookalike. Slot 1 is the one the store fills.
    EXPECT_EQ (area.pictures[1].image, cover);
    EXPECT_EQ (area.pictures[1].caption, "by Ana");

    with.made->author = {};
    with.made->onPackCover();
    EXPECT_EQ (area.pictures[1].caption, "") << "no author, no credit";
    room.goBack();
    EXPECT_FALSE (with.made->packOpen);
    with.made->onPackCover();
    EXPECT_FALSE (area.pictures[1].image.isValid()) << "back out of the pack";
    // Opened again without the callback, so packCover would answer true. Leaving the store must
    // take the cover away all the same.
    with.made->packOpen = true;
    room.showStore (false);
    EXPECT_FALSE (area.pictures[1].image.isValid()) << "the store closed";
}
} // namespace qv::sampler

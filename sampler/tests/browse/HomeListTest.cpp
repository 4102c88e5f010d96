// The home list in the panel's browse area, over a private home with a user kit, an installed
// pack and folders of generated sounds: its sections and what collapses them, folders and kits
// unfolding in place, hearing and loading from it, the arrow keys, drags, and the search that
// three quick keystrokes start once.

#include "sampler/tests/BrowseTestSupport.h"
#include "platform/Folders.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/editor/browse/HomeSearch.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/UserFolders.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
using browsetest::AutoHear;
using browsetest::roomOf;
using edtest::Rig;


// Makes the folders on the way first, so that names such as "loops/loop 1.wav" can be written in
// one call.
bool writeSound (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    return testfiles::write (f, testfiles::sine (330.0, 48000.0, 0.5, 1, 0.5f), 48000.0);
}

/** An installed pack "Pack One" with a kit, a folder and sounds in natural order; a user kit
    "mine/beats" saved from the starter kit. */
struct Home
{
    // Lays the files out before a rig is made, so tests declare it first. Cached listings are
    // dropped because each test uses the same pack name, and an earlier test's listing could
    // otherwise answer a search.
    Home()
    {
        homesearch::clearCache();
        pack = packsFolder().getChildFile ("Pack One");
        pack.createDirectory();
        pack.getChildFile ("pack.json").replaceWithText ("{\"id\":\"one\",\"version\":1}");
        for (const auto* name : { "kick 10.wav", "kick 2.wav", "Snare Am.wav", "loops/loop 1.wav", "Kit A/hit.wav", "piano.sfz" })
            writeSound (pack.getChildFile (name));
        // The loop above wrote sound data under this name too; the text replaces it, so that the
        // file is an instrument.
        pack.getChildFile ("piano.sfz").replaceWithText ("<region> sample=kick 2.wav");
        pack.getChildFile ("notes.txt").replaceWithText ("not a sound");
        pack.getChildFile (".cache/kick.wav").getParentDirectory().createDirectory();
        // A sound in a folder whose name starts with a dot: neither the list nor the search may
        // show it, although its name matches "kick".
        writeSound (pack.getChildFile (".cache/kick.wav"));
        // The file's presence is enough to list the folder as a kit. Its content can't be read,
        // which shows only when the kit is loaded.
        pack.getChildFile ("Kit A/kit.tbkit").replaceWithText ("damaged");
    }
    juce::File pack;
};

// Writes each row as its kind's number and its name, so that whole lists compare as text. The
// numbers seen here are 0 for a section header, 1 a kit, 2 a sound or instrument, 3 a folder, 4 a
// note, 5 an action and 6 the spacer. A new kind put in between would shift the expected texts.
juce::StringArray rowTexts (const HomeList& list)
{
    juce::StringArray out;
    for (const auto& r : list.rows)
        out.add (juce::String (r.kind) + ":" + r.name);
    return out;
}

// Gives the first exact match at or after the given row, else -1. The start matters when a name is
// listed twice, as with a sound shown both in a kit and in its pack. A start of -1 turns into a
// huge index and finds nothing.
int rowNamed (const HomeList& list, const juce::String& name, int from = 0)
{
    for (size_t i = (size_t) from; i < list.rows.size(); ++i)
        if (list.rows[i].name == name)
            return (int) i;
    return -1;
}

} // namespace

TEST (TembrixHomeList, SectionsCollapseByTheirExactNameAndThePackFolderUnfoldsInPlace)
{
    const Home home;
    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    room.showHome (true);
    EXPECT_TRUE (list.isVisible());
    const auto texts = rowTexts (list);
    const juce::StringArray firstRows { "0:my kits", "4:none yet: save makes one", "0:recents", "4:nothing yet", "0:favourites",
                                        "4:right-click a folder to add it", "0:packs", "3:Pack One", "5:+ get more packs", "6:",
                                        "0:this computer" };
    // Only the first eleven rows are compared, because what follows "this computer" depends on the
    // machine.
    for (int i = 0; i < firstRows.size(); ++i)
        EXPECT_EQ (texts[i], firstRows[i]) << i;

    // Saved settings are read again by refresh. "Packs" differs from the section's name "packs" by
    // its capital and so shuts nothing.
    kits::setSetting ("homeShut", "Packs");
    list.refresh();
    EXPECT_GE (rowNamed (list, "Pack One"), 0) << "a section name is compared exactly";
    list.clickRow (rowNamed (list, "packs"));
    // The click adds the section's own name and leaves the unknown entry in place.
    EXPECT_EQ (kits::getSetting ("homeShut"), "Packs,packs");
    EXPECT_LT (rowNamed (list, "Pack One"), 0);
    EXPECT_LT (rowNamed (list, "+ get more packs"), 0);
    EXPECT_EQ (list.rows[(size_t) rowNamed (list, "packs") + 1].kind, HomeList::spacer) << "the spacer stays";
    // Opened again, because the pack's row is needed below.
    list.clickRow (rowNamed (list, "packs"));

    list.clickRow (rowNamed (list, "Pack One"));
    const int at = rowNamed (list, "Pack One");
    ASSERT_TRUE (list.rows[(size_t) at].open);
    juce::StringArray inside;
    // The children are the unbroken run of rows at depth 1 right after the folder; "loops" is
    // still shut, so no deeper row interrupts it.
    for (int i = at + 1; list.rows[(size_t) i].depth == 1; ++i)
        inside.add (juce::String (list.rows[(size_t) i].kind) + ":" + list.rows[(size_t) i].name);
    // Numbers inside names count as numbers, so 2 comes before 10, and case is ignored, so "piano"
    // comes before "Snare".
    EXPECT_EQ (inside.joinIntoString (","), "1:Kit A,3:loops,2:kick 2.wav,2:kick 10.wav,2:piano.sfz,2:Snare Am.wav")
        << "the kit first, then folders, then sounds and instruments; no text file, nothing hidden";
    // An instrument has the same kind as a sound; this flag is what tells them apart.
    EXPECT_TRUE (list.rows[(size_t) rowNamed (list, "piano.sfz")].instrument);

    // Left on a file inside jumps to the folder; left again closes it.
    list.selectRow (rowNamed (list, "kick 2.wav"));
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (list.getSelectedRow(), at);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_LT (rowNamed (list, "kick 2.wav"), 0);

    // Collapse shuts every section, in the order given.
    room.collapse.onClick();
    // The setting is written afresh from the sections themselves, so the stray "Packs" is gone.
    EXPECT_EQ (kits::getSetting ("homeShut"), "my kits,recents,favourites,packs,this computer");
    EXPECT_EQ (rowTexts (list).joinIntoString (","), "0:my kits,0:recents,0:favourites,0:packs,6:,0:this computer");
}

TEST (TembrixHomeList, ArrowsPassOverNotesAClickHearsASecondStopsAndDoubleClickPlacesTheSound)
{
    const AutoHear on (true);
    const Home home;
    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    auto& p = *rig.processor;
    room.showHome (true);
    list.setBounds (0, 0, 238, 575);

    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (list.getSelectedRow(), 0) << "the first row from no selection";
    // From row 0 the next row is the note "none yet", which can't be picked, so the selection
    // lands on row 2.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (list.rows[(size_t) list.getSelectedRow()].name, "recents") << "past the note";
    list.deselectAllRows();
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (list.getSelectedRow(), (int) list.rows.size() - 1) << "the last row from no selection";

    list.clickRow (rowNamed (list, "Pack One"));
    const int kick = rowNamed (list, "kick 2.wav");
    const auto kickPath = home.pack.getChildFile ("kick 2.wav").getFullPathName();
    list.clickRow (kick);
    EXPECT_EQ (list.heardPath, kickPath);
    EXPECT_TRUE (p.preview().player().isPlaying());
    // A sound heard from the list becomes a zone of the edited kit marked as preview, and is the
    // picked one.
    EXPECT_EQ (p.editing().zones()[(size_t) p.editing().picked()].path, kickPath) << "the picked browse sound";
    list.clickRow (kick);
    EXPECT_FALSE (p.preview().player().isPlaying()) << "a second click stops";

    list.clickRow (rowNamed (list, "piano.sfz"));
    // The click also puts the reason in the status line, so the user learns why nothing is heard.
    EXPECT_FALSE (p.preview().player().isPlaying()) << "an instrument is never heard";
    EXPECT_TRUE (p.statusText().contains ("another sampler's instrument (SFZ)")) << p.statusText();

    const auto before = p.editing().zones().size();
    const int snare = rowNamed (list, "Snare Am.wav");
    list.listBoxItemDoubleClicked (snare, uitest::mouseAt (list, 60.0f, 10.0f));
    const auto& zones = p.editing().zones();
    // The path alone isn't enough: a sound merely picked for hearing is a zone too, with preview
    // set. Only a zone without that mark has been placed on a key.
    const auto placed = std::find_if (zones.begin(), zones.end(), [&] (const Zone& z) {
        return z.path == home.pack.getChildFile ("Snare Am.wav").getFullPathName() && ! z.preview;
    });
    ASSERT_NE (placed, zones.end()) << "on a key of the kit";
    // The count may stay equal, since a preview zone can make way for the placed one; the search
    // above shows that the sound is there.
    EXPECT_GE (zones.size(), before);
    EXPECT_TRUE (kits::getSettingLines ("recentSounds").contains (placed->path)) << "a recent sound now";

    // A mixed selection drags only the files and folders that exist.
    list.refresh();
    juce::SparseSet<int> picked;
    picked.addRange ({ 0, 1 }); // the "my kits" header
    // The end of a range is not part of it, so these are two rows, "kick 2.wav" and "kick 10.wav".
    picked.addRange ({ rowNamed (list, "kick 2.wav"), rowNamed (list, "kick 2.wav") + 2 });
    // The form a drop target reads: "file:" once, then the full paths, one to a line. The header's
    // row adds nothing.
    EXPECT_EQ (list.getDragSourceDescription (picked).toString(),
               "file:" + kickPath + "\n" + home.pack.getChildFile ("kick 10.wav").getFullPathName());
    // A void description means that there is nothing to drag, and the list box starts no drag.
    EXPECT_TRUE (list.getDragSourceDescription (juce::SparseSet<int>()).isVoid());
}

TEST (TembrixHomeList, RightOpensEnterCollapsesASectionEscapeAndSpaceStopOrHear)
{
    const AutoHear off (false);
    const Home home;
    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    auto& p = *rig.processor;
    room.showHome (true);
    juce::StringArray heard;
    // Replaces the handler that would play, so the test sees what was asked for and whether it was
    // to play or only to be picked.
    list.onHear = [&] (const juce::File& f, bool play) { heard.add (f.getFileName() + (play ? " play" : " pick")); };

    list.selectRow (rowNamed (list, "Pack One"));
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (list.rows[(size_t) rowNamed (list, "Pack One")].open);
    EXPECT_EQ (list.getSelectedRow(), rowNamed (list, "Pack One")) << "the row stays picked";

    list.selectRow (rowNamed (list, "kick 2.wav"));
    // Space asks for play outright. The arrow below only picks, because hearing on pick is
    // switched off for this test.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (heard.joinIntoString (","), "kick 2.wav play,kick 10.wav pick") << "space hears; the arrows pick as play-as-you-pick says";

    // An unused key must return false, so that whoever comes next can act on it.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "nothing playing: left to others";
    // Started on the player itself, as the list's own handler was replaced above.
    p.preview().player().play (home.pack.getChildFile ("kick 2.wav").getFullPathName());
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.preview().player().isPlaying());

    const int recents = rowNamed (list, "recents");
    list.selectRow (recents);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The same index still holds the header, because only rows below it went away.
    EXPECT_FALSE (list.rows[(size_t) recents].open);
    EXPECT_EQ (list.getSelectedRow(), recents);
    list.deselectAllRows();
    // The heard path is cleared along with the selection, so that neither can point to a row for
    // the key to act on.
    list.heardPath = {};
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "no current row";
}

TEST (TembrixHomeList, KitsLoadByTheirRowAndADamagedOneLeavesHomeOpenWithTheReason)
{
    const Home home;
    Rig rig;
    auto& room = roomOf (rig);
    auto& p = *rig.processor;
    // Saved before home is shown, so that the first listing already has it.
    ASSERT_TRUE (p.kitFiles().saveKit (kits::userKitsFolder(), "beats", false));
    room.showHome (true);
    auto& list = room.home;
    const int mine = rowNamed (list, "beats");
    ASSERT_GE (mine, 0);
    EXPECT_TRUE (list.rows[(size_t) mine].userKit);
    list.clickRow (mine);
    EXPECT_GT (list.rows[(size_t) mine + 1].depth, 0) << "a kit unfolds into its sounds";

    // A kit file naming a network share: the row is shown as not found and never looked at.
    const auto shared = home.pack.getChildFile ("Shared Kit");
    shared.createDirectory();
    const auto local = home.pack.getChildFile ("kick 2.wav").getFullPathName();
    // The second zone names a file that exists, so the kit has one row that can't be used and one
    // that can. Written into the pack before its row is unfolded, the kit is found when the folder
    // is read.
    shared.getChildFile ("kit.tbkit").replaceWithText ("<KIT><ZONE path=\"\\\\host\\share\\hit.wav\" lo=\"36\"/><ZONE path=\""
                                                       + local + "\" lo=\"38\"/></KIT>");
    list.clickRow (rowNamed (list, "Pack One"));
    list.clickRow (rowNamed (list, "Shared Kit"));
    // "Kit A" holds a "hit.wav" as well, but it is still folded, so this is the shared kit's.
    const int hit = rowNamed (list, "hit.wav");
    ASSERT_GE (hit, 0);
    EXPECT_TRUE (list.rows[(size_t) hit].missing);
    // Searching from the first zone's row finds the kit's own sound, before the row of the same
    // name that the pack lists further down.
    EXPECT_FALSE (list.rows[(size_t) rowNamed (list, "kick 2.wav", hit)].missing);
    juce::SparseSet<int> both;
    both.addRange ({ hit, hit + 2 });
    EXPECT_EQ (list.getDragSourceDescription (both).toString(), "file:" + local) << "the share is not dragged either";

    // Opening a kit's row loads it, where a click only unfolds it.
    list.openRow (rowNamed (list, "Kit A")); // its kit file is damaged
    EXPECT_TRUE (room.views.homeShown);
    EXPECT_EQ (rig.panel().statusLine().text(), "couldn't load that kit: the file may be damaged");

    // Another name first, so that "beats" below can only come from the load.
    p.editing().setKitName ("something else");
    list.openRow (rowNamed (list, "beats"));
    EXPECT_FALSE (room.views.homeShown) << "a loaded kit shows its sounds";
    EXPECT_EQ (p.kit().name(), "beats");
    EXPECT_TRUE (room.list.isVisible());
}

TEST (TembrixHomeList, AnOpenFolderShowsAtMostFourHundredChildrenAndNothingBelowTheSeventhLevel)
{
    const Home home;
    const auto crowded = packsFolder().getChildFile ("Crowded");
    // Empty files are enough, since the list goes by name and doesn't read the sound.
    for (int i = 0; i < 410; ++i)
        crowded.getChildFile ("tick " + juce::String (i) + ".wav").create();
    auto deep = packsFolder().getChildFile ("Deep");
    // Builds the path d1/d2 and so on to d8; one createDirectory then makes all the levels.
    for (int level = 0; level < 8; ++level)
        deep = deep.getChildFile ("d" + juce::String (level + 1));
    deep.createDirectory();
    deep.getChildFile ("bottom.wav").create();

    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    room.showHome (true);
    list.clickRow (rowNamed (list, "Crowded"));
    const int at = rowNamed (list, "Crowded");
    int children = 0;
    // Stops at the first row that isn't a direct child, so rows of the next pack aren't counted.
    for (size_t i = (size_t) at + 1; i < list.rows.size() && list.rows[i].depth == 1; ++i)
        ++children;
    // Ten of the 410 files are left out.
    EXPECT_EQ (children, HomeList::maxChildren);
    list.clickRow (at);

    list.clickRow (rowNamed (list, "Deep"));
    // Each click brings out the next name. A level that isn't listed gives -1 and is passed over,
    // as happens for d8.
    for (int level = 1; level <= 8; ++level)
        if (const int r = rowNamed (list, "d" + juce::String (level)); r >= 0)
            list.clickRow (r);
    const int d7 = rowNamed (list, "d7");
    ASSERT_GE (d7, 0) << "listed by its parent at the sixth level";
    // The pack folder itself is at depth 0, so d1 is at 1 and d7 at 7.
    EXPECT_EQ (list.rows[(size_t) d7].depth, 7);
    EXPECT_TRUE (list.rows[(size_t) d7].open) << "it opens";
    EXPECT_LT (rowNamed (list, "d8"), 0) << "but lists nothing";
}

TEST (TembrixHomeList, TheWarmUpCachesThePacksAndAWalkCutAtTwoHundredSoundsIsNotKept)
{
    const Home home;
    const auto big = packsFolder().getChildFile ("Big Pack");
    for (int i = 0; i < 250; ++i)
        big.getChildFile ("shaker " + juce::String (i) + ".wav").create();
    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    room.showHome (true); // the normal view warms the listings up
    // The listings are made by background jobs, so the cache is read only once none is left.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return list.jobsWaiting() == 0; }, 20000));
    ASSERT_NE (homesearch::freshListing (home.pack.getFullPathName()), nullptr);
    ASSERT_NE (homesearch::freshListing (big.getFullPathName()), nullptr);
    // The warm-up walks a whole pack: all 250 files, with no cut at 200.
    EXPECT_EQ (homesearch::freshListing (big.getFullPathName())->size(), 250u);

    // Without this the search would be answered from the warm listing and would never walk the
    // folder itself.
    homesearch::clearCache();
    list.searchText = "shaker";
    list.refresh();
    // Not searching is also the state before a search begins, so the wait asks for a started one
    // too.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! list.searching && list.searchesStarted > 0; }, 20000));
    EXPECT_EQ (list.rows.size(), 201u) << "the sounds header and at most 200 sounds";
    // Kept, the short listing would pass for the whole pack, and later searches would miss the
    // other 50 files.
    EXPECT_EQ (homesearch::freshListing (big.getFullPathName()), nullptr) << "a walk cut short is not kept";
}

TEST (TembrixHomeList, ThreeQuickKeystrokesStartOneSearchWhoseResultsComeInGroups)
{
    const Home home;
    Rig rig;
    auto& room = roomOf (rig);
    auto& list = room.home;
    auto& p = *rig.processor;
    ASSERT_TRUE (p.kitFiles().saveKit (kits::userKitsFolder(), "kick kit", false));
    room.showHome (true);
    for (const auto* text : { "k", "ki", "kic" })
    {
        // Passing false sends no change notice, so the handler is called by hand, exactly once for
        // each text.
        room.soundSearch.setText (text, false);
        room.soundSearch.onTextChange();
        if (juce::String (text) == "k")
        {
            EXPECT_EQ (rowTexts (list).joinIntoString (","), "4:searching...");
        }
    }
    EXPECT_TRUE (list.rows.empty()) << "a search already under way: no rows until results come";
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! list.searching && list.searchesStarted > 0; }, 20000));
    // Three texts, one search: the earlier two were overtaken before theirs began.
    EXPECT_EQ (list.searchesStarted, 1);
    const auto texts = rowTexts (list);
    EXPECT_EQ (texts[0], "0:kits");
    EXPECT_EQ (texts[1], "1:kick kit");
    EXPECT_EQ (texts[2], "0:sounds");
    // Sorted before comparing, so the test doesn't depend on the order in which the sounds are
    // found. This sort is by character, which puts "kick 10" before "kick 2".
    juce::StringArray sounds (texts.strings.begin() + 3, texts.size() - 3);
    sounds.sort (true);
    EXPECT_EQ (sounds.joinIntoString (","), "2:kick 10.wav,2:kick 2.wav") << "the hidden folder's kick is not found";

    // Two terms must both match; a quoted term keeps its quotes and matches nothing.
    for (const auto& [text, expected] : { std::pair<const char*, const char*> { "loop 1", "0:sounds,2:loop 1.wav" },
                                          { "pack kit", "0:kits,1:Kit A,0:sounds,2:hit.wav" },
                                          { "\"kick\"", "4:nothing matches that" } })
    {
        room.soundSearch.setText (text, false);
        room.soundSearch.onTextChange();
        ASSERT_TRUE (qtest::pumpUntil ([&] { return ! list.searching; }, 20000)) << text;
        // Terms are matched against the folders as well as the name: "pack kit" finds "hit.wav"
        // because it lies in "Pack One/Kit A". The user's "kick kit" has no "pack" in its path and
        // is left out.
        EXPECT_EQ (rowTexts (list).joinIntoString (","), expected) << text;
    }

    // Rows posted for an older state are dropped.
    const auto shown = rowTexts (list);
    // Results carry the generation they were started for, and one below the present number counts
    // as out of date.
    list.applyResults (list.generation->load() - 1, { HomeList::Row { "stale", {}, HomeList::note } }, true);
    EXPECT_EQ (rowTexts (list), shown);

    // Emptying the box goes back to the sections; a search cut off by it delivers nothing.
    room.soundSearch.setText ("kick", false);
    room.soundSearch.onTextChange();
    room.soundSearch.setText ({}, false);
    room.soundSearch.onTextChange();
    EXPECT_EQ (list.rows.front().name, "my kits");
    // Checked again after the jobs have ended and their messages have run, because a late delivery
    // would replace the sections only then.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return list.jobsWaiting() == 0; }, 20000));
    EXPECT_TRUE (qtest::settle (10000));
    EXPECT_EQ (list.rows.front().name, "my kits");
    EXPECT_FALSE (list.searching);
}
} // namespace qv::sampler

// The sample browser in the panel's browse area: its first folder, listings that arrive late or
// for a folder the user left, picking, starring, the arrow keys, instruments, the recents and
// favourites views, the drag description, an audition measured in the rendered output, and a
// folder of 20,000 files listed while the panel's tick stays short.

#include "sampler/tests/BrowseTestSupport.h"
#include "platform/Folders.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "sampler/kits/SettingsFile.h"
#include "testing/Budget.h"
#include "uikit/tests/UiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qv::sampler
{
namespace
{
using browsetest::AutoHear;
using browsetest::roomOf;
using edtest::Rig;


/** Polls the browser until the listing it asked for is shown. */
bool awaitListing (SampleBrowser& b)
{
    return qtest::pumpUntil ([&] {
        b.poll();
        return b.shownListing == b.requestedListing;
    }, 20000);
}

juce::StringArray rowNames (const SampleBrowser& b)
{
    juce::StringArray out;
    for (const auto& r : b.rows)
        out.add (r.name);
    return out;
}


/** A folder of sounds: kick 2, kick 10, a snare, a sub-folder and an instrument. */
struct Sounds
{
    Sounds()
    {
        for (const auto* name : { "kick 2.wav", "kick 10.wav", "snare.wav" })
            testfiles::write (folder.file (name), testfiles::sine (220.0, 48000.0, 0.5, 1, 0.5f), 48000.0);
        folder.file ("loops").createDirectory();
        folder.file ("GRAND.SFZ").replaceWithText ("<region> sample=x.wav");
    }
    juce::String path (const char* name) const { return folder.file (name).getFullPathName(); }
    testfiles::Folder folder;
};
} // namespace

TEST (TembrixSampleBrowser, FirstShowingOpensTheMusicFolderAndRemembersIt)
{
    const auto music = platform::musicFolder();
    ASSERT_TRUE (music.createDirectory());
    Rig rig;
    auto& room = roomOf (rig);
    auto& b = room.browser;
    EXPECT_FALSE (b.isVisible());
    room.setBrowseOpen (true);
    EXPECT_TRUE (b.isVisible());
    EXPECT_FALSE (room.list.isVisible()) << "the browser covers the column";
    EXPECT_EQ (b.currentFolder, music.getFullPathName());
    EXPECT_EQ (kits::getSetting ("lastFolder"), music.getFullPathName());
    EXPECT_EQ (kits::getSettingLines ("recentFolders")[0], music.getFullPathName());
    EXPECT_EQ (kits::getSetting ("browseOpen"), "1");
    ASSERT_TRUE (awaitListing (b));
    room.setBrowseOpen (false);
    EXPECT_TRUE (room.list.isVisible());
}

TEST (TembrixSampleBrowser, AListingForAFolderLeftBehindIsDroppedAndTheUpButtonClimbs)
{
    const Sounds sounds;
    Rig rig;
    auto& b = roomOf (rig).browser;
    b.openFolder (sounds.path ("loops"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.lister.isIdle(); }, 20000)); // its listing waits, not taken
    // The browser has moved on by the time it looks: the listing in hand is not the one it wants.
    // (A real second request could be served before the poll and replace it in the lister.)
    const int awaited = b.lister.requestListing (sounds.folder.dir.getFullPathName()) + 1000;
    b.requestedListing = awaited;
    ASSERT_TRUE (qtest::pumpUntil ([&] { return b.lister.isIdle(); }, 20000));
    b.poll();
    EXPECT_EQ (b.shownListing, -1) << "a listing with another id is dropped";
    EXPECT_TRUE (b.rows.empty());
    EXPECT_TRUE (b.listing.empty());
    b.openFolder (sounds.folder.dir.getFullPathName());
    ASSERT_TRUE (awaitListing (b));
    EXPECT_EQ (rowNames (b).joinIntoString (","), "loops,GRAND.SFZ,kick 2.wav,kick 10.wav,snare.wav");
    EXPECT_EQ (b.header, sounds.folder.dir.getFileName());

    b.upButton.onClick();
    EXPECT_EQ (b.currentFolder, sounds.folder.dir.getParentDirectory().getFullPathName());

    b.openFolder (sounds.folder.dir.getFullPathName());
    ASSERT_TRUE (awaitListing (b));
    b.searchBox.setText ("KICK", false);
    b.rebuildRows();
    EXPECT_EQ (rowNames (b).joinIntoString (","), "kick 2.wav,kick 10.wav");
    b.searchBox.setText ("nothing like it", false);
    b.rebuildRows();
    EXPECT_TRUE (b.rows.empty());
}

TEST (TembrixSampleBrowser, ClicksPickOrStarArrowsSkipFoldersAndInstrumentsAreNeverHeard)
{
    const AutoHear on (true);
    const Sounds sounds;
    Rig rig;
    auto& room = roomOf (rig);
    auto& b = room.browser;
    auto& p = *rig.processor;
    juce::StringArray picked, instruments;
    int nextKey = 0;
    b.onPick = [&] (const juce::File& f) { picked.add (f.getFileName()); };
    b.onLoadInstrument = [&] (const juce::File& f) { instruments.add (f.getFileName()); };
    b.onNextKey = [&] { ++nextKey; };
    b.setBounds (0, 0, 238, 637);
    b.openFolder (sounds.folder.dir.getFullPathName());
    ASSERT_TRUE (awaitListing (b));
    const auto rowOf = [&] (const char* name) {
        return (int) (std::find_if (b.rows.begin(), b.rows.end(), [name] (const browse::Row& r) { return r.name == name; }) - b.rows.begin());
    };
    const int kick2 = rowOf ("kick 2.wav"), snare = rowOf ("snare.wav"), grand = rowOf ("GRAND.SFZ");
    const auto rowY = [&] (int r) { return (float) b.list.getRowPosition (r, false).getCentreY(); };

    // On the star: starred, not picked.
    b.listBoxItemClicked (kick2, uitest::mouseAt (b.list, 12.0f, rowY (kick2)));
    EXPECT_TRUE (picked.isEmpty());
    EXPECT_TRUE (b.isStarred (sounds.path ("kick 2.wav")));
    b.toggleStar (sounds.path ("snare.wav"));
    EXPECT_EQ (kits::getSetting ("starred"), sounds.path ("snare.wav") + "\n" + sounds.path ("kick 2.wav")) << "newest first";

    // On the name: picked, heard, its information asked for.
    b.listBoxItemClicked (kick2, uitest::mouseAt (b.list, 100.0f, rowY (kick2)));
    EXPECT_EQ (picked.joinIntoString (","), "kick 2.wav");
    EXPECT_TRUE (p.preview().player().isPlaying());
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        b.poll();
        return b.info.valid && b.info.path == sounds.path ("kick 2.wav");
    }, 20000));
    EXPECT_DOUBLE_EQ (b.info.seconds, 0.5);
    EXPECT_EQ (b.starButton.caption, "starred") << "the picked sound is starred";

    // Down steps to the next sound, down at the last one changes nothing, and up passes over
    // folders (an instrument counts as a sound for the arrows).
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::downKey), nullptr));
    EXPECT_EQ (b.list.getSelectedRow(), kick2 + 1);
    b.list.selectRow (snare);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::downKey), nullptr));
    EXPECT_EQ (b.list.getSelectedRow(), snare) << "the last sound stays";
    b.list.selectRow (grand);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::upKey), nullptr)) << "used even when nothing moves";
    EXPECT_EQ (b.list.getSelectedRow(), grand) << "the folder above is passed over";

    // An instrument, in upper case: not heard, the status says how to load it, Enter loads it.
    b.openRow (grand);
    EXPECT_FALSE (p.preview().player().isPlaying());
    EXPECT_TRUE (p.statusText().startsWith ("an instrument (SFZ)")) << p.statusText();
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), nullptr));
    EXPECT_EQ (instruments.joinIntoString (","), "GRAND.SFZ");
    b.list.selectRow (snare);
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), nullptr));
    EXPECT_EQ (nextKey, 1);

    // Two sounds drag out as files; no pick drags nothing.
    juce::SparseSet<int> two;
    two.addRange ({ kick2, kick2 + 2 });
    EXPECT_EQ (b.getDragSourceDescription (two).toString(), "file:" + sounds.path ("kick 2.wav") + "\n" + sounds.path ("kick 10.wav"));
    EXPECT_TRUE (b.getDragSourceDescription ({}).isVoid());

    // The star button with a folder picked does nothing.
    b.list.selectRow (rowOf ("loops"));
    const auto stars = kits::getSetting ("starred");
    b.starButton.onClick();
    EXPECT_EQ (kits::getSetting ("starred"), stars);
}

TEST (TembrixSampleBrowser, RecentsAndFavouritesShowWhatIsGoneAndClearRecentsEmptiesBoth)
{
    const Sounds sounds;
    const auto gone = sounds.folder.file ("unplugged/drive.wav").getFullPathName();
    kits::setSettingLines ("recentSounds", { sounds.path ("snare.wav"), gone });
    kits::setSettingLines ("recentFolders", { sounds.folder.dir.getFullPathName() });
    kits::setFavourites ({ sounds.path ("loops"), sounds.folder.file ("offline").getFullPathName() });
    Rig rig;
    auto& b = roomOf (rig).browser;
    b.setView ("RECENTS");
    EXPECT_EQ (rowNames (b).joinIntoString (","), "sounds placed lately,snare.wav,drive.wav,folders opened lately," + sounds.folder.dir.getFileName()
                                                       + ",clear recents");
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        b.poll();
        return b.missing.contains (gone);
    }, 20000));
    EXPECT_TRUE (b.rows[2].missing);
    EXPECT_FALSE (b.rows[1].missing);
    EXPECT_FALSE (b.keyPressed (juce::KeyPress ('a'), nullptr));

    b.searchBox.setText ("snare", false);
    b.rebuildRows();
    EXPECT_EQ (rowNames (b).joinIntoString (","), "sounds placed lately,snare.wav,folders opened lately,clear recents") << "headings stay";
    b.searchBox.clear();
    b.rebuildRows();
    b.openRow ((int) b.rows.size() - 1);
    EXPECT_TRUE (kits::getSetting ("recentSounds").isEmpty());
    EXPECT_TRUE (kits::getSetting ("recentFolders").isEmpty());
    EXPECT_TRUE (b.rows.empty());

    b.setView ("FAVOURITES");
    EXPECT_EQ (rowNames (b).joinIntoString (","), "favourite folders,loops,offline");
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        b.poll();
        return b.rows.size() == 3 && b.rows[2].missing;
    }, 20000));
    EXPECT_FALSE (b.rows[1].missing);
    const auto offline = std::find_if (b.places.begin(), b.places.end(), [] (const SampleBrowser::Place& pl) { return pl.name == "offline"; });
    ASSERT_NE (offline, b.places.end()) << "a favourite on a missing drive is still a place";
    EXPECT_TRUE (offline->favourite);
}

TEST (TembrixSampleBrowser, ASoundDraggedOntoAKeyBecomesASoundOfTheKit)
{
    const Sounds sounds;
    Rig rig;
    auto& b = roomOf (rig).browser;
    auto& p = *rig.processor;
    auto& strip = *dynamic_cast<KeyStrip*> (rig.panel().room ("key strip").findChildWithID ("keys"));
    b.openFolder (sounds.folder.dir.getFullPathName());
    ASSERT_TRUE (awaitListing (b));
    juce::SparseSet<int> one;
    one.addRange ({ 4, 5 }); // snare
    const auto description = b.getDragSourceDescription (one);
    ASSERT_EQ (description.toString(), "file:" + sounds.path ("snare.wav"));
    strip.itemDropped ({ description, &b.list, strip.keyBounds (70).getCentre().roundToInt() });
    const auto onKey = p.kitEdits().zonesOnKey (70);
    EXPECT_TRUE (std::any_of (onKey.begin(), onKey.end(), [&] (int z) { return p.editing().zones()[(size_t) z].path == sounds.path ("snare.wav"); }));
}

TEST (TembrixSampleBrowser, APickedSoundIsHeardInTheRenderAtTheHearLevel)
{
    const AutoHear on (true);
    const Sounds sounds;
    Rig rig;
    auto& b = roomOf (rig).browser;
    b.setBounds (0, 0, 238, 637);
    b.openFolder (sounds.folder.dir.getFullPathName());
    ASSERT_TRUE (awaitListing (b));
    const auto peakOfBlocks = [&rig] {
        float peak = 0.0f;
        juce::AudioBuffer<float> io (2, 512);
        for (int n = 0; n < 8; ++n)
        {
            juce::MidiBuffer midi;
            rig.processor->processBlock (io, midi);
            peak = juce::jmax (peak, io.getMagnitude (0, 0, 512));
        }
        return peak;
    };
    EXPECT_EQ (peakOfBlocks(), 0.0f) << "nothing plays before the pick";

    for (const float level : { 0.7f, 0.35f })
    {
        b.hearLevel.setValue (level, juce::sendNotificationSync);
        b.pickSound (2); // kick 2
        ASSERT_TRUE (qtest::pumpUntil ([&] {
            juce::AudioBuffer<float> io (2, 64);
            juce::MidiBuffer midi;
            rig.processor->processBlock (io, midi); // the audio side takes the request
            return rig.processor->preview().player().isAcknowledged() && rig.processor->preview().player().framesWaiting() >= 8192;
        }, 20000));
        EXPECT_NEAR (peakOfBlocks(), 0.5f * level, 0.03f) << "the file's 0.5 at the hear level " << level;
    }
}

namespace
{
// The processor time this thread has used: other work on the machine does not count.
double threadSeconds()
{
#if JUCE_LINUX || JUCE_MAC
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
#else
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}
} // namespace

TEST (TembrixSampleBrowser, TwentyThousandFilesAreListedWhileThePanelsTickStaysShort)
{
    testfiles::Folder folder;
    for (int i = 0; i < 20000; ++i)
        folder.file ("hit " + juce::String (i) + ".wav").create();
    Rig rig;
    auto& panel = rig.panel();
    auto& b = roomOf (rig).browser;
    b.openFolder (folder.dir.getFullPathName());
    std::vector<double> ticks;
    double work = 0.0; // the last tick's, in this thread's processor time
    while (b.shownListing != b.requestedListing && ticks.size() < 200000)
    {
        const auto t0 = juce::Time::getHighResolutionTicks();
        const double w0 = threadSeconds();
        panel.tick();
        b.poll();
        work = threadSeconds() - w0;
        // Each tick counts its wall time, or its processor time where that is less: a loaded
        // machine stretches the one and not the other.
        ticks.push_back (std::min (work, juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - t0)));
    }
    ASSERT_EQ (b.rows.size(), 20000u);
    EXPECT_EQ (b.rows.front().name, "hit 0.wav");
    EXPECT_EQ (b.rows.back().name, "hit 19999.wav");
    ASSERT_GT (ticks.size(), 1u) << "the listing took longer than one tick";
    // The tick that takes the listing in does the most (20,000 rows shown at once), but its work
    // still has to fit in one of the panel's frames; counted in processor time, so that a busy
    // machine's waits do not.
    EXPECT_LT (work, 0.020 * qtest::timeStretch) << "the tick that took the listing in";
    std::sort (ticks.begin(), ticks.end());
    // A sanitizer's runtime stretches every tick alike; the limit stretches with it.
    EXPECT_LT (ticks[ticks.size() / 2], 0.001 * qtest::timeStretch) << "median of " << ticks.size() << " ticks while the lister worked";
    EXPECT_LT (ticks[ticks.size() * 9 / 10], 0.001 * qtest::timeStretch) << "nine ticks in ten";
}
} // namespace qv::sampler

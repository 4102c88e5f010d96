// Sounds dragged onto the sampler's window through JUCE's own drop calls: what the panel takes,
// the key and area feedback while a drag hovers, the kits that dropped files, folders, host clips,
// presets and bundles make, the clips cut from a host's regions (read back), the sample service's
// look-up, and the promised files a host delivers after the drop.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/drops/SampleService.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/dsp/tests/WaveShapes.h"
#include "sampler/editor/drops/ClipWriter.h"
#include "sampler/editor/drops/DropArea.h"
#include "sampler/editor/drops/DropKinds.h"
#include "sampler/editor/drops/HostDragHooks.h"
#include "sampler/editor/drops/PanelDrops.h"
#include "sampler/editor/keys/KeyStrip.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/ChopQuestion.h"
#include "sampler/kits/Bundles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/processor/UserFolders.h"
#include "framework/files/SafeWrite.h"
#include "platform/PlainFiles.h"
#include "testing/Budget.h"
#include "testing/FullDisk.h"
#include "testing/HostileFiles.h"
#include "testing/MessageHolds.h"

#include <chrono>
#include <thread>

#include <unistd.h>

namespace qv::sampler
{
namespace
{
using testfiles::Folder;

// Writes a mono 48 kHz sound and hands back its file. The shape is a sine at half scale that dies
// away by a factor of e every 6000 frames (an eighth of a second), so it sounds like a hit. The
// default 0.3 s gives 14400 frames. A failed write is reported but does not stop the calling test.
juce::File tone (const Folder& folder, const juce::String& rel, double hz = 200.0, double seconds = 0.3, int bits = 16)
{
    const auto file = folder.file (rel);
    // The path may name folders that do not exist yet, as in "drums/Kick 01.wav", so they are made
    // before the write.
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (testfiles::write (file, testfiles::makeAudio (1, (int) (seconds * 48000.0), [=] (int, int i) {
        return 0.5f * (float) (std::exp (-i / 6000.0) * std::sin (juce::MathConstants<double>::twoPi * hz * i / 48000.0));
    }), 48000.0, {}, bits));
    return file;
}

/** The panel point over the middle of a key of the strip. */
juce::Point<int> overKey (edtest::Rig& rig, int key)
{
    // The strip is scrolled before the bounds are asked for, because a key's place depends on the
    // scroll. For the same reason a point got here holds only until the strip scrolls again: a
    // second call for another key may move the first.
    auto& strip = *rig.panel().keyStrip();
    strip.scrollToNote (key);
    return rig.panel().getLocalPoint (&strip, strip.keyBounds (key).getCentre().roundToInt());
}

juce::String status (edtest::Rig& rig) { return rig.panel().statusLine().text(); }
} // namespace

// Two answers are checked for each path: whether the panel takes the drag, and whether the hover
// should light anything. They differ for presets, bundles and instruments, which are taken without
// lighting, so a change to one answer must not be carried over to the other.
TEST (TembrixPanelDrops, WhatADragOffersIsTakenByKind)
{
    Folder folder;
    const auto wav = tone (folder, "hit.wav");
    const auto asdBeside = folder.file ("hit.wav.asd");
    asdBeside.replaceWithText ("analysis");
    const auto asdAlone = folder.file ("gone.wav.asd");
    asdAlone.replaceWithText ("analysis");
    folder.file ("notes.txt").replaceWithText ("x");
    folder.file ("song.tbpreset").replaceWithText ("<PRESET/>");
    folder.file ("set.tembrix").replaceWithText ("zip");
    folder.file ("piano.sfz").replaceWithText ("<region> sample=hit.wav");
    folder.file ("sub").createDirectory();

    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    struct Case
    {
        const char* what;
        juce::String path;
        bool interested, lightsUp;
    };
    const auto at = [&] (const char* rel) { return folder.file (rel).getFullPathName(); };
    // "later.wav" is never created, and it must still be taken and light up: a host may name a
    // file during the drag that it writes only afterwards. The analysis file is the opposite case,
    // since it counts only while the sound it belongs to exists.
    for (const auto& c : { Case { "a sound", wav.getFullPathName(), true, true },
                           Case { "an analysis file beside its sound", asdBeside.getFullPathName(), true, true },
                           Case { "an analysis file alone", asdAlone.getFullPathName(), false, false },
                           Case { "a text file", at ("notes.txt"), false, false },
                           Case { "a preset", at ("song.tbpreset"), true, false },
                           Case { "a bundle", at ("set.tembrix"), true, false },
                           Case { "an instrument", at ("piano.sfz"), true, false },
                           Case { "a folder", at ("sub"), true, true },
                           Case { "a sound still to come", at ("later.wav"), true, true },
                           Case { "a network path", "//server/share/hit.wav", false, false } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (panel.isInterestedInFileDrag ({ c.path }), c.interested);
        // The panel has its own idea of what can be read, but lightsUp is given it as a function,
        // here the processor's loader, so that both answers in this table rest on the formats the
        // sampler loads.
        EXPECT_EQ (dropui::lightsUp ({ c.path }, [&] (const juce::File& f) { return rig.processor->samples().loader().canReadFile (f); }), c.lightsUp);
    }
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ at ("notes.txt"), wav.getFullPathName() })) << "one file of use is enough";
    EXPECT_EQ (kitui::audioBehindAsd (asdBeside.getFullPathName()), wav.getFullPathName());
    // Taking the ending off a bare ".asd" would leave an empty path, so the name must come back as
    // it went in.
    EXPECT_EQ (kitui::audioBehindAsd (".asd"), ".asd");
}

// A dropped folder is either a folder of presets or a folder of sounds, and the two go different
// ways. Telling them apart means walking the folder, so the walk has a limit on depth and one on
// the number of files. Past either limit the answer rests on what was seen so far.
TEST (TembrixPanelDrops, PresetFoldersAreToldApartWithinTheWalksCaps)
{
    Folder folder;
    // Readability is cut down to the file ending here, so the test is about the walk alone and
    // needs no loader or audio formats.
    const auto canRead = [] (const juce::File& f) { return f.hasFileExtension ("wav"); };
    folder.file ("presets/a.tbpreset").create();
    folder.file ("presets/deep/b.tbpreset").create();
    folder.file ("mixed/a.tbpreset").create();
    tone (folder, "mixed/kick.wav");
    folder.file ("empty").createDirectory();
    folder.file ("buried/a.tbpreset").create();
    tone (folder, "buried/1/2/3/snare.wav");

    // "x.TBPRESET" is not on the disk and has its ending in capitals. It must still be sorted with
    // the presets, so a loose file is judged by its name, whatever the case of the letters.
    const auto sorted = dropui::sortDrop ({ folder.file ("presets").getFullPathName(), folder.file ("mixed").getFullPathName(),
                                            folder.file ("empty").getFullPathName(), folder.file ("x.TBPRESET").getFullPathName() },
                                          canRead);
    EXPECT_EQ (sorted.presets, juce::StringArray (folder.file ("presets").getFullPathName(), folder.file ("x.TBPRESET").getFullPathName()));
    EXPECT_EQ (sorted.sounds, juce::StringArray (folder.file ("mixed").getFullPathName(), folder.file ("empty").getFullPathName()))
        << "one sound among presets makes a folder of sounds; an empty folder goes to the processor";

    EXPECT_FALSE (dropui::isPresetFolder (folder.file ("buried"), canRead)) << "the sound three folders down is found";
    // The sound is at buried/1/2/3/snare.wav. With a depth of 1 the walk sees the preset at the
    // top and never gets down to the sound, so the same folder that was refused above now passes
    // as presets.
    EXPECT_TRUE (dropui::isPresetFolder (folder.file ("buried"), canRead, { 1, 4096 })) << "below the depth cap it is not looked for";
    for (int i = 0; i < 40; ++i)
        folder.file ("many/p" + juce::String (i) + ".tbpreset").create();
    // The folder holds 40 presets and one sound whose name sorts after them. A count of 10 ends
    // the walk while only presets have been met.
    tone (folder, "many/zz.wav");
    EXPECT_TRUE (dropui::isPresetFolder (folder.file ("many"), canRead, { 12, 10 })) << "the walk stops at its count";
}

// Half of the 20000 files are sounds: s0 and the even numbers end in .wav, which makes 10000, and
// the odd ones are the same bytes under .txt. The kit must stop at 128 zones, as many as there are
// MIDI notes, without the cost of the drop growing past the budget.
TEST (TembrixPanelDrops, AFolderOfTwentyThousandFilesDroppedOnTheWindowIsPlacedInsideTheBudget)
{
    Folder folder;
    const auto one = tone (folder, "Huge/s0.wav", 300.0, 0.01);
    for (int i = 1; i < 20000; ++i)
        ASSERT_TRUE (one.copyFileTo (folder.file ("Huge/s" + juce::String (i) + (i % 2 == 0 ? ".wav" : ".txt"))));
    // The rig is built before the measuring starts, so the cost of opening the sampler is not
    // charged to the drop.
    edtest::Rig rig (edtest::Kit::empty);
    bool done = false;
    const auto cost = qtest::costOf ([&]
    {
        rig.panel().filesDropped ({ folder.file ("Huge").getFullPathName() }, 4, 4);
        // The wait belongs inside the measured part, because filesDropped may return before the
        // sounds are placed. Its result is kept in a variable and asserted further down: an ASSERT
        // in here would leave the lambda alone and let the test run on.
        done = edtest::everySoundPlaced (*rig.processor);
    });
    juce::String spent;
    // The call to keeps fills in "spent", and the message after it is put together only once the
    // check has failed, so the text is ready by then.
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    RecordProperty ("spent", spent.toStdString());
    ASSERT_TRUE (done);
    EXPECT_EQ (rig.processor->editing().zones().size(), 128u);
}

TEST (TembrixPanelDrops, TwentyThousandFilesInNestedFoldersArePlacedSoonAndHoldTheWindowOnlyBriefly)
{
    // Twenty folders of ten folders of a hundred sounds of 0.2 s (links to one file, so that the
    // fixture takes no room), dropped as the one folder or every file selected and dropped by
    // itself. The 512 sounds a drop reads are read on the loader's thread; from the drop until
    // the kit is placed the window stays responsive.
    Folder folder;
    const auto one = tone (folder, "one.wav", 300.0, 0.2);
    juce::StringArray each;
    for (int i = 0; i < 20000; ++i)
    {
        // The number picks the folders: 12345 goes to Many/d12/e3/s12345.wav, as 12345 / 1000 is
        // 12 and 12345 / 100 % 10 is 3. Each inner folder gets one hundred files in a row.
        const auto f = folder.file ("Many/d" + juce::String (i / 1000) + "/e" + juce::String (i / 100 % 10) + "/s" + juce::String (i) + ".wav");
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        // A hard link works only within one file system, so the original has to be in the same
        // test folder as its links. Each link is a path of its own, and the sampler sees 20000
        // different files.
        ASSERT_EQ (::link (one.getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
        each.add (f.getFullPathName());
    }
    // The same sounds arrive in two shapes, as one path to walk or as 20000 paths to sort. The
    // number of paths, 1 or 20000, is what tells the two runs apart in the trace and in the
    // recorded property.
    for (const auto& paths : { juce::StringArray (folder.file ("Many").getFullPathName()), each })
    {
        SCOPED_TRACE (paths.size() == 1 ? "the folder" : "every file");
        edtest::Rig rig (edtest::Kit::empty);
        // Made once the rig is up and before the drop, so that the longest hold read at the end is
        // about the drop and not about the window opening.
        qtest::MessageHolds holds;
        bool done = false;
        const auto cost = qtest::costOf ([&]
        {
            rig.panel().filesDropped (paths, 4, 4);
            done = edtest::everySoundPlaced (*rig.processor);
        });
        ASSERT_TRUE (done);
        EXPECT_EQ (rig.processor->editing().zones().size(), 128u);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, { 6.0, (juce::int64) 1 << 30 }, spent)) << "placed in " << spent;
        // Finishing inside the budget is not enough: one long stop of the message thread would
        // freeze the host's window even if the total were small. The limit is half a second,
        // scaled by timeStretch.
        EXPECT_LT (holds.longestSeconds(), 0.5 * qtest::timeStretch) << "placed in " << spent;
        RecordProperty (paths.size() == 1 ? "folder" : "files",
                        (juce::String (holds.longestSeconds(), 3) + " s held, placed in " + spent).toStdString());
    }
}

// The bundle holds as many presets as maxBundlePresets allows, 1000 going by the report waited for
// below. Their names differ only in characters that cleaning takes out, so every one of them ends
// up wanting to be "Pad".
TEST (TembrixPanelDrops, ABundleOfAThousandPresetsOfOneNameInstallsWhileTheWindowStaysResponsive)
{
    // Names that clean alike: every preset takes the next free number, a file written for each.
    Folder folder;
    juce::ZipFile::Builder builder;
    const juce::String text = "<PARAMS full=\"1\"><PARAM id=\"volume\" value=\"0\"/></PARAMS>";
    // Twelve characters used as the digits of a number in base 12. Three digits give 1728 names,
    // more than the 1000 needed, so no two entries of the zip share a name before cleaning.
    const char illegal[] = "\"#@,;:<>*^|?";
    for (int i = 0; i < kits::maxBundlePresets; ++i)
    {
        juce::String name = "Pad";
        // Writes the number with its lowest digit first. For 14 the digits are 2, 1 and 0, which
        // gives "Pad" followed by @, # and a double quote. All three digits are written even when
        // the rest are zero, so every name has the same length.
        for (int digit = 0, n = i; digit < 3; ++digit, n /= 12)
            name += juce::String::charToString ((juce::juce_wchar) illegal[n % 12]);
        // The last argument makes the stream keep its own copy of the text, and the builder takes
        // over the stream itself, so nothing here has to be deleted.
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9,
                          "presets/" + name + ".tbpreset", juce::Time());
    }
    const auto bundle = folder.file ("pads.tembrix");
    {
        // The inner block ends the stream's life, which flushes and closes the file. Without it
        // the bundle could still be short of its last bytes when it is dropped.
        juce::FileOutputStream out (bundle);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }

    edtest::Rig rig (edtest::Kit::empty);
    // The processor's last news shown first, so that it cannot come after the import's report.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return status (rig) == rig.processor->statusText(); }, 10000));
    qtest::MessageHolds holds;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rig.panel().filesDropped ({ bundle.getFullPathName() }, 4, 4);
    // Checked before any message is pumped: the drop has to say what it is doing by the time it
    // returns, while the install itself goes on afterwards.
    EXPECT_EQ (status (rig), "installing pads.tembrix");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return status (rig) == "1000 presets imported, into yours"; }, 120000)) << status (rig);
    const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    // The first preset takes the plain name and the numbers start at 2, so a thousand presets end
    // at "Pad 1000". That last file being there shows that no number was skipped or used twice.
    for (const auto* name : { "Pad", "Pad 2", "Pad 1000" })
        EXPECT_TRUE (kits::userPresetsFolder().getChildFile (juce::String (name) + ".tbpreset").existsAsFile()) << name;
    EXPECT_LT (holds.longestSeconds(), 0.5 * qtest::timeStretch) << "installed in " << seconds << " s";
    RecordProperty ("bundle", (juce::String (holds.longestSeconds(), 3) + " s held, installed in " + juce::String (seconds, 3) + " s").toStdString());
}

// Hover feedback is held in three places, the strip's dropKey, the wave view's dragOver and the
// drop area's lit flag. Each move must set them afresh, so that going from a key to the empty part
// of the window leaves nothing behind.
TEST (TembrixPanelDrops, HoveringLightsTheKeyOrTheAreaAndLeavingClearsBoth)
{
    Folder folder;
    const auto wav = tone (folder, "hit.wav");
    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    auto& strip = *panel.keyStrip();
    auto& wave = *panel.waveView();
    ASSERT_NE (panel.dropArea(), nullptr);
    auto& area = *panel.dropArea();

    // The point is worked out once, as overKey scrolls the strip, and is used again for the later
    // moves. The point 4, 4 stands for a place in the window that is over no key.
    const auto key = overKey (rig, 62);
    panel.fileDragMove ({ wav.getFullPathName() }, key.x, key.y);
    EXPECT_EQ (strip.dropKey, 62);
    EXPECT_FALSE (wave.dragOver);
    EXPECT_FALSE (area.lit);

    panel.fileDragMove ({ wav.getFullPathName() }, 4, 4);
    EXPECT_EQ (strip.dropKey, -1);
    EXPECT_TRUE (wave.dragOver) << "off the keys the wave view's outline lights";
    EXPECT_TRUE (area.lit);

    // This move follows one that lit the wave view and the area, so it also shows that a drag
    // turning into one without feedback puts out what was lit before.
    panel.fileDragMove ({ folder.file ("song.tbpreset").getFullPathName() }, key.x, key.y);
    EXPECT_EQ (strip.dropKey, -1) << "presets give no hover feedback";
    EXPECT_FALSE (wave.dragOver);

    // The key is lit again first, so that the exit has something to clear.
    panel.fileDragMove ({ wav.getFullPathName() }, key.x, key.y);
    panel.fileDragExit ({});
    EXPECT_EQ (strip.dropKey, -1);
    EXPECT_FALSE (wave.dragOver);
    EXPECT_FALSE (area.lit);
}

// Follows drops from the call on the panel to the zones in the kit. The status line is read
// straight after each drop, before any waiting, while the zones are looked at only after
// everySoundPlaced, because the sounds are read after the drop has returned.
TEST (TembrixPanelDrops, DroppedFilesAndFoldersBuildTheKit)
{
    Folder folder;
    const auto one = tone (folder, "solo.wav");
    tone (folder, "drums/Kick 01.wav", 60.0);
    tone (folder, "drums/Snare 01.wav", 300.0);
    tone (folder, "drums/Closed Hat.wav", 3000.0);
    tone (folder, "drums/Open Hat.wav", 3500.0);

    {
        SCOPED_TRACE ("one sound on the key under the pointer");
        edtest::Rig rig (edtest::Kit::empty);
        const auto key = overKey (rig, 64);
        rig.panel().fileDragMove ({ one.getFullPathName() }, key.x, key.y);
        rig.panel().filesDropped ({ one.getFullPathName() }, key.x, key.y);
        // The key names count note 60 as C3, so 64, four semitones up, is E3.
        EXPECT_EQ (status (rig), "loading solo.wav onto E3");
        EXPECT_EQ (rig.panel().keyStrip()->dropKey, -1) << "the drop clears the feedback";
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        ASSERT_EQ (rig.processor->editing().list().size(), 1);
        EXPECT_EQ (rig.processor->editing().zones()[0].keyLow, 64);
        EXPECT_TRUE (rig.processor->editing().zones()[0].sample != nullptr);
    }
    {
        SCOPED_TRACE ("a key above the keys names the top one; no key names none");
        edtest::Rig rig (edtest::Kit::empty);
        // A second drop handler over the same panel, used to call loadDroppedFiles with a key
        // number of the test's choosing. A real pointer could never give 130.
        PanelDrops drops (rig.panel());
        drops.loadDroppedFiles ({ one.getFullPathName() }, 130);
        // The key 130 is brought down to 127, the highest MIDI note. With 60 as C3, 127 is five
        // octaves and seven semitones higher, which is G8.
        EXPECT_EQ (status (rig), "loading solo.wav onto G8");
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        edtest::Rig other (edtest::Kit::empty);
        PanelDrops otherDrops (other.panel());
        // A key of -1 means that the drop was not over a key. The message then names no key, and
        // the sound is still placed.
        otherDrops.loadDroppedFiles ({ one.getFullPathName() }, -1);
        EXPECT_EQ (status (other), "loading solo.wav");
        ASSERT_TRUE (edtest::everySoundPlaced (*other.processor));
    }
    {
        SCOPED_TRACE ("a folder of drum hits is laid out by kind, hats choked together");
        edtest::Rig rig (edtest::Kit::empty);
        rig.panel().filesDropped ({ folder.file ("drums").getFullPathName() }, 4, 4);
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        const auto& zones = rig.processor->editing().zones();
        ASSERT_EQ (zones.size(), 4u);
        // Looking zones up by name keeps the test free of the order in which the files were
        // placed. The map holds pointers into the live kit, so nothing may change the zones while
        // it is in use.
        std::map<juce::String, const Zone*> byName;
        for (const auto& z : zones)
            byName[z.getDisplayName()] = &z;
        // Four names for four zones shows that none were lost under a shared name. It matters
        // because asking the map for a name it lacks would put in a null pointer and then follow
        // it.
        ASSERT_EQ (byName.size(), 4u);
        // Note 36 is the kick drum of the General MIDI drum map. The snare is held only to being
        // above it, so the layout may move the other drums without breaking this test.
        EXPECT_EQ (byName["Kick 01"]->keyLow, 36);
        EXPECT_GT (byName["Snare 01"]->keyLow, 36);
        // The choke group is checked for not being zero before the two hats are compared: two hats
        // with no group at all would also be equal.
        EXPECT_NE (byName["Closed Hat"]->choke, 0);
        EXPECT_EQ (byName["Closed Hat"]->choke, byName["Open Hat"]->choke);
    }
    {
        SCOPED_TRACE ("nothing of use says so and changes nothing");
        // The starter kit is used here so that there are zones to lose if the refused drop were to
        // touch them.
        edtest::Rig rig (edtest::Kit::starter);
        const auto before = rig.processor->editing().list().size();
        folder.file ("readme.txt").replaceWithText ("x");
        PanelDrops drops (rig.panel());
        drops.loadDroppedFiles ({ folder.file ("readme.txt").getFullPathName() }, 60);
        EXPECT_EQ (status (rig), "we can't read that");
        EXPECT_EQ (rig.processor->editing().list().size(), before);
    }
}

// Makes a real preset, its kit and a bundle of both, then removes the installed copies and drops
// the bundle next to a loose copy of the preset. The two take different routes, and their results
// are added up into one report.
TEST (TembrixPanelDrops, PresetsAndBundlesGoToTheUsersPresets)
{
    Folder folder;
    const auto wav = tone (folder, "bass.wav");
    edtest::Rig rig (edtest::Kit::empty);
    auto& p = *rig.processor;
    ASSERT_TRUE (p.loading().addFileOnKey (wav.getFullPathName(), 48));
    ASSERT_TRUE (edtest::everySoundPlaced (p));
    // The slash in the name is a folder: the preset lands at "Bass/Low One.tbpreset", and the kit
    // is filed under the same name, which is what lets the bundle carry them together.
    ASSERT_TRUE (p.kitFiles().saveKitWithPreset ("Bass/Low One"));
    const auto bundle = folder.file ("low.tembrix");
    ASSERT_TRUE (kits::exportBundle ({ "Bass/Low One" }, bundle, kits::userPresetsFolder(), kits::userKitsFolder()));
    const auto preset = kits::userPresetsFolder().getChildFile ("Bass/Low One.tbpreset");
    ASSERT_TRUE (preset.existsAsFile());
    ASSERT_TRUE (preset.copyFileTo (folder.file ("loose.tbpreset")));
    // Both folders are emptied after the export, so the files found again at the end can only have
    // come from the drop.
    ASSERT_TRUE (kits::userPresetsFolder().deleteRecursively());
    ASSERT_TRUE (kits::userKitsFolder().deleteRecursively());

    const auto zonesBefore = p.editing().list().size();
    // The processor's last news shown first, so that it cannot come after the import's report.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return status (rig) == p.statusText(); }, 10000));
    rig.panel().filesDropped ({ bundle.getFullPathName(), folder.file ("loose.tbpreset").getFullPathName() }, 4, 4);
    // This is checked before pumping any messages, so the loose file has to be copied within the
    // drop call. The bundle is finished later, and the final count of 2 is one preset from each.
    EXPECT_TRUE (kits::userPresetsFolder().getChildFile ("loose.tbpreset").existsAsFile()) << "a preset file goes in at once";
    EXPECT_EQ (status (rig), "installing low.tembrix") << "the bundle on the preset overlay's thread";
    EXPECT_TRUE (qtest::pumpUntil ([&] { return status (rig) == "2 presets imported, into yours"; }, 30000)) << status (rig);
    EXPECT_TRUE (preset.existsAsFile()) << "the bundle's preset is installed under its own name";
    EXPECT_TRUE (kits::isUserKit (kits::userKitsFolder(), "Bass/Low One")) << "with the kit it names";
    EXPECT_EQ (p.editing().list().size(), zonesBefore) << "presets never go onto the keys";

    folder.file ("presets only").createDirectory();
    // The content is no valid preset on purpose. The folder still has to be sorted by the file's
    // ending and kept away from the code that lays sounds out on the keys.
    folder.file ("presets only/notes.tbpreset").replaceWithText ("not a preset");
    rig.panel().filesDropped ({ folder.file ("presets only").getFullPathName() }, 4, 4);
    EXPECT_EQ (p.editing().list().size(), zonesBefore) << "a folder of presets is no folder of sounds";
}

// writeClip answers with the path to load: a new clip if it cut one, or the source's own path if
// it did not. The caller can load whatever comes back, and the table goes through the reasons for
// not cutting.
TEST (TembrixPanelDrops, AHostRegionIsCutIntoAClipOfItsOwn)
{
    Folder folder;
    // The override is written through a reference and stays set after this test, so the last line
    // puts it back. While it is set, the clips land in the test's own folder, where they can be
    // counted.
    dawdrop::droppedFolderOverride() = folder.file ("dropped").getFullPathName();
    const auto src16 = tone (folder, "take.wav", 200.0, 0.5, 16);
    const auto src24 = tone (folder, "deep.wav", 200.0, 0.5, 24);
    folder.file ("broken.wav").replaceWithText ("not audio");
    const auto pipe = folder.file ("pipe.wav");
    // Opening a pipe for reading normally waits until something opens it for writing, which would
    // hang the drop. The watch notes whether anyone opened it, so the check after the loop can
    // tell a refusal from a lucky open.
    ASSERT_TRUE (qtest::makePipe (pipe));
    const qtest::PipeWatch watch ({ pipe });
    struct Case
    {
        const char* what;
        juce::File source;
        juce::int64 start, end;
        bool cut;
        juce::int64 frames;
        int bits;
    };
    // Both sources are half a second long, 24000 frames, and an end of -1 means the end of the
    // file: from 20000 that leaves 4000 frames. An end of 1 << 30 is far past 24000 and is
    // refused, not shortened. A region covering the whole file needs no clip, and a cut clip keeps
    // the bit depth of its source.
    for (const auto& c : { Case { "a middle part", src16, 1000, 5000, true, 4000, 16 },
                           Case { "to the end", src16, 20000, -1, true, 4000, 16 },
                           Case { "an end past the file", src24, 0, 1 << 30, false, 0, 0 },
                           Case { "a 24-bit part", src24, 100, 300, true, 200, 24 },
                           Case { "15 frames", src16, 100, 115, false, 0, 0 },
                           Case { "the whole file", src16, 0, -1, false, 0, 0 },
                           Case { "an unreadable file", folder.file ("broken.wav"), 10, 5000, false, 0, 0 },
                           Case { "a pipe, never opened", pipe, 10, 5000, false, 0, 0 } })
    {
        SCOPED_TRACE (c.what);
        const auto result = kitui::writeClip ({ c.source.getFullPathName(), c.start, c.end });
        if (! c.cut)
        {
            EXPECT_EQ (result, c.source.getFullPathName());
            continue;
        }
        const juce::File clip (result);
        // The clip is looked for anywhere below the folder, so the writer is free to use
        // subfolders there. The name is built from the source's, as in "take (clip).wav", because
        // it is what the user sees in the kit.
        ASSERT_TRUE (clip.isAChildOf (folder.file ("dropped")));
        EXPECT_EQ (clip.getFileName(), c.source.getFileNameWithoutExtension() + " (clip).wav");
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> clipReader (formats.createReaderFor (clip));
        std::unique_ptr<juce::AudioFormatReader> srcReader (formats.createReaderFor (c.source));
        ASSERT_NE (clipReader, nullptr);
        EXPECT_EQ (clipReader->lengthInSamples, c.frames);
        EXPECT_EQ ((int) clipReader->bitsPerSample, c.bits);
        EXPECT_EQ (clipReader->sampleRate, 48000.0);
        juce::AudioBuffer<float> a (1, (int) c.frames), b (1, (int) c.frames);
        // The clip is read from its frame 0 and the source from the region's start, so equal
        // buffers mean the cut began at the right frame.
        clipReader->read (&a, 0, (int) c.frames, 0, true, false);
        srcReader->read (&b, 0, (int) c.frames, c.start, true, false);
        float worst = 0.0f;
        for (int i = 0; i < (int) c.frames; ++i)
            worst = std::max (worst, std::abs (a.getSample (0, i) - b.getSample (0, i)));
        // One step of a 16-bit sound is about 0.00003, so the limit leaves room for rounding. A
        // cut that started one frame out would differ by about 0.01 where the tone is loud, far
        // above it.
        EXPECT_LT (worst, 1.0e-4f) << "the clip holds the source's frames from the region's start";
    }
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
    dawdrop::droppedFolderOverride() = {};
}

// A clip the disk cannot take whole is no clip: the whole source loads instead, and the status
// says why. A real kernel's short write and EFBIG first, then the panel's word under the test fault.
TEST (TembrixPanelDrops, AClipThatCannotBeWrittenLeavesNothingAndSaysWhy)
{
    Folder folder;
    const auto dropped = folder.file ("dropped");
    dawdrop::droppedFolderOverride() = dropped.getFullPathName();
    const auto src = tone (folder, "take.wav", 200.0, 0.5);
    // The region is 4000 frames of 16-bit mono, 8000 bytes of audio, so a limit of 4096 bytes
    // stops the write partway. The answer and the problem are joined into one string, since the
    // helper hands back a single value, and an empty one if it got none.
    const auto said = qtest::withFileSizeLimit (4096, [&]
    {
        juce::String problem;
        const auto result = kitui::writeClip ({ src.getFullPathName(), 1000, 5000 }, &problem);
        return (result == src.getFullPathName() ? "the source|" : "a clip|") + problem.toStdString();
    });
    ASSERT_TRUE (said.has_value());
    EXPECT_EQ (*said, "the source|the disk is full");
    EXPECT_EQ (dropped.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0) << "nothing of the clip is left";

    edtest::Rig rig (edtest::Kit::empty);
    // The fault is set after the rig is up and cleared straight after the drop, so that it meets
    // the clip's write and not the sampler's own files. This works because the clip is written
    // inside textDropped, before it returns.
    files::setWriteFault ({ 1, ENOSPC, true, 0 });
    rig.panel().textDropped ("<vst-xml><region filename=\"" + src.getFullPathName() + "\" start=\"2400\" end=\"12000\"/></vst-xml>", 4, 4);
    files::clearWriteFault();
    EXPECT_EQ (status (rig), "couldn't write the clip: the disk is full");
    EXPECT_EQ (dropped.findChildFiles (juce::File::findFiles, true).size(), 0);
    dawdrop::droppedFolderOverride() = {};
}

// A clip still being written when the drop's time is up is no clip: the message thread is let go,
// nothing of the clip is left, and the whole source loads on the loader's thread instead, without
// a word (as for a source that cannot be read). Given the time, the same region is cut whole.
TEST (TembrixPanelDrops, AClipPastTheDropsDeadlineLeavesNothingAndTheSourceLoads)
{
    Folder folder;
    const auto dropped = folder.file ("dropped");
    dawdrop::droppedFolderOverride() = dropped.getFullPathName();
    // Twenty seconds are 960000 frames, enough audio that writing the clip is real work and not
    // over in a moment.
    const auto src = tone (folder, "long take.wav", 200.0, 20.0);
    const dawdrop::HostRegion region { src.getFullPathName(), 1000, -1 };
    juce::String problem;
    // The deadline is the present moment, so it has passed by the time the writing begins. That
    // makes the outcome the same on a fast machine as on a slow one.
    EXPECT_EQ (kitui::writeClip (region, &problem, juce::Time::getMillisecondCounterHiRes()), src.getFullPathName());
    EXPECT_TRUE (problem.isEmpty()) << problem;
    EXPECT_EQ (dropped.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0) << "nothing of the clip is left";

    // The same region with a minute to spare, which shows that the refusal above came from the
    // deadline and not from the region or the file.
    const juce::File clip (kitui::writeClip (region, &problem, juce::Time::getMillisecondCounterHiRes() + 60000.0));
    ASSERT_TRUE (clip.isAChildOf (dropped));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (clip));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 20 * 48000 - 1000);
    dawdrop::droppedFolderOverride() = {};
}

// A host's region of a file cut short (its header claims a minute, it holds a second) is cut from
// what the file holds: a clip of silence past it would load as a whole sound, with no word of the
// missing audio. A region wholly past the audio is one past the end: the source loads, and the
// loader says it is cut short.
TEST (TembrixPanelDrops, AClipOfAFileCutShortHoldsOnlyWhatTheFileHolds)
{
    Folder folder;
    const auto dropped = folder.file ("dropped");
    dawdrop::droppedFolderOverride() = dropped.getFullPathName();
    const auto src = folder.file ("cut take.wav");
    waveshapes::Riff riff;
    // One second of 16-bit mono is 96000 bytes, but the header is made to claim 60 * 48000 * 2,
    // which is 5760000. By the header alone, every region in the table below would lie inside the
    // file.
    const auto bytes = riff.format (1, 16).audio (waveshapes::pcm (16, 1, 48000), true, 60 * 48000 * 2).bytes();
    ASSERT_TRUE (src.replaceWithData (bytes.getData(), bytes.getSize()));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    struct Case
    {
        const char* what;
        juce::int64 start, end;
        int clipFrames; // 0: the source loads
    };
    // The file really holds 48000 frames. From 16 to the end leaves 47984. The region from 24000
    // to 96000 is shortened to stop at 48000, so 24000 are left. The last one starts at 96000,
    // where there is nothing to cut.
    for (const auto& c : { Case { "the whole file from a little past its start", 16, -1, 48000 - 16 },
                           Case { "a region over the end of what it holds", 24000, 96000, 24000 },
                           Case { "a region wholly past what it holds", 96000, 144000, 0 } })
    {
        SCOPED_TRACE (c.what);
        // Clips of the case before are removed, so that the count of files in the folder speaks
        // for this case alone.
        dropped.deleteRecursively();
        juce::String problem;
        const juce::File toLoad (kitui::writeClip ({ src.getFullPathName(), c.start, c.end }, &problem, juce::Time::getMillisecondCounterHiRes() + 60000.0));
        EXPECT_TRUE (problem.isEmpty()) << problem;
        // The result goes through the sampler's own decoder, since what matters is how many frames
        // the kit would get and what the user would be told. A clip must load without a complaint,
        // while the short source must bring one.
        const auto loaded = decodeSampleFile (formats, toLoad.getFullPathName());
        ASSERT_NE (loaded.sample, nullptr) << loaded.problem;
        if (c.clipFrames == 0)
        {
            EXPECT_EQ (toLoad.getFullPathName(), src.getFullPathName());
            EXPECT_EQ (dropped.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0) << "no clip is written";
            EXPECT_EQ (loaded.sample->getNumFrames(), 48000);
            EXPECT_EQ (loaded.problem, "cut take.wav is cut short; the part that is there was loaded");
            continue;
        }
        ASSERT_TRUE (toLoad.isAChildOf (dropped)) << toLoad.getFullPathName();
        RecordProperty (c.what, (juce::String (toLoad.getSize()) + " bytes").toStdString());
        // Two bytes for each frame and up to 1024 for headers. For the first case that is 95968 +
        // 1024, so a clip padded out to the claimed minute would be far too large.
        EXPECT_LE (toLoad.getSize(), 2 * (juce::int64) c.clipFrames + 1024) << "the clip holds its frames and its headers alone";
        EXPECT_EQ (loaded.sample->getNumFrames(), c.clipFrames);
        EXPECT_TRUE (loaded.problem.isEmpty()) << loaded.problem;
    }
    dawdrop::droppedFolderOverride() = {};
}

namespace
{
/** A file in a folder slow to answer (a network share that stalls): every read takes a while. It
    counts the reads begun once the drop's deadline (with a little grace for the read under way
    as it passed) had gone. */
class SlowFolderFile final : public juce::InputStream
{
public:
    // Takes ownership of the real stream but only refers to the caller's counter, so the counter
    // has to outlive the stream. The counter is a plain int, so the reads and the test's look at
    // it must not overlap.
    SlowFolderFile (std::unique_ptr<juce::InputStream> s, double dueMs, int& late) : source (std::move (s)), deadlineMs (dueMs), lateReads (late) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 p) override { return source->setPosition (p); }
    int read (void* destination, int bytes) override
    {
        // The clock is read before the sleep, so a read counts by when it began. One that started
        // just in time and ended late is allowed: the writer cannot break off a read under way, it
        // can only refrain from starting the next.
        if (juce::Time::getMillisecondCounterHiRes() > deadlineMs + 15.0)
            ++lateReads;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        return source->read (destination, bytes);
    }

private:
    std::unique_ptr<juce::InputStream> source;
    double deadlineMs;
    int& lateReads;
};
} // namespace

// The drop's deadline covers the opening of a region's source too: a WAV of many chunks in a slow
// folder takes a read for each, and the opener's walk over them must not hold the message thread
// past the deadline. The source loads on the loader's thread instead, and nothing of a clip is left.
TEST (TembrixPanelDrops, ASlowSourceIsLetGoAtTheDropsDeadlineWhileItIsOpened)
{
    Folder folder;
    const auto dropped = folder.file ("dropped");
    dawdrop::droppedFolderOverride() = dropped.getFullPathName();
    const auto src = folder.file ("far take.wav");
    waveshapes::Riff riff;
    riff.format (1, 16);
    // Thirty-two chunks of 64 KiB stand before the audio. At 20 ms for each read, passing over
    // them takes at least 640 ms if each needs one, well beyond the 100 ms allowed, so the
    // deadline falls while the opener is still looking for the audio.
    for (int i = 0; i < 32; ++i)
        riff.chunk ("JUNK", waveshapes::zeros (1 << 16));
    const auto bytes = riff.audio (waveshapes::pcm (16, 1, 48000)).bytes();
    ASSERT_TRUE (src.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto due = started + 100.0;
    int lateReads = 0;
    juce::String problem;
    // The stream and the writer are given the same deadline, so that "late" means the same to
    // both. The path is still passed along with the stream, because it names the clip and is the
    // answer when no clip is made.
    const auto toLoad = kitui::writeClipFrom ({ src.getFullPathName(), 1000, -1 },
                                              std::make_unique<SlowFolderFile> (platform::openPlainFile (src), due, lateReads), &problem, due);
    const auto held = juce::Time::getMillisecondCounterHiRes() - started;
    // The time held is recorded but not checked, as it depends on how busy the machine is. The
    // check rests on the count of late reads, which shows directly whether the opener went on.
    RecordProperty ("held", (juce::String (juce::roundToInt (held)) + " ms, " + juce::String (lateReads) + " reads past the deadline").toStdString());
    EXPECT_EQ (lateReads, 0) << "the source was read past the deadline, holding the thread " << held << " ms";
    EXPECT_EQ (toLoad, src.getFullPathName());
    EXPECT_TRUE (problem.isEmpty()) << problem;
    EXPECT_EQ (dropped.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0) << "nothing of the clip is left";
    dawdrop::droppedFolderOverride() = {};
}

// Two payloads that could make a drop do far too much work: thousands of regions, each wanting a
// clip file, and the same whole file named twice. Both are measured from the text drop until the
// sounds are placed.
TEST (TembrixPanelDrops, HostClipsOfThousandsOfRegionsOrOfOneFileTwiceArePlacedInsideTheBudget)
{
    Folder folder;
    dawdrop::droppedFolderOverride() = folder.file ("dropped").getFullPathName();
    const auto src = tone (folder, "take.wav", 200.0, 1.0);
    const auto region = [&src] (juce::int64 start, juce::int64 end) {
        return "<region filename=\"" + src.getFullPathName() + "\" start=\"" + juce::String (start) + "\" end=\"" + juce::String (end) + "\"/>";
    };
    juce::String thousands = "<vst-xml><clip>";
    // Each region is 4000 frames long and starts 10 frames after the last, so no two are the same.
    // The last runs from 19990 to 23990, well inside the 48000 frames of the source, so none is
    // turned away for its range.
    for (int i = 0; i < 2000; ++i)
        thousands << region (i * 10, i * 10 + 4000);
    thousands << "</clip></vst-xml>";
    const juce::String twice = "<vst-xml><clip>" + region (0, -1) + region (0, -1) + "</clip></vst-xml>";

    struct Case
    {
        const char* what;
        juce::String payload;
        int clipsWritten;
        size_t zones;
    };
    // Of the 2000 regions 16 are cut and placed, so the limit has to apply before the writing and
    // not just to the zones. The whole file needs no clip, hence 0 written, and naming it twice
    // still gives one zone.
    for (const auto& c : { Case { "2,000 regions of one file", thousands, 16, 16 }, Case { "one whole file twice", twice, 0, 1 } })
    {
        SCOPED_TRACE (c.what);
        folder.file ("dropped").deleteRecursively();
        edtest::Rig rig (edtest::Kit::empty);
        bool done = false;
        const auto cost = qtest::costOf ([&]
        {
            rig.panel().textDropped (c.payload, 4, 4);
            done = edtest::everySoundPlaced (*rig.processor);
        });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        RecordProperty (c.clipsWritten > 0 ? "spentOnRegions" : "spentOnTwice", spent.toStdString());
        ASSERT_TRUE (done);
        // The placing must be truly over, with no plan left active and no "reading" message left
        // standing. A plan that still waited for sounds beyond the limit would show up here.
        EXPECT_FALSE (rig.processor->kitEdits().placementPlan().active);
        EXPECT_FALSE (rig.processor->statusText().startsWith ("reading")) << rig.processor->statusText();
        EXPECT_EQ (folder.file ("dropped").findChildFiles (juce::File::findFiles, true).size(), c.clipsWritten);
        EXPECT_EQ (rig.processor->editing().zones().size(), c.zones);
    }
    dawdrop::droppedFolderOverride() = {};
}

// Text drops come in two forms here, a host's XML naming a region of a file and a plain file
// address. Both end in the same loading as dropped files, with the same hover feedback, key and
// status line.
TEST (TembrixPanelDrops, TextDropsLoadHostClipsAndFileAddresses)
{
    Folder folder;
    dawdrop::droppedFolderOverride() = folder.file ("dropped").getFullPathName();
    const auto src = tone (folder, "vox.wav", 300.0, 0.5);
    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    // The region runs from frame 2400 to 12000, which is 9600 frames of a sound of 24000. That
    // number is looked for in the loaded zone.
    const auto payload = "<vst-xml><region filename=\"" + src.getFullPathName() + "\" start=\"2400\" end=\"12000\"/></vst-xml>";
    ASSERT_TRUE (panel.isInterestedInTextDrag (payload));
    const auto key = overKey (rig, 60);
    panel.textDragMove (payload, key.x, key.y);
    EXPECT_EQ (panel.keyStrip()->dropKey, 60);
    panel.textDropped (payload, key.x, key.y);
    EXPECT_EQ (status (rig), "loading vox (clip).wav onto C3");
    ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
    ASSERT_EQ (rig.processor->editing().list().size(), 1);
    EXPECT_EQ (rig.processor->editing().zones()[0].keyLow, 60);
    ASSERT_NE (rig.processor->editing().zones()[0].sample, nullptr);
    EXPECT_EQ (rig.processor->editing().zones()[0].sample->audio.getNumSamples(), 9600) << "the clip, not the whole take";

    edtest::Rig other (edtest::Kit::empty);
    const juce::String address = juce::URL (src).toString (false);
    ASSERT_TRUE (other.panel().isInterestedInTextDrag (address));
    other.panel().textDropped (address, 4, 4);
    ASSERT_TRUE (edtest::everySoundPlaced (*other.processor));
    ASSERT_EQ (other.processor->editing().list().size(), 1);
    EXPECT_EQ (other.processor->editing().zones()[0].path, src.getFullPathName());

    EXPECT_FALSE (other.panel().isInterestedInTextDrag ("just words"));
    // A good address lights the wave view first. The drop of plain words that follows then has a
    // highlight to clear, which shows that a drop naming nothing still ends the hover.
    other.panel().textDragMove (address, 4, 4);
    other.panel().textDropped ("just words", 4, 4);
    EXPECT_FALSE (other.panel().waveView()->dragOver) << "text naming nothing only clears the highlight";
    dawdrop::droppedFolderOverride() = {};
}

// A host can name a sound by the service's identifier and a bare file name, with no path to open.
// The drop then searches the service's folders away from the message thread and loads what it
// finds once the answer is back. The two names here are one that exists and one that does not.
TEST (TembrixPanelDrops, ServiceSoundsAreFoundOnOneWorkerAndTheMissingOnesNamed)
{
    Folder folder;
    tone (folder, "library/Loops/shaker.wav");
    // The list of folders to search is replaced with the test's library through a reference, so it
    // stays set until it is cleared at the end. The sound lies one folder further down, in Loops,
    // so the search has to go into subfolders.
    dawdrop::spliceIndex() = { folder.file ("library") };
    const juce::String both = "<vst-xml><region filename=\"splice-asset:1\" destfilename=\"shaker.wav\"/>"
                              "<region filename=\"splice-asset:2\" destfilename=\"nowhere.wav\"/></vst-xml>";
    // The parser gives back the bare destination names and not the identifiers. A name without a
    // path is what sends a sound to the look-up.
    ASSERT_EQ (dawdrop::parseTextDrop (both), juce::StringArray ("shaker.wav", "nowhere.wav"));

    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    // The panel's drop handler, as the panel builds its own, so that its look-up can be waited for.
    PanelDrops drops (panel);
    // The fresh start's own message is shown first, as the window's first tick does, so that a
    // late first tick on a slow machine cannot put it over the drop's messages.
    panel.tick();
    ASSERT_TRUE (panel.isInterestedInTextDrag (both));
    const auto key = overKey (rig, 50);
    drops.textDragMove (both, key.x, key.y);
    EXPECT_EQ (panel.keyStrip()->dropKey, 50) << "the sound to come lights its key";
    drops.textDropped (both, key.x, key.y);
    // The message is there as soon as the drop returns, and it names the first sound. The search
    // has its own thread, so the answer can be handled only once the messages are pumped.
    EXPECT_EQ (status (rig), "finding shaker.wav on your mac...");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! drops.isLookingUp(); }, 30000));
    EXPECT_EQ (status (rig), "nowhere.wav isn't on your mac yet. drag it into your song first, or get it in the splice app, then drag it here");
    ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
    // One sound missing must not hold back the others. The key was taken at the drop and kept
    // until the answer came, so the found sound lands on 50 although the pointer is long gone.
    ASSERT_EQ (rig.processor->editing().list().size(), 1);
    EXPECT_EQ (rig.processor->editing().zones()[0].keyLow, 50) << "the found one still loads, onto the key it was dropped on";

    {
        SCOPED_TRACE ("a panel gone before the answer hears nothing");
        auto gone = std::make_unique<edtest::Rig> (edtest::Kit::empty);
        // The same kind of drop in its JSON form. The panel is destroyed right after it, while the
        // search may still be running.
        gone->panel().textDropped ("{\"assetId\": \"1\", \"fileName\": \"shaker.wav\"}", 4, 4);
        // Only the editor is taken down. The rig still owns the processor, so this pointer stays
        // good for the check at the end.
        auto* processor = gone->processor.get();
        gone->editor.reset();
        // The worker was joined with the panel: whatever it posted is queued before this marker.
        bool marker = false;
        // Messages posted this way run in the order they were posted, so once the marker is set,
        // anything queued before it has been handled. The lambda refers to the local flag, so the
        // wait must come before the block ends.
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        ASSERT_TRUE (qtest::pumpUntil ([&marker] { return marker; }, 30000));
        EXPECT_EQ (processor->editing().list().size(), 0);
    }
    dawdrop::spliceIndex().clear();
}

// With promised files the drop comes first and the files later. Each drop is kept as a pending
// entry with its id and its key, and the later call finds the entry by id, loads onto that key and
// takes the entry out.
TEST (TembrixPanelDrops, PromisedFilesArriveWhereTheyWereDropped)
{
    Folder folder;
    const auto wav = tone (folder, "bounce.wav");
    edtest::Rig rig (edtest::Kit::empty);
    auto& panel = rig.panel();
    // The hooks over a drop handler of the panel's, as the panel's drops area builds its own.
    PanelDrops drops (panel);
    HostDragHooks hooks (panel, drops);
    // The hooks are called with points on the screen, as a host's window would give them, and turn
    // them into panel points themselves. Passing panel points straight in would hit the wrong
    // place or nothing.
    const auto screenOf = [&] (juce::Point<int> p) { return panel.localPointToGlobal (p).toFloat(); };
    const juce::StringArray promised { folder.file ("later.wav").getFullPathName() };
    const auto key = screenOf (overKey (rig, 57));

    EXPECT_TRUE (hooks.dragMove (key, promised));
    EXPECT_EQ (panel.keyStrip()->dropKey, 57);
    // Ids 1 to 18 are promised and 17 may wait at a time, so id 1 is dropped and ids 2 to 18
    // remain. The limit keeps a host that never delivers from filling the list without end.
    for (int id = 1; id <= 18; ++id)
        ASSERT_TRUE (hooks.dropPromised (id, key, promised));
    EXPECT_EQ (panel.keyStrip()->dropKey, -1) << "the drop ends the hover";
    EXPECT_EQ (status (rig), "getting the sound from your DAW...");
    ASSERT_EQ (hooks.pending().size(), 17u) << "the 18th promise pushes the oldest out";
    EXPECT_EQ (hooks.pending().front().id, 2);
    EXPECT_EQ (hooks.pending().back().key, 57);

    hooks.promisedFilesArrived (1, { wav.getFullPathName() });
    EXPECT_EQ (rig.processor->editing().list().size(), 0) << "a promise pushed out delivers nothing";
    // Id 5 is in the middle of the list, so arrivals may come in any order. The file delivered is
    // not the one that was promised, and the delivered one is what loads. Key 57 is three
    // semitones below C3, hence A2.
    hooks.promisedFilesArrived (5, { wav.getFullPathName() });
    EXPECT_EQ (status (rig), "loading bounce.wav onto A2");
    ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
    ASSERT_EQ (rig.processor->editing().list().size(), 1);
    EXPECT_EQ (rig.processor->editing().zones()[0].keyLow, 57);
    EXPECT_EQ (hooks.pending().size(), 16u);

    struct Failure
    {
        const char* reason;
        const char* says;
    };
    // The reason decides the advice: after a timeout it is worth trying again, while other
    // failures send the user to export. Each failure also removes its entry, so 16 waiting become
    // 15 and then 14, and a failed promise cannot deliver later.
    for (const auto& f : { Failure { "it took too long", "your DAW took too long to send the sound: try again, or export it and drop the file" },
                           Failure { "cancelled", "your DAW didn't send the sound: export it and drop the file instead" } })
    {
        SCOPED_TRACE (f.reason);
        const auto before = hooks.pending().size();
        hooks.promisedFilesFailed (hooks.pending().front().id, f.reason);
        EXPECT_EQ (status (rig), f.says);
        EXPECT_EQ (hooks.pending().size(), before - 1);
    }

    // The result tells the host whether the drop was taken. Off the window it has to be false, so
    // that the host can deal with the drop itself.
    EXPECT_FALSE (hooks.dropFiles (screenOf ({ -500, -500 }), { wav.getFullPathName() })) << "nothing under a point off the window";
    EXPECT_TRUE (hooks.dropFiles (screenOf (overKey (rig, 40)), { wav.getFullPathName() }));
    ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
    EXPECT_EQ (rig.processor->kitEdits().zonesOnKey (40).size(), 1);
}
} // namespace qv::sampler

namespace qv::sampler
{
// Some drops carry their own layout, and this must win over the usual spreading of sounds on keys.
// The cases cover an instrument file, a single loop, a saved kit given as file or folder, and a
// damaged kit that must leave the current one alone.
TEST (TembrixPanelDrops, AnInstrumentALoopAndAKitBuildTheirOwnKits)
{
    Folder folder;
    tone (folder, "piano/low.wav", 220.0, 1.0);
    tone (folder, "piano/high.wav", 440.0, 1.0);
    const auto sfz = folder.file ("piano/Little Piano.sfz");
    // The sample names are relative to the instrument file's folder. The tones fit the roots
    // given: 440 Hz is MIDI note 69, and 220 Hz, an octave lower, is 57.
    ASSERT_TRUE (sfz.replaceWithText ("<region> sample=low.wav lokey=48 hikey=59 pitch_keycenter=57\n"
                                      "<region> sample=high.wav lokey=60 hikey=72 pitch_keycenter=69\n"));
    {
        SCOPED_TRACE ("an SFZ file becomes its instrument, with its key ranges and roots");
        edtest::Rig rig (edtest::Kit::empty);
        rig.panel().filesDropped ({ sfz.getFullPathName() }, 4, 4);
        auto& p = *rig.processor;
        // The import goes on after the drop has returned, so the test waits for its closing
        // message. The zones are not looked at before that, as they may not be there yet.
        ASSERT_TRUE (qtest::pumpUntil ([&p] { return p.statusText().startsWith ("imported"); }, 60000)) << p.statusText();
        ASSERT_EQ (p.editing().zones().size(), 2u);
        EXPECT_EQ (p.kit().name(), "Little Piano");
        // The zones are expected in the order of the regions in the file. Neither root is the
        // middle of its range, so a root guessed from the keys would not pass.
        for (const auto& [i, lo, hi, root] : { std::tuple { 0, 48, 59, 57 }, std::tuple { 1, 60, 72, 69 } })
        {
            const auto& z = p.editing().zones()[(size_t) i];
            EXPECT_EQ (z.keyLow, lo);
            EXPECT_EQ (z.keyHigh, hi);
            EXPECT_EQ (z.root, root);
        }
    }
    {
        SCOPED_TRACE ("one loop played as an instrument spans the keys and is offered for chopping");
        // A tempo in its name makes it a loop: a steady tone has no hits to tell it by.
        const auto loop = tone (folder, "Funk Loop 120bpm.wav", 110.0, 4.0);
        edtest::Rig rig (edtest::Kit::empty);
        auto& p = *rig.processor;
        // The mode is set before the drop, because it decides how a single sound is laid out: here
        // across all 128 keys instead of on one.
        p.setPlain ("mode", 1.0f);
        rig.panel().filesDropped ({ loop.getFullPathName() }, 4, 4);
        ASSERT_TRUE (edtest::everySoundPlaced (p));
        ASSERT_EQ (p.editing().zones().size(), 1u);
        EXPECT_EQ (p.editing().zones()[0].keyLow, 0);
        EXPECT_EQ (p.editing().zones()[0].keyHigh, 127);
        // The question is asked once the sound is in, which a slow machine may show later. The
        // panel's tick takes the pending question as it opens the prompt, so the prompt is what
        // stays to be seen: the pending id alone may be gone before the first look.
        EXPECT_TRUE (qtest::pumpUntil (
            [&] {
                // There is no prompt until the panel's tick opens it, so the pointer can be null
                // on early looks. The title is compared so that another prompt does not pass for
                // this one.
                const auto* open = rig.panel().promptBox().current();
                return open != nullptr && open->request.title == "Chop it up?";
            },
            30000))
            << "pending question for " << p.kitState().window().chopQuestionId() << ", the sound's tempo " << p.editing().zones()[0].bpm << ", verdict "
            << (int) chopquestion::judge (p.editing().zones(), p.editing().zones()[0].id, true);
    }

    // A kit saved from a drop of drum hits, dropped back as its kit file or as its folder.
    tone (folder, "hits/Kick 01.wav", 60.0);
    tone (folder, "hits/Snare 01.wav", 300.0);
    tone (folder, "hits/Closed Hat.wav", 3000.0);
    const auto kits = folder.file ("kits");
    ASSERT_TRUE (kits.createDirectory());
    // The lowest key and the name of each zone, in the kit's order. The kits loaded back are
    // compared with this list as a whole, so a changed order fails as well as a changed key.
    std::vector<std::pair<int, juce::String>> saved;
    {
        edtest::Rig rig (edtest::Kit::empty);
        rig.panel().filesDropped ({ folder.file ("hits").getFullPathName() }, 4, 4);
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        ASSERT_TRUE (rig.processor->kitFiles().saveKit (kits, "Three Hits", false));
        for (const auto& z : rig.processor->editing().zones())
            saved.emplace_back (z.keyLow, z.getDisplayName());
    }
    ASSERT_EQ (saved.size(), 3u);
    // The kit's name becomes a folder holding kit.tbkit. The loop drops either one, and the folder
    // must be recognised as a kit even though it would otherwise be taken as a folder of sounds.
    const auto kitFolder = kits.getChildFile ("Three Hits");
    for (const auto& dropped : { kitFolder.getChildFile ("kit.tbkit"), kitFolder })
    {
        SCOPED_TRACE (dropped.getFileName());
        edtest::Rig rig (edtest::Kit::empty);
        ASSERT_TRUE (rig.panel().isInterestedInFileDrag ({ dropped.getFullPathName() }));
        rig.panel().filesDropped ({ dropped.getFullPathName() }, 4, 4);
        EXPECT_EQ (status (rig), "loaded Three Hits");
        ASSERT_TRUE (edtest::everySoundPlaced (*rig.processor));
        std::vector<std::pair<int, juce::String>> loaded;
        for (const auto& z : rig.processor->editing().zones())
            loaded.emplace_back (z.keyLow, z.getDisplayName());
        EXPECT_EQ (loaded, saved) << "the kit as it was saved, not its samples laid out again";
        EXPECT_TRUE (rig.processor->kit().name().endsWith ("Three Hits"));
    }
    {
        SCOPED_TRACE ("one of the user's kits keeps its name, so the shortcut saves it in place");
        edtest::Rig rig (edtest::Kit::starter);
        // The slash files the kit in a folder called Live. The status line shows the short name
        // "Set", but the kit must keep "Live/Set", or saving it again would make a second kit at
        // the top level.
        ASSERT_TRUE (rig.processor->kitFiles().saveKitWithPreset ("Live/Set"));
        edtest::Rig other (edtest::Kit::empty);
        other.panel().filesDropped ({ kits::userKitsFolder().getChildFile ("Live/Set").getFullPathName() }, 4, 4);
        EXPECT_EQ (status (other), "loaded Set");
        EXPECT_EQ (other.processor->kit().name(), "Live/Set");
        EXPECT_EQ (other.processor->editing().list().size(), rig.processor->editing().list().size());
    }
    {
        SCOPED_TRACE ("a damaged kit file says so and keeps the kit");
        const auto broken = folder.file ("kits/Broken/kit.tbkit");
        broken.getParentDirectory().createDirectory();
        ASSERT_TRUE (broken.replaceWithText ("<NOT A KIT"));
        // The starter kit gives the failed load something to destroy. The file has to be read and
        // found good before the old zones are let go, which the unchanged count shows.
        edtest::Rig rig (edtest::Kit::starter);
        const auto before = rig.processor->editing().list().size();
        rig.panel().filesDropped ({ broken.getFullPathName() }, 4, 4);
        EXPECT_EQ (status (rig), "couldn't load that kit: the file may be damaged");
        EXPECT_EQ (rig.processor->editing().list().size(), before);
    }
}
} // namespace qv::sampler

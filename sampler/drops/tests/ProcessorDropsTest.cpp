// The processor's drop entry and what follows it: the road a drop takes, the placement once the
// loader has read every file, the spread to outputs, and the roots, levels, tempos and keys the
// settle pass gives arrived sounds.

#include "sampler/drops/DropWalk.h"
#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace testfiles;

/** A short hit: a decaying tone, loud enough to need no leveling beyond the rule's. */
juce::File hit (const Folder& folder, const juce::String& rel, double hz = 200.0, double seconds = 0.3, float level = 0.5f)
{
    const auto file = folder.file (rel);
    file.getParentDirectory().createDirectory();
    // The envelope falls by a factor of e every 6000 frames, an eighth of a second at 48 kHz, so
    // the default 0.3 s hit ends at about 9% of its level (e to the -2.4). A failed write is
    // reported with EXPECT_TRUE because gtest's ASSERT macros return void and can't be used in a
    // function that returns a file.
    EXPECT_TRUE (write (file, makeAudio (1, (int) (seconds * 48000.0), [=] (int, int i)
    {
        return level * (float) (std::exp (-i / 6000.0) * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0));
    }), 48000.0));
    return file;
}

juce::StringArray pathsOf (std::initializer_list<juce::File> files)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getFullPathName());
    return paths;
}

// Runs the message loop until no placement plan is active. True means just that no plan is
// waiting: it is also true at once when none was made, and after a plan in which no sound could be
// read. Callers therefore check what addDroppedFiles returned first, and look at the zones or the
// status line afterwards.
bool waitForPlacement (TembrixProcessor& p)
{
    return qtest::pumpUntil ([&p] { return ! p.kitEdits().placementPlan().active; }, 60000);
}

// Builds a zone that already holds its sample, so setZones can settle it without the loader. The
// settle tests set the arrival flags they need on it, call setZones and read the result on the
// next line, with no message loop to pump.
Zone arrived (const juce::String& path, SamplePtr sample)
{
    Zone z;
    z.path = path;
    z.sample = std::move (sample);
    return z;
}

// The tone is 220 Hz whatever the pitch argument says: the pitch field stands in for the result of
// an analysis, as a note number with a fraction, and -1 means none was found. A peak of 0 gives a
// silent sample, which the level test uses.
SamplePtr toneSample (double seconds, float peak, float pitch = -1.0f)
{
    auto s = std::make_shared<Sample>();
    s->audio = sine (220.0, 48000.0, seconds, 1, peak);
    s->pitch = pitch;
    return s;
}
} // namespace

// Each block prepares its own processor, so a status line or a zone left by one road can't satisfy
// the checks of the next. The number after the paths is the key the drop landed on, -1 for none.
TEST (TembrixDrops, TheRoadADropTakes)
{
    Folder folder;
    const auto sfz = folder.file ("one.sfz");
    sfz.replaceWithText ("<region> sample=one.wav\n");
    const auto wav = hit (folder, "one.wav");
    const auto empty = folder.file ("empty");
    empty.createDirectory();
    folder.file ("empty/notes.txt").replaceWithText ("x");

    {
        SCOPED_TRACE ("an instrument file alone is imported");
        auto p = gtest::prepared();
        EXPECT_TRUE (p->drops().addDroppedFiles (pathsOf ({ sfz }), 40));
        EXPECT_EQ (p->statusText(), "reading one.sfz");
        // The import answers through the message loop; it is let finish before the processor goes.
        EXPECT_TRUE (qtest::pumpUntil ([&p] { return p->statusText() != "reading one.sfz"; }, 30000));
    }
    {
        SCOPED_TRACE ("with a sound beside it, the instrument file is passed over");
        auto p = gtest::prepared();
        p->setPlain ("mode", 0.0f);
        EXPECT_TRUE (p->drops().addDroppedFiles (pathsOf ({ sfz, wav }), 40));
        // A lone sound is in the kit when the call returns, with no plan to wait for. It takes the
        // key it was dropped on, and the window's chop question names its id.
        ASSERT_EQ (p->editing().zones().size(), 1u);
        EXPECT_EQ (p->editing().zones()[0].path, wav.getFullPathName());
        EXPECT_EQ (p->editing().zones()[0].keyLow, 40);
        EXPECT_EQ (p->kitState().window().chopQuestionId(), p->editing().zones()[0].id);
        EXPECT_FALSE (p->kitEdits().placementPlan().active);
    }
    {
        SCOPED_TRACE ("an extension is the file name's own, in any case");
        const auto upper = folder.file ("Two.SFZ");
        upper.replaceWithText ("<region> sample=one.wav\n");
        // A file called "sfz" with no extension, inside a folder whose name ends in ".sfz". Code
        // that looked for the ending in the whole path, and not in the file name, could take it
        // for an instrument.
        const auto bare = folder.file ("in.sfz/sfz");
        bare.getParentDirectory().createDirectory();
        bare.replaceWithText ("x");
        auto p = gtest::prepared();
        EXPECT_TRUE (p->drops().addDroppedFiles (pathsOf ({ upper }), -1));
        EXPECT_EQ (p->statusText(), "reading Two.SFZ");
        EXPECT_TRUE (qtest::pumpUntil ([&p] { return p->statusText() != "reading Two.SFZ"; }, 30000));
        EXPECT_FALSE (p->drops().addDroppedFiles (pathsOf ({ bare }), -1)); // no sound, and no instrument either
        EXPECT_FALSE (p->statusText().startsWith ("reading"));
    }
    {
        SCOPED_TRACE ("nothing usable");
        auto p = gtest::prepared();
        // The kit as text stands for its whole state, so one comparison after the four refused
        // drops shows that none of them left a trace.
        const auto before = p->kitState().kitAsText();
        EXPECT_FALSE (p->drops().addDroppedFiles (pathsOf ({ empty }), 40));
        EXPECT_FALSE (p->drops().addDroppedFiles (pathsOf ({ folder.file ("missing.wav"), folder.file ("empty/notes.txt") }), 40));
        // A path on a network share and a relative path are refused by the call itself, just like
        // the empty list below.
        EXPECT_FALSE (p->drops().addDroppedFiles ({ "\\\\server\\share\\kick.wav", "relative.wav" }, 40));
        EXPECT_FALSE (p->drops().addDroppedFiles ({}, 40));
        EXPECT_EQ (p->kitState().kitAsText(), before);
    }
}

// Names alone decide here: four of the five files carry a note to play and one is a release, on
// the three notes C3, E3 and G3. That is enough for the automap, so the drop becomes one melodic
// instrument and not a row of separate sounds.
TEST (TembrixDrops, NotesInTheNamesMakeOneInstrument)
{
    Folder folder;
    const auto piano = folder.file ("Grand");
    for (const auto* name : { "Grand C3 pp.wav", "Grand C3 ff.wav", "Grand E3 pp.wav", "Grand G3 pp.wav", "Grand G3 rel.wav" })
        hit (folder, juce::String ("Grand/") + name, 220.0, 0.2);
    auto p = gtest::prepared();
    p->setPlain ("mode", 0.0f);
    // Closes the undo step that holds the mode change. Without it the change and the drop could
    // share a step, and the undo at the end would go back past the text stored on the next line.
    p->history().commit();
    const auto before = p->kitState().kitAsText();
    ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ piano }), -1));
    // The map needs nothing from the audio, so the zones are there when the call returns and no
    // placement plan is made.
    EXPECT_FALSE (p->kitEdits().placementPlan().active);
    EXPECT_EQ (p->modes().kitMode(), PlayMode::melodic);
    EXPECT_EQ (p->kit().name(), "Grand");
    // The layer count is that of the note with the most: C3 has pp and ff, the others one each.
    // The release sample of G3 is reported apart and adds neither a note nor a layer.
    EXPECT_EQ (p->statusText(), "3 notes, 2 loudness layers, release samples");
    ASSERT_EQ (p->editing().zones().size(), 5u);
    const auto& soft = p->editing().zones()[0];
    EXPECT_TRUE (soft.path.endsWith ("Grand C3 pp.wav"));
    EXPECT_EQ (soft.keyLow, 0);
    // C3 is note 48 and E3 note 52, so the border between them is their middle, 50, and the lowest
    // note reaches down to key 0. The two layers of C3 share the velocities evenly: 127 / 2,
    // rounded down, ends pp at 63.
    EXPECT_EQ (soft.keyHigh, 50);
    EXPECT_EQ (soft.root, 48);
    EXPECT_EQ (soft.velocityHigh, 63);
    EXPECT_EQ (soft.mode, PlayMode::followKit);
    EXPECT_EQ (soft.trigger, Trigger::untilLetGo);
    // The release zone comes last in the list. It starts when a key is let go, so it has to play
    // to its end, while the notes above stop when their key is released.
    const auto& release = p->editing().zones().back();
    EXPECT_TRUE (release.onRelease);
    EXPECT_EQ (release.trigger, Trigger::toTheEnd);
    EXPECT_EQ (p->preview().newestSoundId(), soft.id);

    // One undo step takes the whole instrument back.
    ASSERT_TRUE (p->history().canUndo());
    p->history().undo();
    EXPECT_EQ (p->kitState().kitAsText(), before);
}

// The names carry no notes, so the sounds are laid out by kind, and that waits until each queued
// file has been read or has failed. The order expected below is kick, snare, hat, cymbal, although
// OH sorts before Snare by name. The sounds start at key 36, not at the 50 given with the drop.
TEST (TembrixDrops, DroppedSoundsArePlacedByKindOnceAllAreRead)
{
    Folder folder;
    const auto kit = folder.file ("Kit");
    const auto kick = hit (folder, "Kit/Kick 1.wav", 60.0, 0.4, 0.1f); // -20 dBFS or so: raised
    hit (folder, "Kit/Snare.wav", 900.0);
    hit (folder, "Kit/OH.wav", 6000.0);
    hit (folder, "Kit/sub/Ride.wav", 5000.0, 1.0);
    ASSERT_TRUE (folder.file ("Kit/broken.wav").create()); // empty: no format reads it

    auto p = gtest::prepared();
    p->setPlain ("mode", 1.0f);
    ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ kit }), 50));
    EXPECT_TRUE (p->kitEdits().placementPlan().active);
    // The broken file counts here, as the plan is made before anything is read. It drops out once
    // the loader has failed on it, which leaves four zones and "1 unreadable" in the status line.
    EXPECT_EQ (p->kitEdits().placementPlan().paths.size(), 5u);
    EXPECT_EQ (p->kitEdits().placementPlan().dropped, 5);
    EXPECT_EQ (p->kitEdits().placementPlan().names[3], "Kit/Snare.wav"); // folder-relative names, natural order
    EXPECT_EQ (p->statusText(), "reading 5 sounds");
    ASSERT_TRUE (waitForPlacement (*p));

    ASSERT_EQ (p->editing().zones().size(), 4u);
    // Path ending, key and choke group. The hat alone gets a choke group; 0 means none.
    const std::tuple<const char*, int, int> expected[] = { { "Kick 1.wav", 36, 0 }, { "Snare.wav", 37, 0 }, { "OH.wav", 38, 1 }, { "Ride.wav", 39, 0 } };
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& [name, key, choke] = expected[i];
        const auto& z = p->editing().zones()[i];
        EXPECT_TRUE (z.path.endsWith (name)) << z.path;
        EXPECT_EQ (z.keyLow, key) << name;
        EXPECT_EQ (z.choke, choke) << name;
        EXPECT_FALSE (z.levelOnArrival) << name;
    }
    const auto& leveled = p->editing().zones()[0];
    // Leveling brings the peak to -6 dB: a peak at -20 dB, for example, gets a gain of -6 + 20 =
    // 14 dB. The expected value is taken from the loaded audio, as the decay keeps the real peak a
    // little under the 0.1 asked for. The check after it makes sure a real raise took place.
    EXPECT_NEAR (leveled.gain, -6.0f - juce::Decibels::gainToDecibels (leveled.sample->audio.getMagnitude (0, 0, leveled.sample->getNumFrames())), 0.01f);
    EXPECT_GT (leveled.gain, 10.0f);
    EXPECT_EQ (p->modes().kitMode(), PlayMode::beats);
    EXPECT_EQ (p->kit().name(), "Kit");
    EXPECT_EQ (p->kitEdits().kitHint(), "1 kick, 1 snare, 1 hat, 1 cymbal");
    EXPECT_EQ (p->statusText(), "4 sounds on C1 to D#1, 1 unreadable");
    // The key after the last one used: the four sounds lie on 36 to 39.
    EXPECT_EQ (p->kitState().window().nextSoundKey(), 40);
    EXPECT_EQ (p->kitState().window().lastKey(), 36);

    // The same sounds again: every sample is in the cache, so the drop is placed at once.
    p->history().commit();
    p->setPlain ("mode", 1.0f);
    // The two files replace the four zones and don't join them. They were dropped as loose files,
    // so the kit is called "dropped sounds", even though both lie in the folder Kit.
    ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ kick, folder.file ("Kit/Snare.wav") }), -1));
    EXPECT_FALSE (p->kitEdits().placementPlan().active);
    ASSERT_EQ (p->editing().zones().size(), 2u);
    EXPECT_EQ (p->kit().name(), "dropped sounds");
    EXPECT_EQ (p->statusText(), "2 sounds on C1 to C#1");

    // The placement is one undo step.
    p->history().undo();
    EXPECT_EQ (p->editing().zones().size(), 4u);
}

// 600 files are counted but 512 are queued, and the status line gives the queued number. A second
// drop made while the first still waits takes over its plan: the kit ends with the two new sounds
// and none of the 512.
TEST (TembrixDrops, ABigDropQueuesItsFirst512AndANewDropReplacesAWaitingOne)
{
    Folder folder;
    const auto many = folder.file ("Many");
    const auto one = hit (folder, "Many/s 1.wav", 300.0, 0.01);
    for (int i = 2; i <= 600; ++i)
        ASSERT_TRUE (one.copyFileTo (folder.file ("Many/s " + juce::String (i) + ".wav")));
    auto p = gtest::prepared();
    ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ many }), -1));
    EXPECT_EQ (p->kitEdits().placementPlan().paths.size(), 512u);
    EXPECT_EQ (p->kitEdits().placementPlan().dropped, 600);
    // The last path shows natural order: sorted as plain text, "s 10" would come before "s 2", and
    // the 512th would be another file.
    EXPECT_TRUE (p->kitEdits().placementPlan().paths.back().endsWith ("s 512.wav"));
    EXPECT_EQ (p->statusText(), "reading 512 sounds");

    const auto a = hit (folder, "Other/Kick.wav"), b = hit (folder, "Other/Snare.wav");
    ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ a, b }), -1));
    EXPECT_EQ (p->kitEdits().placementPlan().paths.size(), 2u);
    ASSERT_TRUE (waitForPlacement (*p));
    ASSERT_EQ (p->editing().zones().size(), 2u);
    EXPECT_TRUE (p->editing().zones()[0].path.endsWith ("Kick.wav"));
}

TEST (TembrixDrops, AFolderOfTwentyThousandFilesIsWalkedOnlyUpToTheGuard)
{
    Folder folder;
    const auto many = folder.file ("Huge");
    many.createDirectory();
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE (many.getChildFile ("s" + juce::String (i) + ".wav").create()); // empty: none reads
    auto p = gtest::prepared();
    const auto before = p->kitState().kitAsText();
    {
        // The loader is held while the drop is planned: empty files fail at once, and a loader
        // that had answered them all before the call returned would leave no plan to look at.
        // The kit is held first, as the kit's own code takes the two.
        const juce::ScopedLock holdKit (p->kit().lock());
        const juce::ScopedLock holdLoader (p->samples().loader().getLock());
        ASSERT_TRUE (p->drops().addDroppedFiles (pathsOf ({ many }), -1));
        // The count stops at the walk's own limit and not at 20000, so it tells how many files
        // were listed, not how many the folder holds. The queue is then cut to 512, as for a
        // smaller drop.
        EXPECT_EQ (p->kitEdits().placementPlan().dropped, drops::WalkLimits {}.maxListed);
        EXPECT_EQ (p->kitEdits().placementPlan().paths.size(), 512u);
    }
    // Both locks have been released by the end of the block above. They have to be, since the
    // loader can't answer while its lock is held here, and the plan ends when the last file is
    // answered. With no sound read, the plan still ends, and the kit stays as it was.
    ASSERT_TRUE (waitForPlacement (*p));
    EXPECT_EQ (p->statusText(), "we couldn't read any of those");
    EXPECT_EQ (p->kitState().kitAsText(), before);
}

// Opening a pipe for reading can block until something writes to it, so a drop that tried to read
// one could hang. This one ends in .wav, so its name alone doesn't rule it out. The watch is set
// before the first drop and asked after the last, and so covers the three cases together.
TEST (TembrixDrops, ASoundDroppedTwiceIsOneAndAPipeAmongTheDropIsPassedOver)
{
    Folder folder;
    const auto kick = hit (folder, "Kit/Kick.wav", 60.0);
    hit (folder, "Kit/Snare.wav", 900.0);
    const auto pipe = folder.file ("Kit/pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto other = hit (folder, "Other/Clap.wav", 1500.0);
    const qtest::PipeWatch watch ({ pipe });

    struct Case
    {
        // zones is how many distinct sounds should arrive; 0 marks a drop that has to be refused
        // and must leave the kit alone.
        const char* what;
        juce::StringArray paths;
        size_t zones;
    };
    // In the second row Kick.wav comes in twice, by itself and through its folder, and the pipe
    // does too: that leaves Kick and Snare, two zones.
    const Case cases[] = {
        { "one sound twice and another", pathsOf ({ other, kick, other }), 2 },
        { "a sound alone and in its folder, and a pipe", pathsOf ({ kick, folder.file ("Kit"), pipe }), 2 },
        { "a pipe alone", pathsOf ({ pipe }), 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = gtest::prepared();
        const auto before = p->kitState().kitAsText();
        bool placed = false;
        // The cost covers the drop and the wait for its placement, so time spent in the loader and
        // the message loop counts too. placed stays false when the call refuses the drop, which is
        // what the pipe alone expects.
        const auto cost = qtest::costOf ([&]
        {
            if (p->drops().addDroppedFiles (c.paths, -1))
                placed = waitForPlacement (*p);
        });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        if (c.zones == 0)
        {
            EXPECT_FALSE (placed);
            EXPECT_EQ (p->kitState().kitAsText(), before);
            continue;
        }
        ASSERT_TRUE (placed);
        EXPECT_FALSE (p->statusText().startsWith ("reading")) << p->statusText();
        EXPECT_EQ (p->editing().zones().size(), c.zones);
        for (const auto& z : p->editing().zones())
            EXPECT_FALSE (z.path.endsWith ("pipe.wav"));
    }
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

// Unlike the empty files of the walk test, these can be decoded, so the measured cost includes
// real reading.
TEST (TembrixDrops, AFolderOfTwentyThousandSoundsIsPlacedInsideTheBudget)
{
    Folder folder;
    const auto many = folder.file ("Huge");
    const auto one = hit (folder, "Huge/s0.wav", 300.0, 0.01);
    for (int i = 1; i < 20000; ++i)
        ASSERT_TRUE (one.copyFileTo (many.getChildFile ("s" + juce::String (i) + ".wav")));
    auto p = gtest::prepared();
    bool placed = false;
    const auto cost = qtest::costOf ([&]
    {
        if (p->drops().addDroppedFiles (pathsOf ({ many }), -1))
            placed = waitForPlacement (*p);
    });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
    // Goes into the test report even when the budget is kept, and stands before the ASSERT so that
    // it is recorded when the placement fails as well.
    RecordProperty ("spent", spent.toStdString());
    ASSERT_TRUE (placed);
    // One sound for each of the 128 MIDI keys, 0 to 127, however many files were dropped.
    EXPECT_EQ (p->editing().zones().size(), 128u);
}

// spreadOutputs (false) gives each distinct key range an output of its own, and spreadOutputs
// (true) groups by the kind the name tells. Output 0 is the main one, so the spread starts at 1.
TEST (TembrixDrops, OutputsByRangeAndByKind)
{
    auto p = gtest::prepared();
    auto on = [] (const juce::String& path, int lo, int hi)
    {
        Zone z;
        z.path = path;
        z.keyLow = lo;
        z.keyHigh = hi;
        return z;
    };
    p->editing().setZones ({ on ("/d/Snare.wav", 40, 47), on ("/d/Kick.wav", 36, 36), on ("/d/Kick 2.wav", 36, 36), on ("/d/Pad.wav", 0, 127) });
    EXPECT_EQ (p->kitEdits().spreadOutputs (false), 3);
    // Ranges are numbered from the lowest key up, not in list order: Pad starts at 0 and gets 1,
    // the two kicks share 36 and so share 2, and Snare at 40 gets 3. The returned 3 is the number
    // of ranges.
    const int byRange[] = { 3, 2, 2, 1 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (p->editing().zones()[i].outputBus, byRange[i]) << i;
    EXPECT_EQ (p->kitEdits().spreadOutputs (true), 4);
    // Both kicks go to 1, the snare to 2 and the pad to 6. The call returns 4 here although three
    // outputs are in use, so its result can't be read as a number of outputs in this mode.
    const int byKind[] = { 2, 1, 1, 6 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (p->editing().zones()[i].outputBus, byKind[i]) << i;

    std::vector<Zone> sixteen;
    for (int k = 0; k < 16; ++k)
        sixteen.push_back (on ("/d/s.wav", 20 + k, 20 + k));
    // The hidden source lies on key 10, below the sixteen others. If it took part it would get
    // output 1 and push each of them up by one, so the checks on zones 14 and 15 would notice.
    auto hidden = on ("/d/src.wav", 10, 10);
    hidden.source = true;
    hidden.outputBus = 9;
    sixteen.push_back (hidden);
    p->editing().setZones (std::move (sixteen));
    EXPECT_EQ (p->kitEdits().spreadOutputs (false), 15);
    EXPECT_EQ (p->editing().zones()[14].outputBus, 15);
    EXPECT_EQ (p->editing().zones()[15].outputBus, 0); // the sixteenth range: the main output
    EXPECT_EQ (p->editing().zones()[16].outputBus, 9); // a hidden source is left alone

    // Spreading sets the zones' outputs but doesn't enable a bus: none of the extra ones is on
    // yet. Index 0 in the layout is the main output, so enabling 1 and 5 makes two extra ones.
    EXPECT_EQ (p->kitEdits().countEnabledExtraOutputs(), 0);
    auto layout = p->getBusesLayout();
    layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (5) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p->setBusesLayout (layout));
    EXPECT_EQ (p->kitEdits().countEnabledExtraOutputs(), 2);
}

// The key a sound was put on goes before the root in its file, and the file's root before the
// pitch found. A note or key in the name is credited before the pitch, and 60 is left when nothing
// helps. The status line says which source was used, and prints note 60 as C3.
TEST (TembrixSettle, RootsAndWhatTheStatusLineSays)
{
    struct Case
    {
        const char* what;
        juce::String path;
        float pitch;
        int rootFromFile, placedRoot;
        int root;
        float cents;
        const char* says;
    };
    // Cents make up the distance from pitch to root: a pitch of 60.1 with root 60 gives (60 -
    // 60.1) * 100 = -10. The pitch also settles the octave a name leaves open: Am becomes A at 45
    // with a pitch of 45.3, and A at 57 without one. The number in "120bpm" isn't taken for a
    // note.
    const Case cases[] = {
        { "where it was put", "/s/Pad.wav", 61.0f, 62, 50, 50, 0.0f, "root D2, where you put it: Pad plays in tune across the keys" },
        { "the file's root", "/s/Pad.wav", 61.0f, 62, -1, 62, -12.0f, "its root from the file, D3: Pad plays in tune across the keys" },
        { "a note name meets the pitch", "/s/Piano C3.wav", 60.1f, -1, -1, 60, -10.0f, "its note from its name, C3: Piano C3 plays in tune across the keys" },
        { "a key name", "/s/Bass Am.wav", 45.3f, -1, -1, 45, -30.0f, "its note from its name, A1: Bass Am plays in tune across the keys" },
        { "a key name without a pitch", "/s/Bass Am.wav", -1.0f, -1, -1, 57, 0.0f, "its note from its name, A2: Bass Am plays in tune across the keys" },
        { "the pitch", "/s/pad.wav", 63.04f, -1, -1, 63, -4.0f, "found D#3: pad plays in tune across the keys" },
        { "nothing to go by", "/s/Loop 120bpm.wav", -1.0f, -1, -1, 60, 0.0f, "no clear pitch in Loop 120bpm, set to C3" },
        { "a built-in sound by its own name", "starter:Tone C4", -1.0f, -1, -1, 60, 0.0f, "its note from its name, C3: Tone C4 plays in tune across the keys" },
    };
    for (const auto& c : cases)
    {
        auto p = gtest::prepared();
        auto sample = toneSample (1.0, 0.5f, c.pitch);
        sample->rootFromFile = c.rootFromFile;
        // Set for each case, yet it shows just where the file's root is used: 12 cents in the file
        // become -12 on the zone.
        sample->centsFromFile = 12.0f;
        auto z = arrived (c.path, sample);
        z.loopAndRootOnArrival = true;
        z.placedRoot = c.placedRoot;
        // A root no case expects, so a settle pass that left it alone would fail in each row.
        z.root = 10;
        p->editing().setZones ({ z });
        const auto& got = p->editing().zones()[0];
        EXPECT_EQ (got.root, c.root) << c.what;
        EXPECT_NEAR (got.cents, c.cents, 0.01f) << c.what;
        // The arrival flag and the placed root are used up by settling. If they stayed, a later
        // pass could overwrite a root the user had changed since.
        EXPECT_FALSE (got.loopAndRootOnArrival) << c.what;
        EXPECT_EQ (got.placedRoot, -1) << c.what;
        EXPECT_EQ (p->statusText(), juce::String (c.says)) << c.what;
    }
}

TEST (TembrixSettle, LevelsAndTempos)
{
    struct Level
    {
        float peak;
        bool forced;
        float gain;
    };
    // The target is a peak of -6 dB. 0.1 is -20 dB and gets 14; 0.398 is -8 dB, near enough to
    // keep its 3.3 unless forced, and then gets 2. 0.01 is -40 dB and would need 34, but the raise
    // stops at 24. Silence has no peak to measure, so its gain stays even when forced.
    const Level levels[] = { { 0.1f, false, 14.0f }, { 0.398f, false, 3.3f }, { 0.398f, true, 2.0f }, { 0.01f, false, 24.0f }, { 0.0f, true, 3.3f } };
    for (const auto& c : levels)
    {
        auto p = gtest::prepared();
        auto z = arrived ("/s/x.wav", toneSample (0.5, c.peak));
        z.gain = 3.3f;
        z.levelOnArrival = true;
        z.forceLevel = c.forced;
        p->editing().setZones ({ z });
        EXPECT_NEAR (p->editing().zones()[0].gain, c.gain, 0.05f) << c.peak << (c.forced ? " forced" : "");
        EXPECT_FALSE (p->editing().zones()[0].levelOnArrival || p->editing().zones()[0].forceLevel);
    }

    struct Tempo
    {
        double seconds, hostBpm;
        int onsets;
        float bars, bpm;
    };
    // The tempo follows from whole bars of four beats: bars * 240 / seconds. 3.3 s at a host tempo
    // of 120 is 1.65 bars, taken as 2, which gives 480 / 3.3 = 145.45. 3 s at 60 is 0.75 bars,
    // taken as 1, which gives 80. The last two rows, one too short and one with too few onsets,
    // get no tempo.
    const Tempo tempos[] = { { 4.0, 120.0, 8, 2.0f, 120.0f }, { 3.3, 120.0, 6, 2.0f, 145.4545f }, { 3.0, 60.0, 6, 1.0f, 80.0f },
                             { 0.5, 120.0, 8, 0.0f, 0.0f }, { 4.0, 120.0, 3, 0.0f, 0.0f } };
    for (const auto& c : tempos)
    {
        auto p = gtest::prepared();
        // Has to come before setZones, because the settle pass runs inside that call and picks the
        // bar count by the host's tempo.
        p->live().setHostTempo (c.hostBpm);
        auto s = toneSample (c.seconds, 0.5f);
        for (int i = 0; i < c.onsets; ++i)
            s->onsets.push_back ({ (float) (i * c.seconds / c.onsets), 1.0f });
        auto z = arrived ("/s/groove.wav", s);
        z.tempoOnArrival = true;
        p->editing().setZones ({ z });
        EXPECT_NEAR (p->editing().zones()[0].bars, c.bars, 1.0e-4) << c.seconds << " s";
        EXPECT_NEAR (p->editing().zones()[0].bpm, c.bpm, 0.01) << c.seconds << " s";
    }
}

TEST (TembrixSettle, KeysOfSoundsAndRootsFoundAgain)
{
    auto p = gtest::prepared();
    auto analysed = toneSample (0.5, 0.5f, 57.2f);
    analysed->key = 4;
    analysed->minor = true;
    // What is known of a file is remembered by its path, beyond this processor. A random name
    // keeps an entry made elsewhere from answering the keyOfFile check below.
    const juce::String plainPath = "/s/pad-" + juce::String (juce::Random::getSystemRandom().nextInt()) + ".wav";
    p->editing().setZones ({ arrived ("/s/Pad Am.wav", analysed), arrived (plainPath, analysed), arrived ("/s/none.wav", toneSample (0.5, 0.5f)) });
    // Zones 0 and 1 share one sample, analysed as pitch class 4, minor. The name "Pad Am"
    // overrides that with 9, which is A counted from C as 0. The last flag is true for a key read
    // from the name and false for one from the analysis.
    EXPECT_EQ (p->kitEdits().keyOfZone (0), (soundinfo::SoundKey { 9, true, true }));
    EXPECT_EQ (p->kitEdits().keyOfZone (1), (soundinfo::SoundKey { 4, true, false }));
    EXPECT_EQ (soundinfo::keyOfFile (plainPath), (soundinfo::SoundKey { 4, true, false })); // remembered for the browsers
    EXPECT_EQ (p->kitEdits().keyOfZone (2).pitchClass, -1);
    // An index past the last zone answers like a sound without a key.
    EXPECT_EQ (p->kitEdits().keyOfZone (7).pitchClass, -1);

    // No arrival flag was set, so settling left the root alone although the sample has a pitch.
    // refindRoot then uses that pitch on request: 57.2 gives root 57 and -20 cents, as one undo
    // step.
    EXPECT_EQ (p->editing().zones()[1].root, 60);
    p->kitEdits().refindRoot (1);
    EXPECT_EQ (p->editing().zones()[1].root, 57);
    EXPECT_NEAR (p->editing().zones()[1].cents, -20.0f, 0.01f);
    EXPECT_EQ (p->statusText(), "found A2: " + p->editing().zones()[1].getDisplayName() + " plays in tune across the keys");
    p->history().undo();
    EXPECT_EQ (p->editing().zones()[1].root, 60);
}
} // namespace qv::sampler

// The sample browser's folder lister: the order and contents of a listing, the coalescing of
// listing requests, sound information, existence checks, and a thread that stops when its owner
// goes even in the middle of a large folder.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/editor/browse/BrowserTexts.h"
#include "sampler/editor/browse/Lister.h"
#include "sampler/editor/drops/DropKinds.h"
#include "sampler/import/Formats.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using browse::Lister;

// The names in row order, so that a whole listing can be compared as a single joined string.
juce::StringArray namesOf (const std::vector<browse::Row>& rows)
{
    juce::StringArray out;
    for (const auto& r : rows)
        out.add (r.name);
    return out;
}

/** Waits for the next listing the lister hands over. */
bool awaitListing (Lister& lister, std::vector<browse::Row>& rows, int& id)
{
    // takeListing returns false until a listing is ready, so it is asked again and again up to the
    // time limit. `rows` and `id` mean something only when this returns true.
    return qtest::pumpUntil ([&] { return lister.takeListing (rows, id); }, 20000);
}

// Makes the parent folder as well, so "one/a.wav" works in an empty folder. The content is one
// byte of text: the size is known to be 1, and the file is no sound even when its name ends in
// .wav.
void touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
}
} // namespace

TEST (TembrixLister, ListsFoldersFirstInNaturalOrderAndOnlyTheFilesThePatternsAdmit)
{
    testfiles::Folder folder;
    // Each name tests a rule: 2 and 10 the natural order, KICK.WAV a pattern that ignores case,
    // notes.txt a file the pattern refuses, and .cache.wav a hidden file.
    for (const auto* name : { "10.wav", "2.wav", "notes.txt", ".cache.wav", "KICK.WAV", "kick 10.wav", "kick 2.wav" })
        touch (folder.file (name));
    folder.file ("B").createDirectory();
    folder.file ("a").createDirectory();
    folder.file (".hidden").createDirectory();

    Lister lister ("*.wav");
    lister.startThread();
    // Each request returns an id, and the listing comes back with the same one, so the asker can
    // tell which request it answers.
    const int id = lister.requestListing (folder.dir.getFullPathName());
    std::vector<browse::Row> rows;
    int got = 0;
    ASSERT_TRUE (awaitListing (lister, rows, got));
    EXPECT_EQ (got, id);
    // Folders come first, and a comes before B because case does not count. Numbers compare by
    // value, so 2 is before 10. After the shared "kick", a space sorts before a dot, which puts
    // KICK.WAV last.
    EXPECT_EQ (namesOf (rows).joinIntoString (","), "a,B,2.wav,10.wav,kick 2.wav,kick 10.wav,KICK.WAV");
    EXPECT_TRUE (rows[0].isFolder);
    // Rows 0 and 1 are the two folders, so row 2 is the first file, the one-byte 2.wav.
    EXPECT_EQ (rows[0].size, 0);
    EXPECT_EQ (rows[2].size, 1) << "a file's size in bytes";
    EXPECT_EQ (rows[2].path, folder.file ("2.wav").getFullPathName());
    for (const auto& r : rows)
        EXPECT_EQ (r.kind, browse::item);

    // A listing stops at its bound, and is still sorted.
    const juce::WildcardFileFilter wav ("*.wav", "*", "audio");
    // Called directly, without the thread and with no stop function. Seven entries qualify and
    // three are asked for; which three depends on the order the system lists them in, so only the
    // count and folders-first are checked.
    const auto few = browse::listFolder (folder.dir.getFullPathName(), wav, nullptr, 3, Lister::maxLooked);
    EXPECT_EQ (few.size(), 3u);
    EXPECT_TRUE (std::is_partitioned (few.begin(), few.end(), [] (const browse::Row& r) { return r.isFolder; })) << "folders first";
    EXPECT_TRUE (browse::listFolder ("relative/folder", wav, nullptr, 10, Lister::maxLooked).empty()) << "only full paths are listed";

    // A missing folder and an empty path list as empty, under their own ids.
    for (const auto& path : { folder.file ("gone").getFullPathName(), juce::String() })
    {
        // Even a listing of nothing must be handed over, or whoever waits for this id would wait
        // for ever. `rows` still holds the previous result, so it must be emptied as well.
        const int next = lister.requestListing (path);
        ASSERT_TRUE (awaitListing (lister, rows, got));
        EXPECT_EQ (got, next);
        EXPECT_TRUE (rows.empty()) << path;
    }
}

TEST (TembrixLister, OfSeveralWaitingListingsOnlyTheNewestIsListed)
{
    testfiles::Folder folder;
    for (const auto* name : { "one/a.wav", "two/b.wav", "three/c.wav" })
        touch (folder.file (name));
    // Posted before the thread starts, so all three wait together behind a probe.
    Lister lister ("*.wav");
    lister.requestProbe (folder.file ("one/a.wav").getFullPathName());
    // Ends up as the id of the third request, the only one that may be answered.
    int last = 0;
    for (const auto* sub : { "one", "two", "three" })
        last = lister.requestListing (folder.file (sub).getFullPathName());
    lister.startThread();

    std::vector<browse::Row> rows;
    int got = 0;
    ASSERT_TRUE (awaitListing (lister, rows, got));
    EXPECT_EQ (got, last);
    EXPECT_EQ (namesOf (rows).joinIntoString (","), "c.wav");
    // A false from takeListing could also mean that a listing is still being made. Waiting until
    // the lister is idle first makes it mean that none is coming.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lister.isIdle(); }, 20000));
    EXPECT_FALSE (lister.takeListing (rows, got)) << "the two older listings were never made";
}

TEST (TembrixLister, ReadsSoundInformationAndTellsWhichPathsAreGone)
{
    testfiles::Folder folder;
    const auto wav = folder.file ("two seconds.wav");
    // Two seconds at 44100 is exactly 88200 frames, so the length can be compared as exactly 2.0.
    ASSERT_TRUE (testfiles::write (wav, testfiles::sine (440.0, 44100.0, 2.0, 2), 44100.0, {}, 16));
    touch (folder.file ("text.wav"));

    Lister lister ("*.wav");
    lister.startThread();
    browse::SoundInfo info;
    lister.requestProbe (wav.getFullPathName());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lister.takeInfo (info); }, 20000));
    EXPECT_TRUE (info.valid);
    EXPECT_EQ (info.path, wav.getFullPathName());
    EXPECT_DOUBLE_EQ (info.seconds, 2.0);
    EXPECT_DOUBLE_EQ (info.rate, 44100.0);
    EXPECT_EQ (info.channels, 2);

    // `info` still holds the answer for the good file, so the zeros below show that a failed probe
    // clears the fields rather than leaving old values in them.
    lister.requestProbe (folder.file ("text.wav").getFullPathName());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lister.takeInfo (info); }, 20000));
    EXPECT_FALSE (info.valid);
    EXPECT_EQ (info.channels, 0);
    EXPECT_EQ (info.rate, 0.0);

    // A file that is there, one that is not, an empty path, a folder and a relative path. The file
    // and the folder count as present; the other three come back as missing, in the order asked.
    const juce::StringArray paths { wav.getFullPathName(), folder.file ("gone.wav").getFullPathName(), "", folder.dir.getFullPathName(),
                                    "relative/x.wav" };
    const int id = lister.requestCheck (paths);
    juce::StringArray missing;
    int got = 0;
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lister.takeMissing (missing, got); }, 20000));
    EXPECT_EQ (got, id);
    EXPECT_EQ (missing, (juce::StringArray { folder.file ("gone.wav").getFullPathName(), "", "relative/x.wav" }));

    lister.requestDrives();
    juce::StringArray drives;
    ASSERT_TRUE (qtest::pumpUntil ([&] { return lister.takeDrives (drives); }, 20000));
    // The root is expected among the drives, so this holds on systems whose paths start at "/".
    EXPECT_TRUE (drives.contains ("/"));
}

TEST (TembrixLister, AListingLooksAtNoMoreEntriesThanItsCapWhateverTheyAre)
{
    testfiles::Folder folder;
    for (int i = 0; i < 1000; ++i)
        folder.file ("notes " + juce::String (i) + ".txt").create();
    touch (folder.file ("kick.wav"));
    const juce::WildcardFileFilter wav ("*.wav", "*", "audio");
    // `most` limits the rows returned and `mostLooked` the entries examined; `asked` is how often
    // the stop function must have been called.
    struct Case
    {
        int most, mostLooked, asked;
    };
    // stop() is asked before each entry: the entries looked at, and the one that stops a walk cut
    // short.
    for (const auto& c : { Case { 1000, 50, 51 }, Case { 1000, 2000, 1001 } })
    {
        // The folder holds 1001 entries. With a cap of 50 the function is asked 50 times and once
        // more at the entry that ends the walk, 51. With a cap of 2000 the folder runs out first,
        // so 1001. It always answers false, so it never ends the walk itself.
        int asked = 0;
        const auto rows = browse::listFolder (folder.dir.getFullPathName(), wav, [&asked] { ++asked; return false; }, c.most, c.mostLooked);
        EXPECT_EQ (asked, c.asked) << c.mostLooked;
        // At most one entry matches the pattern. With the cap of 50 it may or may not be among
        // those looked at, so no exact count can be asked for.
        EXPECT_LE ((int) rows.size(), 1);
    }
}

TEST (TembrixLister, PipesAndDevicesAreNoSoundsAndAreNeverOpened)
{
    testfiles::Folder folder;
    const auto pipe = folder.file ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    // Set up before the first probe, so that an opening at any moment of the loop is noticed.
    // Opening a pipe to read can block until something writes to it, and /dev/zero never comes to
    // an end.
    const qtest::PipeWatch watch ({ pipe });
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (const auto& path : { pipe.getFullPathName(), juce::String ("/dev/zero") })
    {
        browse::SoundInfo info;
        // The cost is measured round the probe alone. For /dev/zero, which has no watch on it,
        // this is the check that shows an endless read.
        const auto cost = qtest::costOf ([&] { info = browse::probeFile (formats, path); });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << path << ": " << spent;
        EXPECT_FALSE (info.valid) << path;
    }
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

TEST (TembrixLister, StopsWithinItsTimeOutInTheMiddleOfALargeFolder)
{
    testfiles::Folder folder;
    // Enough files that the listing is likely to be still running when the lister is destroyed
    // below.
    for (int i = 0; i < 20000; ++i)
        folder.file ("sound " + juce::String (i) + ".wav").create();
    auto lister = std::make_unique<Lister> ("*.wav");
    lister->startThread();
    lister->requestListing (folder.dir.getFullPathName());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! lister->isIdle(); }, 20000));
    const auto before = juce::Time::getMillisecondCounter();
    // Destroying the lister has to stop its thread, and the thread must notice that between
    // entries instead of finishing the folder.
    lister.reset();
    // The difference of two unsigned counters stays right even if the counter wraps. The
    // comparison is strict, so a stop that uses up the whole time-out fails.
    EXPECT_LT (juce::Time::getMillisecondCounter() - before, (juce::uint32) Lister::stopTimeoutMs);
}

TEST (TembrixBrowserTexts, InformationSizesTitlesAndParentFolders)
{
    // Below one second the length is in whole milliseconds, so 0.0004 s gives 0 MS. A rate drops a
    // zero decimal: 48000 is 48K but 44100 is 44.1K. Only one and two channels have names.
    struct Info { double seconds, rate; int channels; const char* text; };
    for (const auto& c : { Info { 0.5, 44100.0, 2, "500 MS  .  44.1K  .  STEREO" }, Info { 1.5, 48000.0, 1, "1.50 S  .  48K  .  MONO" },
                           Info { 2.0, 96000.0, 3, "2.00 S  .  96K  .  3 CH" }, Info { 0.0004, 88200.0, 6, "0 MS  .  88.2K  .  6 CH" } })
        EXPECT_EQ (browse::infoLine (c.seconds, c.rate, c.channels), c.text);

    // One byte short of a megabyte is 1023.999 KB and is cut to 1023, not rounded up. 500 bytes
    // show as 1 KB, so a small file never reads as empty.
    struct Size { juce::int64 bytes; const char* text; };
    for (const auto& c : { Size { 1048575, "1023 KB" }, Size { 1048576, "1.0 MB" }, Size { 500, "1 KB" }, Size { 5 * 1048576 + 524288, "5.5 MB" } })
        EXPECT_EQ (browse::sizeText (c.bytes), c.text);

    EXPECT_EQ (browse::titleOf ("kick 01.wav"), "/KICK 01");
    EXPECT_EQ (browse::titleOf ("sounds placed lately"), "/SOUNDS PLACED LATELY");
    // Only the ending after the last dot goes; the dot inside "v1.2" stays.
    EXPECT_EQ (browse::titleOf ("v1.2 pad.wav"), "/V1.2 PAD");

    // A root is its own parent, so going up stops there. A separator at the end is ignored, either
    // kind of slash is kept as it was, and a bare name has no parent.
    struct Up { const char* path; const char* parent; };
    for (const auto& c : { Up { "C:\\", "C:\\" }, Up { "C:\\Samples", "C:\\" }, Up { "C:\\Samples\\Drums\\", "C:\\Samples" },
                           Up { "/home/me", "/home" }, Up { "/home", "/" }, Up { "sounds", "" }, Up { "D:/packs/one", "D:/packs" } })
        EXPECT_EQ (browse::parentFolder (c.path), c.parent) << c.path;

    for (const auto* name : { "piano.SFZ", "C:\\kits\\grand.sf2", "/x/y.Dspreset", "kit.exs" })
        EXPECT_TRUE (browse::isInstrumentFile (name)) << name;
    // The ending must follow a dot in the last part of the path: "sfz" has no dot, and in
    // "/folder.sfz/kick" it belongs to the folder.
    for (const auto* name : { "kick.wav", "sfz", "/folder.sfz/kick", "notes.txt" })
        EXPECT_FALSE (browse::isInstrumentFile (name)) << name;

    // The repeated *.wav is listed once, and the instrument patterns follow the sound patterns.
    EXPECT_EQ (browse::listingPatterns ("*.wav;*.aiff;*.wav"), "*.wav;*.aiff;*.sfz;*.sf2;*.sf3;*.dspreset;*.multisample;*.xpm;*.adv;*.adg;*.exs");
}

TEST (TembrixBrowserTexts, InstrumentsAreTheFormatsOfTheImportTable)
{
    // Every extension of the import's one table, in any case and after either separator, is an
    // instrument to the browser and to a drop, and a pattern of the listings; nothing else is.
    const auto patterns = juce::StringArray::fromTokens (browse::listingPatterns ("*.wav"), ";", "");
    // Counts the table's extensions for the check on the number of patterns after the loop.
    int extensions = 0;
    for (const auto& row : importer::formats())
        for (const auto& ext : row.extensions)
        {
            ++extensions;
            for (const auto& name : { "/x/piano" + ext, "C:\\kits\\PIANO" + ext.toUpperCase() })
            {
                EXPECT_TRUE (browse::isInstrumentFile (name)) << name;
                EXPECT_TRUE (dropui::isInstrument (name)) << name;
            }
            EXPECT_TRUE (patterns.contains ("*" + ext)) << ext;
        }
    // The 1 is for *.wav. As every extension was found among the patterns above, an equal count
    // leaves no room for a pattern that is not in the table.
    EXPECT_EQ (patterns.size(), extensions + 1);
    // A sound, an ending that merely begins like a known one, and a name with no ending. The test
    // fails if either the browser or the drop accepts one of them.
    for (const auto* name : { "/x/piano.wav", "/x/piano.sfzh", "/x/piano" })
        EXPECT_FALSE (browse::isInstrumentFile (name) || dropui::isInstrument (name)) << name;
}
} // namespace qv::sampler

// What hosts and sample services drag in as text: file addresses, clip regions, sound names, and
// the search for a named sound's file; and where dropped clips are written.

#include "sampler/drops/HostDrops.h"
#include "sampler/drops/SampleService.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"

#include <gtest/gtest.h>

namespace qv::sampler::dawdrop
{
namespace
{
// The parent folders come first, so nested paths need no setup of their own. The text is a filler:
// these tests look at names, places and times, not at the sound in a file.
juce::File touch (const juce::File& f, const juce::String& text = "x")
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}

/** The path as a file address with every character outside letters, digits and "/" escaped. */
juce::String fileUrl (const juce::String& path, const juce::String& host = {})
{
    juce::String escaped;
    // A space becomes %20 and a plus %2b; the padding keeps two digits for small codes. It escapes
    // character codes, not UTF-8 bytes, so the accented cases below spell their bytes out by hand.
    for (auto c : path)
        escaped << (juce::CharacterFunctions::isLetterOrDigit (c) || c == '/' ? juce::String::charToString (c)
                                                                              : "%" + juce::String::toHexString ((int) c).paddedLeft ('0', 2));
    // The host stands between the two slashes and the path's own leading slash. Without one the
    // address begins with three slashes.
    return "file://" + host + escaped;
}
} // namespace

TEST (HostDrops, FileAddressesAndPaths)
{
    kitstest::Folder folder ("hostdrops");
    // The name holds a space and a plus because form decoding would turn a plus into a space, and
    // the file would then not be found.
    const auto plus = touch (folder / "Kick 1+2.wav");
    const auto plain = touch (folder / "snare.wav");
    const auto sub = folder / "sub";
    sub.createDirectory();
    const auto p = plus.getFullPathName();
    const auto accented = touch (folder / juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9.wav")));
    const auto dir = folder.dir.getFullPathName();
    const auto pipe = folder / "pipe.wav";
    // Opening a pipe for reading waits until someone writes to it, so a reader that opened this
    // one could hang. If the pipe can't be made its cases would pass for the wrong reason, hence
    // the assert.
    ASSERT_TRUE (qtest::makePipe (pipe));

    struct Case
    {
        const char* what;
        juce::String text, expected;
    };
    // An empty expectation means the text is refused. Several lines may arrive but the first one
    // counts, so the second address and the word more have no effect. %E9 alone is no UTF-8, and
    // %00 would end the name early. The network forms are refused even where the tail is the path
    // of a real file, as in the case with slashes.
    const Case cases[] = {
        { "a named pipe", pipe.getFullPathName(), {} },
        { "a named pipe's address", fileUrl (pipe.getFullPathName()), {} },
        { "a device", "/dev/zero", {} },
        { "an escaped address, plus kept", "file://" + p.replace (" ", "%20") + "\nfile:///etc/passwd", p },
        { "every character escaped", fileUrl (p), p },
        { "a host part is dropped", fileUrl (p, "localhost"), p },
        { "quoted and padded", "  \"" + plain.getFullPathName() + "\"  \r\nmore", plain.getFullPathName() },
        { "a plain path", plain.getFullPathName(), plain.getFullPathName() },
        { "the other separator", plain.getFullPathName().replaceCharacter ('/', '\\'), plain.getFullPathName() },
        { "a folder exists too", sub.getFullPathName(), sub.getFullPathName() },
        { "an escaped UTF-8 name", "file://" + dir + "/caf%C3%A9.wav", accented.getFullPathName() },
        { "escapes that are no UTF-8", "file://" + dir + "/caf%E9.wav", {} },
        { "an escaped zero", "file://" + dir + "/caf%00%C3%A9.wav", {} },
        { "a file that is not there", "file://" + folder.dir.getFullPathName() + "/missing.wav", {} },
        { "relative", "Samples\\kick.wav", {} },
        { "UNC with backslashes", "\\\\server\\share\\kick.wav", {} },
        { "UNC with slashes", "//server/share" + plain.getFullPathName(), {} },
        { "UNC through an address", "file:////server/share/kick.wav", {} },
        { "device path", "\\\\.\\pipe\\x", {} },
        { "no slash after the scheme", "file://kick.wav", {} },
        { "empty", "", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (filesFromUrls (c.text), c.expected) << c.what;
}

TEST (HostDrops, RegionsOfAClipPayload)
{
    kitstest::Folder folder ("hostdrops");
    const auto a = touch (folder / "a.wav").getFullPathName(), b = touch (folder / "b b.wav").getFullPathName();
    // Mixes upper and lower case in tags and attributes, a region inside a group, a plain path and
    // an escaped address. The last three regions name a missing file, a folder and nothing at all.
    const juce::String payload = "<?xml version=\"1.0\"?><vst-xml><clip><Region FileName=\"" + a
                                 + "\" start=\"-5\"/><group><region filename=\"file://" + b.replace (" ", "%20")
                                 + "\" START=\"100\" End=\"4800\" end=\"9\"/></group><region filename=\"/nowhere.wav\" start=\"1\"/>"
                                   "<region filename=\"" + folder.dir.getFullPathName() + "\"/><region start=\"3\"/></clip></vst-xml>";
    const auto regions = parseVstXml (payload);
    // Two of the five regions are left. The folder is passed over here, although filesFromUrls
    // accepts a folder's path.
    ASSERT_EQ (regions.size(), 2u);
    EXPECT_EQ (regions[0].file, a);
    // A start before the file's beginning, here -5, is raised to 0.
    EXPECT_EQ (regions[0].start, 0);
    // -1 stands for a region that gave no end.
    EXPECT_EQ (regions[0].end, -1);
    EXPECT_EQ (regions[1].file, b);
    EXPECT_EQ (regions[1].start, 100);
    EXPECT_EQ (regions[1].end, 4800); // the first attribute of a name counts

    // The same region counts for nothing under another root tag, and broken XML gives an empty
    // list.
    EXPECT_TRUE (parseVstXml ("<other><region filename=\"" + a + "\"/></other>").empty());
    EXPECT_TRUE (parseVstXml ("<vst-xml><region filename=").empty());
    // A start or end that is no number doesn't cost the region its place; the file is still taken.
    EXPECT_TRUE (parseVstXml ("<vst-xml><region filename=\"" + a + "\" start=\"x\" end=\"\"/></vst-xml>").size() == 1);
}

TEST (HostDrops, HostilePayloadsAreRefusedOrReadInsideTheBudget)
{
    kitstest::Folder folder ("hostdrops");
    const auto a = touch (folder / "a.wav").getFullPathName();
    const auto pipe = folder / "pipe.wav";
    ASSERT_TRUE (qtest::makePipe (pipe));
    // Writes one region of 100 units from start, so the start of a region shows which one of the
    // many it was.
    const auto region = [] (const juce::String& file, int start) {
        return "<region filename=\"" + file + "\" start=\"" + juce::String (start) + "\" end=\"" + juce::String (start + 100) + "\"/>";
    };

    // Built as bytes: a juce::String measures itself at every append.
    std::string names = "<vst-xml><region filename=\"" + a.toStdString() + "\"";
    // The counter makes each name a new one. JUCE keeps the names of XML attributes and tags in a
    // shared pool, so a repeated name would be found there and cost far less.
    for (int i = 0; i < 300000; ++i)
        names += " a" + std::to_string (i) + "=\"1\"";
    names += "/></vst-xml>";
    std::string tags = "<vst-xml>";
    // The same load through tag names, as a limit on attributes alone would let it by.
    for (int i = 0; i < 300000; ++i)
        tags += "<t" + std::to_string (i) + "/>";
    tags += "</vst-xml>";
    // The pipe's region stands first, so a reader that opens files in order meets it at once. The
    // 2,000 regions after it start at 0, 10, 20 and so on.
    juce::String many = "<vst-xml><clip>" + region (pipe.getFullPathName(), 0);
    for (int i = 0; i < 2000; ++i)
        many << region (a, i * 10);
    many << "</clip></vst-xml>";

    struct Case
    {
        const char* what;
        juce::String text;
        size_t regions;
    };
    // The attribute payload names a real file and still gives 0 regions: it is refused as a whole.
    // In the last case the list stops at 16 and the pipe takes none of those places.
    const Case cases[] = {
        { "300,000 attribute names", juce::String::fromUTF8 (names.data(), (int) names.size()), 0 },
        { "300,000 tag names", juce::String::fromUTF8 (tags.data(), (int) tags.size()), 0 },
        { "a pipe and 2,000 regions of one file", many, 16 },
    };
    // The watch has to be in place before the first payload is read, or an opening of the pipe
    // could go unseen.
    const qtest::PipeWatch watch ({ pipe });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<HostRegion> regions;
        juce::StringArray names;
        // Both readers run inside one measurement, since a text drop may be put to either of them
        // and each must cope with a payload meant for the other.
        const auto cost = qtest::costOf ([&]
        {
            regions = parseVstXml (c.text);
            names = parseTextDrop (c.text);
        });
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_EQ (regions.size(), c.regions);
        for (const auto& r : regions)
            EXPECT_EQ (r.file, a);
        // None of the payloads has a service object or a region with a service address, so there
        // are no sound names to give.
        EXPECT_TRUE (names.isEmpty());
    }
    // The starts tell which 16 of the 2,000 were kept: a front region at 0 shows that the list was
    // cut at its end. The check for an empty list keeps front() valid after an earlier failure.
    if (const auto regions = parseVstXml (many); ! regions.empty())
        EXPECT_EQ (regions.front().start, 0) << "the first regions are the ones kept";
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

TEST (HostDrops, SoundNamesOfASampleServicePayload)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::StringArray names;
    };
    // A name is trimmed and must then be a bare, visible file name: separators, a drive's colon, a
    // leading dot or 256 characters refuse it. JSON members match by exact case, while in XML the
    // tags, attributes and the service prefix match in any case. A bad region drops out alone, and
    // repeated names stay, so four service regions give one.wav, two.wav, one.wav.
    const Case cases[] = {
        { "a service object", "  {\"assetId\": \"abc\", \"fileName\": \" kick.wav \", \"x\": 1}", { "kick.wav" } },
        { "a numeric id", "{\"assetId\": 12, \"fileName\": \"kick.wav\"}", { "kick.wav" } },
        { "an empty id", "{\"assetId\": \"\", \"fileName\": \"kick.wav\"}", {} },
        { "a path for a name", "{\"assetId\": \"a\", \"fileName\": \"sub/kick.wav\"}", {} },
        { "a back-slashed path", "{\"assetId\": \"a\", \"fileName\": \"sub\\\\kick.wav\"}", {} },
        { "a drive", "{\"assetId\": \"a\", \"fileName\": \"C:kick.wav\"}", {} },
        { "a hidden name", "{\"assetId\": \"a\", \"fileName\": \".kick.wav\"}", {} },
        { "a long name", "{\"assetId\": \"a\", \"fileName\": \"" + juce::String::repeatedString ("k", 256) + "\"}", {} },
        { "member names are case-sensitive", "{\"assetid\": \"a\", \"fileName\": \"kick.wav\"}", {} },
        { "broken JSON", "{\"assetId\": \"a\", \"fileName\": \"kick.wav\"", {} },
        { "service regions",
          "<vst-xml><region filename=\"splice-asset:1\" destfilename=\"one.wav\"/><region filename=\"/x.wav\" destfilename=\"no.wav\"/>"
          "<REGION FILENAME=\" SPLICE-ASSET:2\" DestFileName=\"two.wav\"/><region filename=\"splice-asset:3\" destfilename=\"one.wav\"/>"
          "<region filename=\"splice-asset:4\" destfilename=\"../up.wav\"/></vst-xml>",
          { "one.wav", "two.wav", "one.wav" } },
        { "regions without the service", "<vst-xml><region filename=\"/x.wav\" destfilename=\"one.wav\"/></vst-xml>", {} },
        { "plain text", "kick.wav", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseTextDrop (c.text), c.names) << c.what;
}

TEST (HostDrops, DeeplyNestedPayloadsAreRefusedBeforeParsing)
{
    // A recursive parser spends stack on each level, and 100,000 levels can exhaust it and end the
    // process. The depth therefore has to be judged on the text, before any parser sees it.
    const auto deepXml = "<vst-xml>" + juce::String::repeatedString ("<a>", 100000) + "<region filename=\"splice-asset:1\" destfilename=\"x.wav\"/>";
    EXPECT_TRUE (parseTextDrop (deepXml).isEmpty());
    EXPECT_TRUE (parseVstXml (deepXml).empty());
    // JSON nests through its arrays in the same way, so the guard must cover both formats.
    const auto deepJson = "{\"assetId\": \"a\", \"fileName\": \"k.wav\", \"x\": " + juce::String::repeatedString ("[", 100000) + "}";
    EXPECT_TRUE (parseTextDrop (deepJson).isEmpty());
    // A long but flat payload is read.
    juce::String flat = "<vst-xml>";
    // Many tags, but one level deep: the guard must count open levels and not tags. All 2,000
    // names come back, so the cap of 16 seen for clip regions doesn't hold for sound names.
    for (int i = 0; i < 2000; ++i)
        flat << "<region filename=\"splice-asset:" << i << "\" destfilename=\"s" << i << ".wav\"/>";
    EXPECT_EQ (parseTextDrop (flat + "</vst-xml>").size(), 2000);
}

TEST (HostDrops, NewDroppedFilesTakeTheTimeAndACounter)
{
    kitstest::Folder folder ("hostdrops");
    // The override is one value for the whole process, reached by reference. What a test sets
    // stays for the next one, so it is emptied again at the end.
    droppedFolderOverride() = folder.dir.getChildFile ("clips").getFullPathName();
    EXPECT_EQ (droppedFolder(), folder.dir.getChildFile ("clips"));
    droppedFolderOverride() = {};
    // With an empty override the clips go to a folder of their own in the user's documents.
    EXPECT_EQ (droppedFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Tembrix Dropped"));
    // Within one second the names differ only by the counter. A run that crosses a second starts
    // again in a fresh folder, so the machine's load never decides the outcome.
    juce::StringArray names;
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        const auto clips = folder.dir.getChildFile ("clips " + juce::String (attempt));
        droppedFolderOverride() = clips.getFullPathName();
        // The time is written in the same form as the file names, so comparing it again after the
        // loop tells whether the second has changed in between.
        const auto before = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S");
        names.clear();
        for (int i = 0; i < 3; ++i)
        {
            const auto f = newDroppedFile();
            EXPECT_EQ (f.getParentDirectory(), clips);
            // The folder didn't exist before the first call, so newDroppedFile makes it. The file
            // itself is left to the caller to create.
            EXPECT_TRUE (clips.isDirectory());
            EXPECT_FALSE (f.exists());
            names.add (f.getFileName());
            // The file has to exist before the next call, because the counter goes by the names
            // already taken. Without it the next call in the same second could return the same
            // name.
            ASSERT_TRUE (f.create());
        }
        if (juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H-%M-%S") == before)
            break;
    }
    // Stops here on a wrong count, since the lines below index the three names.
    ASSERT_EQ (names.size(), 3);
    // The pattern is split into pieces because two question marks and a dash in one literal form a
    // trigraph, which older C++ modes replace by a tilde. The pieces are joined after that step,
    // so the pattern stays whole.
    EXPECT_TRUE (names[0].matchesWildcard ("????" "-??" "-??" " ??" "-??" "-??", false)) << names[0];
    EXPECT_EQ (names[1], names[0] + " 2");
    EXPECT_EQ (names[2], names[0] + " 3");

    // A relative override names no certain place, so the answer is an empty File instead of a path
    // below the working directory.
    droppedFolderOverride() = "relative/clips";
    EXPECT_EQ (newDroppedFile(), juce::File());
    droppedFolderOverride() = {};
}

TEST (SampleService, TheNewestFileOfTheNameInTheIndexFolders)
{
    kitstest::Folder folder ("service");
    const auto older = touch (folder / "one/deep/er/kick.wav");
    const auto newer = touch (folder / "two/kick.wav");
    // Two near misses, another extension and another case. They keep the present time while the
    // real match is set an hour back, so a loose comparison would pick one of them as the newest.
    touch (folder / "two/Kick.wav.bak");
    touch (folder / "two/kick.WAV");
    // The times are set by hand because files made moments apart may carry the same one.
    older.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2));
    newer.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    // A folder of the index that doesn't exist is passed over and doesn't end the search.
    spliceIndex() = { folder / "one", folder / "two", folder / "missing" };
    EXPECT_EQ (findSpliceFile ("kick.wav"), newer);
    // Now the file in the first folder is the newest and wins, so the time decides and not the
    // order of the folders.
    older.setLastModificationTime (juce::Time::getCurrentTime());
    EXPECT_EQ (findSpliceFile ("kick.wav"), older);

    // A star is a wildcard to JUCE's file search, yet a file whose name holds one must still be
    // found by that name.
    touch (folder / "two/a*b.wav");
    EXPECT_EQ (findSpliceFile ("a*b.wav"), folder / "two/a*b.wav");
    // The name must be bare: the third one is a path to a file that does exist below the index
    // folders, and it is refused all the same.
    for (const char* refused : { "", "../kick.wav", "one/deep/er/kick.wav", ".kick.wav", "C:kick.wav" })
        EXPECT_EQ (findSpliceFile (refused), juce::File()) << refused;
    EXPECT_EQ (findSpliceFile ("snare.wav"), juce::File());
    // A stop asked for ends the search with nothing.
    EXPECT_EQ (findSpliceFile ("kick.wav", [] { return true; }), juce::File());
    spliceIndex().clear();
}

TEST (SampleService, TheUsualFoldersInTheHomeWithoutAnIndex)
{
    // The test's home is its own, with the service's cache folder in it.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The random number keeps a file left over from an earlier run from answering in place of this
    // one.
    const auto inHome = touch (home.getChildFile ("Library/Caches/Splice/x/hat-" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)) + ".wav"));
    // The empty index is what sends the search to the usual folders, so an index left by another
    // test would hide them.
    spliceIndex().clear();
    EXPECT_EQ (findSpliceFile (inHome.getFileName()), inHome);
    inHome.getParentDirectory().deleteRecursively();
}

TEST (SampleService, TheIndexProgramGetsAnArgumentListAndNeverAnOption)
{
    // Each argument is an item of its own, so no shell splits the name: the semicolon and the
    // spaces stay part of one word. A name that begins with a dash would be read as an option, so
    // it gives an empty list, as an empty name does.
    EXPECT_EQ (searchProgramArguments ("kick 1.wav"), (juce::StringArray { "/usr/bin/mdfind", "-name", "kick 1.wav" }));
    EXPECT_EQ (searchProgramArguments ("kick;rm -rf x.wav"), (juce::StringArray { "/usr/bin/mdfind", "-name", "kick;rm -rf x.wav" }));
    EXPECT_TRUE (searchProgramArguments ("-0 kick.wav").isEmpty());
    EXPECT_TRUE (searchProgramArguments ("").isEmpty());
}

TEST (SampleService, ASearchAnswersOnTheMessageThreadAndStopsWithItsOwner)
{
    kitstest::Folder folder ("service");
    const auto file = touch (folder / "s/clap.wav");
    spliceIndex() = { folder.dir };
    juce::File answer;
    bool answered = false;
    {
        // The search lives in an inner scope and so ends before answer and answered, which its
        // callback holds by reference.
        ServiceSoundSearch search;
        search.find ("clap.wav", [&] (const juce::File& f)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            answer = f;
            answered = true;
        });
        // The answer comes through the message loop, so the test has to keep that loop running
        // while it waits.
        EXPECT_TRUE (qtest::pumpUntil ([&] { return answered; }, 30000));
    }
    EXPECT_EQ (answer, file);

    // A second search replaces the first: only its answer comes.
    juce::StringArray answers;
    {
        ServiceSoundSearch search;
        touch (folder / "s/snare.wav");
        search.find ("clap.wav", [&] (const juce::File& f) { answers.add ("first " + f.getFileName()); });
        search.find ("snare.wav", [&] (const juce::File& f) { answers.add ("second " + f.getFileName()); });
        EXPECT_TRUE (qtest::pumpUntil ([&] { return ! answers.isEmpty(); }, 30000));
        bool marker = false;
        // Messages run in the order they were posted. An answer of the first search that was
        // already waiting would run before the marker, and the check below would then see it.
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        EXPECT_TRUE (qtest::pumpUntil ([&] { return marker; }, 30000));
    }
    EXPECT_EQ (answers, juce::StringArray { "second snare.wav" });

    bool late = false;
    {
        ServiceSoundSearch search;
        // No message has run since find was called, so the search is destroyed with its answer
        // still to come. The flag late lives outside the scope, where a stray callback could still
        // set it.
        search.find ("clap.wav", [&] (const juce::File&) { late = true; });
    } // gone before the loop runs: its answer is never delivered
    // Anything the search posted was posted before this marker, so it has run once the marker has.
    bool marker = false;
    juce::MessageManager::callAsync ([&marker] { marker = true; });
    EXPECT_TRUE (qtest::pumpUntil ([&] { return marker; }, 30000));
    EXPECT_FALSE (late);
    // The index is shared by the process; left filled, it would steer the searches of later tests
    // to a folder that is gone.
    spliceIndex().clear();
}
} // namespace qv::sampler::dawdrop

#include "framework/files/SafeWrite.h"
#include "framework/files/WavWrite.h"
#include "testing/Budget.h"
#include "testing/FullDisk.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv::files::test
{
namespace
{
using qtest::bytesOf;

juce::MemoryBlock patterned (size_t size, char seed)
{
    juce::MemoryBlock m (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (m.getData())[i] = (char) (seed + (char) (i % 61));
    return m;
}

/** Everything in folder but the named files: a temporary left behind shows here. */
juce::StringArray strays (const juce::File& folder, const juce::StringArray& expected)
{
    auto left = qtest::namesIn (folder);
    for (const auto& name : expected)
        left.removeString (name);
    return left;
}

struct FaultGuard
{
    explicit FaultGuard (const WriteFault& f) { setWriteFault (f); }
    ~FaultGuard() { clearWriteFault(); }
};

class SafeWriteTest : public ::testing::Test
{
protected:
    juce::File folder = qtest::testHome().getChildFile ("saves");
    juce::File target = folder.getChildFile ("Same.preset");
    // Four writes' worth, so that a fault can come after some of the file is on the disk.
    juce::MemoryBlock oldBytes = patterned (5639, 'a');
    juce::MemoryBlock newBytes = patterned (200000, 'k');

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
    }
};
} // namespace

TEST_F (SafeWriteTest, ReplacesTheFileWholeAndLeavesNothingElse)
{
    const auto result = writeFile (target, newBytes);
    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.reason.isEmpty());
    EXPECT_EQ (bytesOf (target), newBytes);
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());

    const auto fresh = folder.getChildFile ("New.preset");
    EXPECT_TRUE (writeFile (fresh, "", 0).ok) << "an empty file is a file";
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_EQ (fresh.getSize(), 0);
}

// The callers' files keep the bytes JUCE's own writers gave them.
TEST_F (SafeWriteTest, TextAndXmlAreTheBytesJuceWrites)
{
    const juce::String text = juce::CharPointer_UTF8 ("C F G\nAm \xc3\xa9 G\n\n");
    const auto byJuce = folder.getChildFile ("juce.txt");
    for (const char* ends : { "\r\n", "\n" })
    {
        ASSERT_TRUE (byJuce.replaceWithText (text, false, false, ends));
        ASSERT_TRUE (writeText (target, text, ends).ok);
        EXPECT_EQ (bytesOf (target), bytesOf (byJuce)) << ends;
    }

    juce::XmlElement xml ("PRESET");
    xml.setAttribute ("name", "Same & \"other\"");
    xml.createNewChildElement ("PARAM")->setAttribute ("value", 0.25);
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        ASSERT_TRUE (xml.writeTo (byJuce, format));
        ASSERT_TRUE (writeXml (target, xml, format).ok);
        EXPECT_EQ (bytesOf (target), bytesOf (byJuce));
    }
}

TEST_F (SafeWriteTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    struct Case
    {
        const char* what;
        WriteFault fault;
        const char* reason;
    };
    const Case cases[] = {
        { "no room at the first write", { 1, ENOSPC, false, 0 }, "the disk is full" },
        { "a short write, then no room", { 1, ENOSPC, true, 0 }, "the disk is full" },
        { "room for some writes only", { 3, ENOSPC, true, 0 }, "the disk is full" },
        { "over the quota", { 2, EDQUOT, false, 0 }, "the disk is full" },
        { "past the largest file allowed", { 2, EFBIG, true, 0 }, "the disk is full" },
        { "a full disk told at the sync", { 0, 0, false, ENOSPC }, "the disk is full" },
        { "a read-only disk", { 1, EROFS, false, 0 }, "its folder can't be written" },
        { "no permission", { 1, EACCES, false, 0 }, "its folder can't be written" },
        { "not permitted", { 1, EPERM, false, 0 }, "its folder can't be written" },
        { "a failing disk", { 2, EIO, false, 0 }, "the disk reported an error" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const FaultGuard fault (c.fault);
        const auto result = writeFile (target, newBytes);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, c.reason);
        EXPECT_EQ (bytesOf (target), oldBytes);
        EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
    }
    EXPECT_TRUE (writeFile (target, newBytes).ok) << "the fault is gone with its guard";
}

TEST_F (SafeWriteTest, AFailedNewFileLeavesNoFileAndNoFolderItMade)
{
    const auto deep = folder.getChildFile ("Pads/Warm/New.preset");
    {
        const FaultGuard fault ({ 1, ENOSPC, true, 0 });
        const auto result = writeFile (deep, newBytes, Folders::make);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, "the disk is full");
    }
    EXPECT_FALSE (folder.getChildFile ("Pads").exists());

    const auto nowhere = writeFile (deep, newBytes);
    EXPECT_FALSE (nowhere.ok) << "folders are made only when asked for";
    EXPECT_EQ (nowhere.reason, "its folder is gone");

    EXPECT_TRUE (writeFile (deep, newBytes, Folders::make).ok);
    EXPECT_EQ (bytesOf (deep), newBytes);
}

// Writers that make one new folder at the same moment (two first saves into a new group): each
// uses the folder whichever made it, none takes it for a file standing in its way. Rounds for a
// few seconds at most: the writes' syncs, not the meetings, take the time.
TEST_F (SafeWriteTest, WritersMakingOneNewFolderAtOnceAllLand)
{
    constexpr int writers = 8, mostRounds = 1000;
    const auto until = juce::Time::getMillisecondCounterHiRes() + 3000.0;
    int rounds = 0, failed = 0;
    juce::String reasons;
    for (; rounds < mostRounds && (rounds < 100 || juce::Time::getMillisecondCounterHiRes() < until); ++rounds)
    {
        // Deep, so that the writers meet at many folders.
        const auto deep = folder.getChildFile ("round " + juce::String (rounds) + "/Pads/Warm/Soft/Wide/Slow/Dark/Long/Low/Late/Last");
        std::atomic<int> ready { 0 };
        std::vector<WriteResult> results (writers);
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back ([&, w]
            {
                // All at once: each spins until every writer is there.
                ready.fetch_add (1);
                while (ready.load() < writers) {}
                results[(size_t) w] = writeFile (deep.getChildFile ("New " + juce::String (w) + ".preset"), oldBytes, Folders::make);
            });
        for (auto& t : threads)
            t.join();
        for (int w = 0; w < writers; ++w)
        {
            if (results[(size_t) w].ok)
            {
                EXPECT_EQ (bytesOf (deep.getChildFile ("New " + juce::String (w) + ".preset")), oldBytes);
                continue;
            }
            ++failed;
            reasons << results[(size_t) w].reason << "; ";
        }
    }
    std::cout << "[ figure ] writers into one new folder at once: " << failed << " of " << rounds * writers << " failed\n";
    EXPECT_EQ (failed, 0) << reasons;
}

TEST_F (SafeWriteTest, NamesTheFileSystemRefuses)
{
    const auto longName = folder.getChildFile (juce::String::repeatedString ("n", 300) + ".preset");
    const auto result = writeFile (longName, newBytes);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.reason, "the name is too long");
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());

    // The longest name the file system takes is written: the temporary's own name stays short.
    const auto longest = folder.getChildFile (juce::String::repeatedString ("n", 248) + ".preset");
    EXPECT_TRUE (writeFile (longest, newBytes).ok);

    const auto onFolder = writeFile (folder, newBytes);
    EXPECT_FALSE (onFolder.ok);
    EXPECT_EQ (onFolder.reason, "a folder has that name");
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (SafeWriteTest, StreamWritersThatFailWriteNothing)
{
    const auto result = writeFile (target, [] (juce::OutputStream& out) { return out.writeText ("half", false, false, nullptr) && false; });
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.reason.isEmpty());
    EXPECT_EQ (bytesOf (target), oldBytes);
}

namespace
{
constexpr juce::int64 megabyte = 1 << 20;

/** The budget of a writer whose output is many times this: what it holds is its own chunk and
    the stream's buffer, never the file. Time is no matter here, the disk's speed is not ours. */
const qtest::Budget streamed { 120.0, 24 * megabyte };

/** A writer of megabytes megabytes of generated data, a chunk at a time, each chunk numbered so
    that one put in the wrong place shows. */
std::function<bool (juce::OutputStream&)> generated (int megabytes)
{
    return [megabytes] (juce::OutputStream& out)
    {
        std::vector<char> chunk ((size_t) megabyte, 'g');
        for (int i = 0; i < megabytes; ++i)
        {
            std::memcpy (chunk.data(), &i, sizeof (i));
            if (! out.write (chunk.data(), chunk.size()))
                return false;
        }
        return true;
    };
}

/** Whether file is what generated (megabytes) writes, read a chunk at a time. */
bool isGenerated (const juce::File& file, int megabytes)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.getTotalLength() != megabytes * megabyte)
        return false;
    std::vector<char> chunk ((size_t) megabyte);
    for (int i = 0; i < megabytes; ++i)
    {
        int n = -1;
        if (in.read (chunk.data(), (int) chunk.size()) != (int) chunk.size() || (std::memcpy (&n, chunk.data(), sizeof (n)), n != i)
            || chunk[sizeof (n)] != 'g' || chunk.back() != 'g')
            return false;
    }
    return true;
}
} // namespace

// A bundle export or a long take is made as it is written: none of it waits whole in memory, and
// it still fails whole.
TEST_F (SafeWriteTest, AStreamOfHundredsOfMegabytesIsNeverHeldWholeAndStillFailsWhole)
{
    constexpr int size = 256;
    struct Case
    {
        const char* what;
        bool fault;
        const char* reason;
    };
    for (const auto& c : { Case { "written", false, "" }, Case { "the disk full after some megabytes", true, "the disk is full" } })
    {
        SCOPED_TRACE (c.what);
        if (c.fault)
            setWriteFault ({ 150, ENOSPC, true, 0 });
        WriteResult result;
        const auto cost = qtest::costOf ([&] { result = writeFile (target, generated (size)); });
        clearWriteFault();
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, streamed, spent)) << spent;
        RecordProperty (c.fault ? "spentFailing" : "spentWriting", spent.toStdString());
        EXPECT_EQ (result.ok, ! c.fault);
        EXPECT_EQ (result.reason, c.reason);
        if (c.fault)
            EXPECT_EQ (bytesOf (target), oldBytes);
        else
            EXPECT_TRUE (isGenerated (target, size));
        EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
        ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
    }

   #if ! JUCE_WINDOWS
    // A real kernel's short write and EFBIG, met by a writer that never looks at its stream's answers.
    const auto said = qtest::withFileSizeLimit ((rlim_t) (40 * megabyte), [this]
    {
        WriteResult r;
        const auto cost = qtest::costOf ([&]
        {
            r = writeFile (target, [] (juce::OutputStream& out)
            {
                const std::vector<char> chunk ((size_t) megabyte, 'g');
                for (int i = 0; i < size; ++i)
                    out.write (chunk.data(), chunk.size());
                return true;
            });
        });
        juce::String spent;
        return std::string (r.ok ? "true" : "false") + "|" + r.reason.toStdString() + "|"
             + (qtest::keeps (cost, streamed, spent) ? "kept its budget" : spent.toStdString());
    });
    ASSERT_TRUE (said.has_value());
    EXPECT_EQ (*said, "false|the disk is full|kept its budget");
    EXPECT_EQ (bytesOf (target), oldBytes);
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
   #endif
}

// JUCE's WAV writer writes its header last, seeking back over what is already on the disk.
TEST_F (SafeWriteTest, AWavWrittenAsItIsMadeReadsBackRight)
{
    constexpr double rate = 48000.0;
    constexpr int blockFrames = 1 << 16;
    constexpr int blocks = 150; // about 56 MB of 24-bit stereo
    const auto valueAt = [] (int channel, juce::int64 frame)
    {
        return 0.5f * (float) std::sin ((double) frame * (channel == 0 ? 0.01 : 0.0173)) + (float) (frame % 1000) * 1.0e-4f;
    };
    const auto fill = [&] (juce::AudioFormatWriter& writer)
    {
        juce::AudioBuffer<float> block (2, blockFrames);
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockFrames; ++i)
                    block.setSample (ch, i, valueAt (ch, (juce::int64) b * blockFrames + i));
            if (! writer.writeFromAudioSampleBuffer (block, 0, blockFrames))
                return false;
        }
        return true;
    };

    {
        const FaultGuard fault ({ 300, ENOSPC, true, 0 });
        const auto result = writeWav (target, rate, 2, 24, fill);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, "the disk is full") << "the disk's word, not the writer's giving up";
        EXPECT_EQ (bytesOf (target), oldBytes);
    }

    WriteResult result;
    const auto cost = qtest::costOf ([&] { result = writeWav (target, rate, 2, 24, fill); });
    juce::String spent;
    EXPECT_TRUE (qtest::keeps (cost, streamed, spent)) << spent;
    RecordProperty ("spentOnAWav", spent.toStdString());
    ASSERT_TRUE (result.ok) << result.reason;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (target), true));
    ASSERT_NE (reader, nullptr);
    const juce::int64 frames = (juce::int64) blocks * blockFrames;
    EXPECT_EQ (reader->lengthInSamples, frames);
    EXPECT_EQ ((int) reader->numChannels, 2);
    EXPECT_EQ ((int) reader->bitsPerSample, 24);
    {
        juce::FileInputStream in (target);
        in.skipNextBytes (4);
        EXPECT_EQ ((juce::int64) (juce::uint32) in.readInt() + 8, target.getSize()) << "as long as its header says";
    }
    juce::AudioBuffer<float> read (2, 4096);
    for (const juce::int64 at : { (juce::int64) 0, (juce::int64) blockFrames - 100, frames / 2 + 17, frames - 4096 })
    {
        ASSERT_TRUE (reader->read (&read, 0, 4096, at, true, true));
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                worst = std::max (worst, std::abs (read.getSample (ch, i) - valueAt (ch, at + i)));
        EXPECT_LT (worst, 1.0e-5f) << "frames from " << at;
    }
}

TEST_F (SafeWriteTest, ACopyReplacesTheTargetOnlyWhenWhole)
{
    const auto source = folder.getChildFile ("source.wav");
    ASSERT_TRUE (source.replaceWithData (newBytes.getData(), newBytes.getSize()));
    {
        const FaultGuard fault ({ 3, ENOSPC, true, 0 });
        const auto result = copyFile (source, target);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, "the disk is full");
        EXPECT_EQ (bytesOf (target), oldBytes);
    }
    const auto missing = copyFile (folder.getChildFile ("gone.wav"), target);
    EXPECT_FALSE (missing.ok);
    EXPECT_EQ (missing.reason, "it couldn't be read");
    EXPECT_EQ (bytesOf (target), oldBytes);

    EXPECT_TRUE (copyFile (source, target).ok);
    EXPECT_EQ (bytesOf (target), newBytes);
    EXPECT_EQ (strays (folder, { target.getFileName(), source.getFileName() }), juce::StringArray());
}

#if ! JUCE_WINDOWS
namespace
{
int modeOf (const juce::File& f)
{
    struct stat info;
    return ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}
} // namespace

// Every way of replacing a file keeps the old file's permission bits, whatever they are; a file
// that is new takes the process's own, as any file it makes.
TEST_F (SafeWriteTest, AReplacedFileKeepsItsPermissionBits)
{
    const auto source = folder.getChildFile ("source.wav");
    ASSERT_TRUE (source.replaceWithData (newBytes.getData(), newBytes.getSize()));
    const juce::XmlElement xml ("PARAMS");
    const std::pair<const char*, std::function<WriteResult()>> writers[] = {
        { "bytes", [&] { return writeFile (target, newBytes); } },
        { "a stream", [&] { return writeFile (target, [this] (juce::OutputStream& out) { return out.write (newBytes.getData(), newBytes.getSize()); }); } },
        { "text", [&] { return writeText (target, "text"); } },
        { "xml", [&] { return writeXml (target, xml); } },
        { "xml that waits for a step", [&] { return writeXml (target, xml, {}, Folders::mustExist, [] { return juce::String(); }); } },
        { "a copy", [&] { return copyFile (source, target); } },
    };
    for (const auto& [what, write] : writers)
        for (const int mode : { 0600, 0640, 0604, 0444, 0755 })
        {
            SCOPED_TRACE (std::string (what) + juce::String::formatted (" over a file of mode %o", mode).toStdString());
            ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
            EXPECT_TRUE (write().ok);
            EXPECT_EQ (modeOf (target), mode);
        }

    const auto fresh = folder.getChildFile ("Fresh.preset");
    ASSERT_TRUE (writeFile (fresh, newBytes).ok);
    const auto mask = ::umask (022);
    ::umask (mask);
    EXPECT_EQ (modeOf (fresh), 0666 & ~(int) mask);
}

// A step that runs once the temporary is whole: refused, the old file stays byte for byte and
// nothing is left; agreed, the new file takes its place. While it runs, the temporary is there
// under a name only the writer gives, beside the target.
TEST_F (SafeWriteTest, AStepBeforeTheRenameCanStillTakeTheWriteBack)
{
    juce::StringArray seen;
    const auto refused = writeXml (target, juce::XmlElement ("PARAMS"), {}, Folders::mustExist, [&]
    {
        seen = strays (folder, { target.getFileName() });
        return juce::String ("its preset can't be written");
    });
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.reason, "its preset can't be written");
    EXPECT_EQ (bytesOf (target), oldBytes);
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
    ASSERT_EQ (seen.size(), 1);
    EXPECT_TRUE (isTemporaryName (seen[0])) << seen[0];
    EXPECT_TRUE (seen[0].startsWith ("." + target.getFileName() + ".")) << seen[0];

    EXPECT_TRUE (writeXml (target, juce::XmlElement ("PARAMS"), {}, Folders::mustExist, [] { return juce::String(); }).ok);
    EXPECT_TRUE (bytesOf (target).toString().contains ("PARAMS"));
}

// The writer's temporaries are told from every other name, and one that nothing has written to
// for long is removed; a fresh one, a link named like one and the user's own files stay.
TEST_F (SafeWriteTest, OnlyTheWritersOwnOldTemporariesAreRemoved)
{
    EXPECT_TRUE (isTemporaryName (".Same.preset.0123456789abcdef.qvtmp"));
    EXPECT_TRUE (isTemporaryName (".a.0000000000000000.qvtmp"));
    for (const char* other : { "Same.preset.0123456789abcdef.qvtmp", ".Same.preset.0123456789abcdeg.qvtmp",
                               ".Same.preset.0123456789ABCDEF.qvtmp", ".Same.preset.0123456789abcde.qvtmp",
                               ".Same.preset-0123456789abcdef.qvtmp", "..0123456789abcdef.qvtmp", ".Same.preset-1a2b.tmp",
                               ".Same.preset.0123456789abcdef.qvtmp.bak", ".qvtmp", "" })
        EXPECT_FALSE (isTemporaryName (other)) << other;

    const auto deep = folder.getChildFile ("Mine/Deeper");
    ASSERT_TRUE (deep.createDirectory());
    const auto old = deep.getChildFile (".Warm.preset.00c0ffee12345678.qvtmp");
    const auto fresh = folder.getChildFile (".Cold.preset.0123456789abcdef.qvtmp");
    const auto lookalike = folder.getChildFile (".Warm.preset-1234.tmp");
    const auto link = folder.getChildFile (".Link.preset.0123456789abcdef.qvtmp");
    for (const auto& f : { old, fresh, lookalike })
        ASSERT_TRUE (f.replaceWithText ("bytes"));
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    for (const auto& f : { old, lookalike })
        ASSERT_TRUE (f.setLastModificationTime (hourAgo - juce::RelativeTime::minutes (1)));

    EXPECT_EQ (removeTemporaries (folder, hourAgo, false), 0) << "not below the folder unless asked";
    EXPECT_EQ (removeTemporaries (folder, hourAgo, true), 1);
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (fresh.exists());
    EXPECT_TRUE (lookalike.exists());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (bytesOf (target), oldBytes) << "nothing a link leads to is touched";
}

// A real kernel's answers: a short write, then EFBIG, under a file size limit. Text written in
// pieces, as the products write theirs: a stream that buffers them meets the short write only
// when it flushes.
TEST_F (SafeWriteTest, AFileSizeLimitKeepsTheOldFile)
{
    const struct
    {
        int textBytes;
        rlim_t limit;
    } cases[] = { { 5639, 0 }, { 5639, 4096 }, { 200000, 150000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.limit);
        const auto text = juce::String::repeatedString ("x", c.textBytes);
        const auto said = qtest::withFileSizeLimit (c.limit, [this, &text]
        {
            const auto r = writeText (target, text);
            return std::string (r.ok ? "true" : "false") + "|" + r.reason.toStdString();
        });
        ASSERT_TRUE (said.has_value());
        EXPECT_EQ (*said, "false|the disk is full");
        EXPECT_EQ (bytesOf (target), oldBytes);
        EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
    }
}

// A real small disk, filled to the last page or with one page to spare.
TEST_F (SafeWriteTest, ARealFullDiskKeepsTheOldFile)
{
    const auto disk = folder.getChildFile ("disk");
    ASSERT_TRUE (disk.createDirectory().wasOk());
    for (const size_t spare : { (size_t) 0, (size_t) 4096 })
    {
        SCOPED_TRACE ((int) spare);
        const auto said = qtest::onSmallDisk (disk, 1 << 20, [&]
        {
            const auto file = disk.getChildFile ("Same.preset");
            if (! file.replaceWithData (oldBytes.getData(), oldBytes.getSize()) || ! qtest::fillDisk (disk, spare))
                return std::string ("no disk to fill");
            const auto r = writeText (file, juce::String::repeatedString ("x", 5639));
            return std::string (r.ok ? "true" : "false") + "|" + r.reason.toStdString() + "|"
                 + (bytesOf (file) == oldBytes ? "kept" : "changed") + "|"
                 + strays (disk, { "Same.preset", "filler" }).joinIntoString (",").toStdString();
        });
        ASSERT_TRUE (said.has_value());
        if (*said == qtest::notAllowedHere)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ (*said, "false|the disk is full|kept|");
    }
}
#endif

} // namespace qv::files::test

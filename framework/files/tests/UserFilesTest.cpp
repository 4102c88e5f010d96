// The family's read of a user's file: only a regular file within its cap is read, through the
// descriptor it was judged on, and everything else is refused at once with its sentence.

#include "framework/files/UserFiles.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
// Each case pairs a path and a cap with the sentence expected, and an empty sentence stands for a
// file that is read. One loop can then check the cost, the sentence, the flag and the bytes of
// every case.
TEST (UserFiles, OnlyARegularFileWithinItsCapIsReadAndAnythingElseIsRefusedAtOnceWithItsSentence)
{
    const auto dir = qtest::freshFolder ("user-files");
    const auto plain = dir.getChildFile ("Progressions.txt");
    // Ten bytes, so the caps of 10 and 9 below sit on either side of the limit: a file exactly as
    // large as its cap is read, one byte more is refused.
    ASSERT_TRUE (plain.replaceWithText ("0123456789"));
    const auto pipe = dir.getChildFile ("pipe.txt");
    ASSERT_TRUE (qtest::makePipe (pipe));
    // A failed link is reported with EXPECT_TRUE because ASSERT_TRUE returns without a value,
    // which a lambda that returns a File cannot do.
    const auto link = [&dir] (const char* name, const juce::String& target)
    {
        const auto at = dir.getChildFile (name);
        EXPECT_TRUE (qtest::makeLink (at, target));
        return at;
    };

    struct Case
    {
        const char* what;
        juce::File file;
        juce::int64 cap;
        const char* problem; // "" for a file that is read
    };
    // The links are made while this list is built, so they all exist before the first case runs.
    // Nothing creates gone.txt, which serves both as the missing file and as the target of the
    // dangling link.
    const std::vector<Case> cases {
        { "a regular file", plain, 10, "" },
        { "a link to a regular file", link ("to plain.txt", plain.getFullPathName()), 10, "" },
        { "a file one byte past its cap", plain, 9, "it is larger than any file of ours." },
        { "a link to /dev/urandom", link ("to urandom.txt", "/dev/urandom"), 10, "it is not a regular file." },
        { "a link to /dev/zero", link ("to zero.txt", "/dev/zero"), 10, "it is not a regular file." },
        { "a device", juce::File ("/dev/urandom"), 10, "it is not a regular file." },
        { "a named pipe", pipe, 10, "it is not a regular file." },
        { "a link to a named pipe", link ("to pipe.txt", pipe.getFullPathName()), 10, "it is not a regular file." },
        { "a folder", dir, 10, "it is not a regular file." },
        { "a missing file", dir.getChildFile ("gone.txt"), 10, "it is not there." },
        { "a dangling link", link ("dangling.txt", dir.getChildFile ("gone.txt").getFullPathName()), 10, "it is not there." },
        { "no path", juce::File(), 10, "it is not there." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Opening a named pipe for reading normally blocks until a writer opens it, so a reader
        // that opened first and judged later could hang here. The watch is made before the read
        // and lives for one case.
        const qtest::PipeWatch watch ({ pipe });
        // Declared outside the measured lambda so that the result is still there for the checks
        // after it.
        files::UserFile read;
        const auto cost = qtest::costOf ([&] { read = files::readUserFile (c.file, c.cap); }, (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_EQ (read.problem, juce::String (c.problem));
        EXPECT_EQ (read.wasRead(), juce::String (c.problem).isEmpty());
        // A refusal must also hand back no bytes, not the part that would have fitted: the
        // ten-byte file under a cap of 9 gives an empty block.
        if (read.wasRead())
            EXPECT_EQ (read.bytes.toString(), "0123456789");
        else
            EXPECT_TRUE (read.bytes.isEmpty());
    }

    // What /proc shows as a file says it holds nothing and reads as nothing: never more than the
    // size it was judged at.
    const auto environ = files::readUserFile (link ("to environ.txt", "/proc/self/environ"), 1 << 20);
    EXPECT_TRUE (environ.wasRead());
    EXPECT_TRUE (environ.bytes.isEmpty());
}

TEST (UserFiles, AnXmlFileIsParsedOnlyWhenItsBytesPassAndEachRefusalSaysWhy)
{
    // Tags are closed as often as they are opened, so nested (2) is "<a><a></a></a>". The deep
    // file is well formed and can be refused for its depth alone.
    const auto nested = [] (int depth)
    {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    const auto dir = qtest::freshFolder ("user-xml");
    const auto write = [&dir] (const char* name, const std::string& bytes)
    {
        const auto f = dir.getChildFile (name);
        // JUCE deletes a file replaced with no bytes.
        EXPECT_TRUE (bytes.empty() ? f.create().wasOk() : f.replaceWithData (bytes.data(), bytes.size()));
        return f;
    };
    struct Case
    {
        const char* what;
        juce::File file;
        const char* problem;
    };
    const auto urandom = dir.getChildFile ("urandom.xml");
    ASSERT_TRUE (qtest::makeLink (urandom, "/dev/urandom"));
    // In UTF-8 the bytes c3 a9 are one letter. The damaged file keeps c3 and drops a9, so a quote
    // stands where a continuation byte has to be.
    const std::vector<Case> cases {
        { "good xml", write ("good.xml", "<KIT name=\"Caf\xc3\xa9\"/>"), "" },
        { "an empty file", write ("empty.xml", ""), "it is empty." },
        { "no xml", write ("text.xml", "just words"), "it is not xml we can read." },
        { "damaged utf-8", write ("damaged.xml", "<KIT name=\"Caf\xc3\"/>"), "it is not valid utf-8 text." },
        { "nesting past the cap", write ("deep.xml", nested (100)), "its elements nest too deep." },
        { "a link to a device", urandom, "it is not a regular file." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Filled beforehand so that a successful read has to clear it: a reader that left the
        // string alone would fail the good xml case.
        juce::String problem = "left over";
        const auto root = files::readUserXml (c.file, problem);
        EXPECT_EQ (problem, juce::String (c.problem));
        EXPECT_EQ (root != nullptr, juce::String (c.problem).isEmpty());
    }
}

// A leading "it" gives way to the name and a leading "its" to the name with 's. A sentence that
// starts otherwise keeps its words and loses just the full stop.
TEST (UserFiles, AProblemIsSaidOfANamedFileWithoutItsFullStop)
{
    EXPECT_EQ (files::sayOf ("the kit file", "it is not a regular file."), "the kit file is not a regular file");
    EXPECT_EQ (files::sayOf ("the kit file", "its elements nest too deep."), "the kit file's elements nest too deep");
    EXPECT_EQ (files::sayOf ("the midi file", "it could not be read."), "the midi file could not be read");
    // With no name the subject is dropped along with its space, so the rest can follow words the
    // caller already has.
    EXPECT_EQ (files::sayOf ({}, "it is not there."), "is not there");
    EXPECT_EQ (files::sayOf ("the kit file", "an element holds more attributes than any of ours."),
               "an element holds more attributes than any of ours");
}
} // namespace qv

// Files another program renames something over between the import's look at them and their open:
// a pipe (which would hold the import's thread until a writer came, and the processor's end with
// it), a link to a device that never ends, a file past the cap. The import reads only what it
// opened and judged: a swapped sample is missing, a swapped instrument file is not there.

#include "sampler/import/Formats.h"
#include "sampler/import/SampleCheck.h"
#include "sampler/import/tests/ImportFiles.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::sampler::importer
{
namespace
{
struct Formats : juce::AudioFormatManager
{
    Formats() { registerBasicFormats(); }
};

// One thing to put in a good file's place. make creates it at the path given and answers false
// when it can't, which ends the test before the import runs.
struct Swap
{
    const char* what;
    std::function<bool (const juce::File&)> make;
};

// The link case copies pipe into its function, so the list doesn't depend on the caller's File.
// The link leads to the pipe the tests watch, which must be made first. The last case is one byte
// over platform::maxPlainFileBytes, the smallest size past the cap.
std::vector<Swap> swaps (const juce::File& pipe)
{
    return {
        { "a named pipe", [] (const juce::File& f) { return qtest::makePipe (f); } },
        { "a link to a named pipe", [pipe] (const juce::File& f) { return qtest::makeLink (f, pipe.getFullPathName()); } },
        { "a link to /dev/zero", [] (const juce::File& f) { return qtest::makeLink (f, "/dev/zero"); } },
        { "a file past the cap", [] (const juce::File& f) { return qtest::makeSparseFile (f, platform::maxPlainFileBytes + 1); } },
    };
}
} // namespace

TEST (SwappedImportFiles, ASampleSwappedAfterItIsLookedAtIsMissingAndNeverWaitedOn)
{
    importfiles::Folder folder;
    const auto pipe = folder.file ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto kept = importfiles::tone (folder, "kept.wav", 440.0).getFullPathName();
    const auto sample = folder.file ("swapped.wav"), swapIn = folder.file ("swap-in");
    // Set up before the loop and asked after it, so one watch covers the pipe and the sample's
    // path through all the swaps.
    const qtest::PipeWatch watch ({ pipe, sample });
    Formats formats;
    for (const auto& c : swaps (pipe))
    {
        SCOPED_TRACE (c.what);
        // Whatever the last round left at this path goes first: writing the tone over a pipe could
        // block, and over a link it would land in the link's target.
        sample.deleteFile();
        importfiles::tone (folder, "swapped.wav", 330.0);
        ASSERT_TRUE (c.make (swapIn));
        // Armed only once the good file and its replacement both stand, so the making of them
        // can't set it off.
        const qtest::SwapAtOpen swap (sample, swapIn);
        ImportedInstrument record;
        // Key 60 plays the sample that gets swapped, key 61 one left alone: losing the first must
        // not cost the second.
        record.regions = { importfiles::region (60, 60, sample.getFullPathName()), importfiles::region (61, 61, kept) };
        const auto cost = qtest::costOf ([&] { checkSamples (record, formats); });
        EXPECT_TRUE (swap.swapped());
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        // An assertion, since the next line reads regions[0].
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_EQ (record.regions[0].sample, kept);
        EXPECT_EQ (record.missing, juce::StringArray ({ "swapped.wav" }));
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
}

TEST (SwappedImportFiles, AnInstrumentFileSwappedAfterItIsLookedAtIsRefusedAndNeverWaitedOn)
{
    importfiles::Folder folder;
    const auto pipe = folder.file ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    // The sample the .sfz and .dspreset texts name is really there, so an empty result for them
    // can't be put down to a missing sample.
    importfiles::tone (folder, "t.wav", 440.0);
    struct Kind
    {
        const char* name;
        const char* content;
        const char* error; // empty: the reader's own refusal
    };
    const Kind kinds[] = {
        { "x.sfz", "<region> sample=t.wav", "the file isn't there" },
        { "x.dspreset", "<DecentSampler><groups><group><sample path=\"t.wav\"/></group></groups></DecentSampler>", "the file isn't there" },
        { "x.xpm", "<MPCVObject/>", "the file isn't there" },
        { "x.sf2", "RIFF", "" },
        { "x.exs", "TBOS", "" },
        { "x.adv", "", "" },
        { "x.multisample", "PK", "not a Bitwig multisample" },
    };
    // Seven kinds by four swaps make 28 rounds, each with a new good file, watch and record.
    for (const auto& f : kinds)
        for (const auto& c : swaps (pipe))
        {
            SCOPED_TRACE (juce::String (f.name) + ", " + c.what);
            const auto file = folder.file (f.name), swapIn = folder.file ("swap-in");
            file.deleteFile();
            importfiles::text (folder, f.name, f.content);
            ASSERT_TRUE (c.make (swapIn));
            // Made in each round, unlike the sample test's, because the watched path changes with
            // the kind.
            const qtest::PipeWatch watch ({ pipe, file });
            const qtest::SwapAtOpen swap (file, swapIn);
            ImportedInstrument record;
            const auto cost = qtest::costOf ([&] { record = readInstrument (file.getFullPathName(), -1, folder.file ("out"), nullptr); });
            // Several of the contents are mere stubs that could be refused unswapped, so the
            // refusal counts only if the swap took place.
            EXPECT_TRUE (swap.swapped());
            juce::String spent;
            EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
            EXPECT_TRUE (record.regions.empty());
            EXPECT_TRUE (record.error.isNotEmpty());
            // Each kind must give some error; the exact words are compared only where the table
            // has them.
            if (*f.error != 0)
            {
                EXPECT_EQ (record.error, f.error);
            }
            EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
        }
}
} // namespace qv::sampler::importer

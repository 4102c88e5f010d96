#include "sampler/import/SampleCheck.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

namespace qv::sampler::importer
{
namespace
{
struct Formats : juce::AudioFormatManager
{
    Formats() { registerBasicFormats(); }
};

ImportedRegion grouped (const juce::String& sample, int group, int offBy)
{
    auto r = importfiles::region (60, 60, sample);
    r.group = group;
    r.offBy = offBy;
    return r;
}
} // namespace

TEST (SampleCheck, MissingAndUnplayableSamplesGoAndAreListedOnce)
{
    importfiles::Folder folder;
    const auto tone = importfiles::tone (folder, "tone.wav", 440.0, 60, 0.5).getFullPathName();
    const auto empty = folder.file ("empty.wav");
    testfiles::write (empty, juce::AudioBuffer<float> (1, 0), 48000.0);
    importfiles::text (folder, "text.wav", "not audio");
    ImportedInstrument record;
    for (const auto& path : { tone, folder.file ("gone.wav").getFullPathName(), folder.file ("gone.wav").getFullPathName(),
                              empty.getFullPathName(), folder.file ("text.wav").getFullPathName(), folder.dir.getFullPathName(),
                              juce::String ("//host/share/x.wav"), juce::String ("/dev/zero"), tone })
        record.regions.push_back (importfiles::region (60, 60, path));
    Formats formats;
    checkSamples (record, formats);
    ASSERT_EQ (record.regions.size(), 2u);
    for (const auto& r : record.regions)
    {
        EXPECT_EQ (r.sample, tone);
        EXPECT_EQ (r.length, 24000);
    }
    const juce::StringArray expected { "gone.wav", "empty.wav", "text.wav", folder.dir.getFileName(), "x.wav", "zero" };
    EXPECT_EQ (record.missing, expected);
}

TEST (SampleCheck, GroupsAndOffByGroupsBecomeChokeGroups)
{
    importfiles::Folder folder;
    const auto tone = importfiles::tone (folder, "tone.wav", 440.0, 60, 0.1).getFullPathName();
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> groups; // group, off by
        std::vector<int> chokes;
        int overflow;
    } cases[] = {
        { "a hat that cuts itself", { { 1, 1 }, { 1, 0 }, { 2, 0 } }, { 1, 1, 0 }, 0 },
        { "a chain is one group", { { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 4 } }, { 1, 1, 1, 2 }, 0 },
        { "a group nothing cuts", { { 5, 0 }, { 0, 5 } }, { 0, 0 }, 0 },
        { "numbered in region order", { { 7, 7 }, { 3, 3 } }, { 1, 2 }, 0 },
        { "nine groups: the ninth plays unchoked",
          { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 }, { 9, 9 }, { 9, 0 } },
          { 1, 2, 3, 4, 5, 6, 7, 8, 0, 0 }, 2 },
    };
    Formats formats;
    for (const auto& c : cases)
    {
        ImportedInstrument record;
        for (auto [g, o] : c.groups)
            record.regions.push_back (grouped (tone, g, o));
        checkSamples (record, formats);
        std::vector<int> chokes;
        for (const auto& r : record.regions)
            chokes.push_back (r.choke);
        EXPECT_EQ (chokes, c.chokes) << c.what;
        EXPECT_EQ (record.ignored.count ("more than 8 choke groups") ? record.ignored.at ("more than 8 choke groups") : 0, c.overflow) << c.what;
    }
}
} // namespace qv::sampler::importer

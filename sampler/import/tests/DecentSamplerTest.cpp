/*
 * Feeds short presets, written as text in the tests, to readDecentSampler and compares the record
 * it returns with the expected regions, ignored counts and error. preset() wraps sample elements
 * in one group, and read() adds the path that relative sample names are resolved against. Where a
 * test is a table, a case holds its input and its expected outcome, and one loop reads and checks
 * them in turn.
 */
#include "sampler/import/DecentSampler.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qv::sampler::importer
{
namespace
{
// The text comes first here, though the reader takes the path first, so that the path can be left
// to its default. That default decides expected values below: relative samples resolve against
// /presets, and the record's name is the file name without its extension, Keys.
ImportedInstrument read (const juce::String& text, const juce::String& path = "/presets/Keys.dspreset")
{
    return readDecentSampler (path, text);
}

// Both attribute strings are pasted in as they are, so a caller writes complete name="value" pairs
// and escapes whatever XML needs escaped.
juce::String preset (const juce::String& samples, const juce::String& groupAttributes = {}, const juce::String& groupsAttributes = {})
{
    return "<DecentSampler><groups " + groupsAttributes + "><group " + groupAttributes + ">" + samples + "</group></groups></DecentSampler>";
}
} // namespace

TEST (DecentSamplerRegions, AttributesBecomeRegionFields)
{
    // A plain volume is a gain and becomes decibels: 0.5 gives 20 * log10 (0.5) = -6.02, while 0
    // has no logarithm and lands on the floor of -60. With a dB suffix, in capitals or not, the
    // number is taken as decibels, and 40 is cut to the ceiling of 24. Pan is divided by 100 and
    // held to -1..1, so 50 gives 0.5 and -250 gives -1. Envelope times turn from seconds into
    // milliseconds, 0.25 into 250, and sustain stops at 1.
    struct Case
    {
        const char* attributes;
        // An upper end below its lower end is raised to it: notes 70 to 50 become 70 to 70.
        // Missing notes follow the root, itself 60 when absent. A round-robin position without a
        // length yields a count of 2, even for position 3. Attack, sustain and loop end read -1
        // when not given, which tells an unset value from a real 0.
        std::function<void (const ImportedRegion&)> check;
    } cases[] = {
        { "rootNote=\"64\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 64); EXPECT_EQ (r.keyHi, 64); EXPECT_EQ (r.root, 64); } },
        { "", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 60); EXPECT_EQ (r.keyHi, 60); EXPECT_EQ (r.root, 60); } },
        { "loNote=\"70\" hiNote=\"50\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 70); EXPECT_EQ (r.keyHi, 70); } },
        { "loNote=\"-5\" hiNote=\"300\" rootNote=\"200\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.keyLo, 0); EXPECT_EQ (r.keyHi, 127); EXPECT_EQ (r.root, 127); } },
        { "loVel=\"0\" hiVel=\"90\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 1); EXPECT_EQ (r.velHi, 90); } },
        { "loVel=\"100\" hiVel=\"20\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.velLo, 100); EXPECT_EQ (r.velHi, 100); } },
        { "volume=\"-6dB\"", [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, -6.0f); } },
        { "volume=\"0.5\"", [] (const ImportedRegion& r) { EXPECT_NEAR (r.volume, -6.02f, 0.01f); } },
        { "volume=\"0\"", [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, -60.0f); } },
        { "volume=\"40 DB\"", [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.volume, 24.0f); } },
        { "seqPosition=\"3\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.rrPos, 3); EXPECT_EQ (r.rrCount, 2); EXPECT_FALSE (r.rrRandom); } },
        { "seqPosition=\"2\" seqLength=\"4\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.rrPos, 2); EXPECT_EQ (r.rrCount, 4); } },
        { "seqMode=\"RANDOM\"", [] (const ImportedRegion& r) { EXPECT_TRUE (r.rrRandom); EXPECT_EQ (r.rrPos, 1); EXPECT_EQ (r.rrCount, 2); } },
        { "trigger=\"Release\"", [] (const ImportedRegion& r) { EXPECT_TRUE (r.releaseTrigger); } },
        { "loopEnabled=\"false\" loopStart=\"10\" loopEnd=\"90\"", [] (const ImportedRegion& r) { EXPECT_FALSE (r.loop); EXPECT_EQ (r.loopStart, 10.0); } },
        { "loopStart=\"10\"", [] (const ImportedRegion& r) { EXPECT_FALSE (r.loop); EXPECT_EQ (r.loopStart, 10.0); EXPECT_EQ (r.loopEnd, -1.0); } },
        { "loopStart=\"10\" loopEnd=\"90.5\"", [] (const ImportedRegion& r) { EXPECT_TRUE (r.loop); EXPECT_EQ (r.loopEnd, 90.5); } },
        { "loopEnabled=\"TRUE\"", [] (const ImportedRegion& r) { EXPECT_TRUE (r.loop); EXPECT_TRUE (r.fileLoop); } },
        { "loopEnabled=\"1\"", [] (const ImportedRegion& r) { EXPECT_TRUE (r.loop); EXPECT_TRUE (r.loopWhole); } },
        { "start=\"-40\" end=\"5000\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.offset, 0.0); EXPECT_EQ (r.end, 5000.0); } },
        { "tuning=\"-1.5\" pan=\"-250\"", [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.transpose, -1.5f); EXPECT_FLOAT_EQ (r.pan, -1.0f); } },
        { "pan=\"50\"", [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.pan, 0.5f); } },
        { "attack=\"0.25\" decay=\"1\" sustain=\"2\" release=\"0.5\"",
          [] (const ImportedRegion& r) { EXPECT_FLOAT_EQ (r.attack, 250.0f); EXPECT_FLOAT_EQ (r.decay, 1000.0f); EXPECT_FLOAT_EQ (r.sustain, 1.0f); EXPECT_FLOAT_EQ (r.release, 500.0f); } },
        { "rootNote=\"x12\" loNote=\"  +62abc\"", [] (const ImportedRegion& r) { EXPECT_EQ (r.root, 0); EXPECT_EQ (r.keyLo, 62); } },
        { "", [] (const ImportedRegion& r) { EXPECT_EQ (r.attack, -1.0f); EXPECT_EQ (r.sustain, -1.0f); EXPECT_EQ (r.volume, 0.0f); } },
    };
    for (const auto& c : cases)
    {
        // The path is supplied here for all cases, so none of them may set it: XML does not allow
        // an attribute twice in one element.
        const auto record = read (preset (juce::String ("<sample path=\"a.wav\" ") + c.attributes + "/>"));
        SCOPED_TRACE (c.attributes);
        ASSERT_TRUE (record.error.isEmpty()) << record.error;
        // The checks index the first region, so a wrong count has to end the test here.
        ASSERT_EQ (record.regions.size(), 1u);
        EXPECT_EQ (record.regions[0].sample, juce::File ("/presets/a.wav").getFullPathName());
        c.check (record.regions[0]);
    }
}

TEST (DecentSamplerRegions, SamplesInheritFromTheirGroupThenFromGroups)
{
    // The path on groups would suit all three samples, yet it reaches the third alone, since the
    // first two bring their own.
    const auto record = read (preset ("<sample path=\"a.wav\"/><sample path=\"b.wav\" volume=\"-3dB\" rootNote=\"50\"/>"
                                      "<sample rootNote=\"40\"/>",
                                      "volume=\"-9dB\" rootNote=\"\"", "volume=\"-12dB\" rootNote=\"72\" path=\"sub\\c.wav\""));
    ASSERT_EQ (record.regions.size(), 3u);
    EXPECT_FLOAT_EQ (record.regions[0].volume, -9.0f); // the group's wins over groups'
    // A search that skipped the empty value would go on to groups and give 72.
    EXPECT_EQ (record.regions[0].root, 60);            // the group's empty value counts as found
    EXPECT_FLOAT_EQ (record.regions[1].volume, -3.0f);
    EXPECT_EQ (record.regions[1].root, 50);
    EXPECT_EQ (record.regions[2].sample, juce::File ("/presets/sub/c.wav").getFullPathName()); // the path from groups
    EXPECT_EQ (record.regions[2].root, 40);
}

TEST (DecentSamplerRegions, TagsAndTheTagsThatSilenceShareOneTable)
{
    // Numbers are given in the order in which the tags first appear, starting at 1: hat,closed
    // gets 1, open gets 2 and pedal gets 3.
    const auto record = read (preset ("<sample path=\"h.wav\" tags=\"hat,closed\"/><sample path=\"o.wav\" tags=\"open\" silencedByTags=\"hat,closed\"/>"
                                      "<sample path=\"p.wav\" silencedByTags=\"pedal\"/>"));
    ASSERT_EQ (record.regions.size(), 3u);
    EXPECT_EQ (record.regions[0].group, 1);
    EXPECT_EQ (record.regions[1].group, 2);
    EXPECT_EQ (record.regions[1].offBy, 1);
    // No sample carries the tag pedal, yet it takes the next free number instead of 0, which
    // stands for no group.
    EXPECT_EQ (record.regions[2].offBy, 3);
    EXPECT_EQ (record.regions[2].group, 0);
}

TEST (DecentSamplerRegions, UnknownAttributesCountOnSamplesOnly)
{
    const auto record = read ("<DecentSampler><groups><group glide=\"1\" enabled=\"true\"><sample path=\"a.wav\" glide=\"1\" name=\"x\"/>"
                              "<sample glide=\"2\" tags=\"t\"/></group></groups><effects/><UI/></DecentSampler>");
    ASSERT_EQ (record.regions.size(), 1u); // the second names no file, but its attributes still count
    // One from each sample; the glide on the group would make it 3 if it counted.
    EXPECT_EQ (record.ignored.at ("glide"), 2);
    EXPECT_EQ (record.ignored.count ("name"), 0u);
    EXPECT_EQ (record.ignored.at ("its effects"), 1);
    EXPECT_EQ (record.ignored.at ("its own controls"), 1);
    EXPECT_EQ (record.name, "Keys");
    EXPECT_EQ (record.source, "Decent Sampler");
}

TEST (DecentSamplerPaths, EitherSeparatorAndNothingOffTheMachine)
{
    struct Case
    {
        // Backslashes are doubled for C++, so the fourth path reaches the reader as
        // \\host\share\x.wav. Two leading separators of either kind are refused, as is a leading
        // tilde, while a single leading slash is an ordinary absolute path and .. may climb out of
        // the preset's folder.
        const char* path;
        juce::String expected; // empty: refused
    } cases[] = {
        { "Samples\\Piano C4.wav", juce::File ("/presets/Samples/Piano C4.wav").getFullPathName() },
        { "../shared/x.wav", juce::File ("/shared/x.wav").getFullPathName() },
        { "/srv/lib/x.wav", "/srv/lib/x.wav" },
        { "\\\\host\\share\\x.wav", {} },
        { "//host/share/x.wav", {} },
        { "\\\\.\\pipe\\x", {} },
        { "~/x.wav", {} },
    };
    for (const auto& c : cases)
    {
        const auto record = read (preset (juce::String ("<sample path=\"") + c.path + "\"/>"));
        SCOPED_TRACE (c.path);
        if (c.expected.isEmpty())
        {
            // A refused path drops its sample without an error of its own; the message comes from
            // the preset being left with no regions.
            EXPECT_TRUE (record.regions.empty());
            EXPECT_EQ (record.error, "no samples in it");
        }
        else
        {
            ASSERT_EQ (record.regions.size(), 1u);
            EXPECT_EQ (record.regions[0].sample, c.expected);
        }
    }
}

TEST (DecentSamplerFailures, EachSaysWhatIsWrong)
{
    // The lower-case root gets as far as the missing groups, so its name is matched without regard
    // to case. The last text has the right root but breaks off inside a tag, and is refused as a
    // whole instead of yielding the sample it had begun.
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        { "", "not a Decent Sampler preset" },
        { "not xml at all", "not a Decent Sampler preset" },
        { "<OtherSampler><groups/></OtherSampler>", "not a Decent Sampler preset" },
        { "<decentsampler><ui/></decentsampler>", "no groups in it" },
        { "<DecentSampler><groups><group><sample/></group></groups></DecentSampler>", "no samples in it" },
        { "<DecentSampler><groups><group><sample path=\"a.wav\"", "not a Decent Sampler preset" },
    };
    for (const auto& c : cases)
    {
        const auto record = read (c.text);
        EXPECT_EQ (record.error, c.error) << c.text;
        EXPECT_TRUE (record.regions.empty());
    }
}
} // namespace qv::sampler::importer

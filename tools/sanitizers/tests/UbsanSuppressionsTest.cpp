// ubsan.supp hides a report only where JUCE's own code is at fault. Each entry must still be
// reached and still be needed (with the file taken away, the same run is stopped at that spot),
// and the same kinds of undefined behaviour in our own code must stop the run whatever the file
// holds.

#include "ProbeRun.h"

#include <gtest/gtest.h>

namespace
{
using qv::sanitizers::Run;

// The runtime's options from the environment come after the compiled-in ones, so an empty
// suppressions option takes the file away for that run. Without stack traces a report needs no
// symbolizer, which keeps those runs short.
Run probe (const juce::StringArray& cases, bool withSuppressions)
{
    juce::StringArray environment;
    if (! withSuppressions)
        environment.add ("UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=0:suppressions=");
    return qv::sanitizers::runProbe (QV_UBSAN_PROBE, environment, cases);
}

struct Spot
{
    const char* probeCase;
    const char* file;
    const char* report;
};

const Spot juceSpots[] = {
    { "juce-zip-date", "juce_ZipFile.cpp", "left shift of negative value" },
    { "juce-flac", "juce_FlacAudioFormat.cpp", "left shift of negative value" },
    { "juce-smpte", "juce_MidiFile.cpp", "left shift of negative value" },
    { "juce-gif", "juce_GIFLoader.cpp", "index -2 out of bounds" },
    { "juce-mp3-stereo", "juce_MP3AudioFormat.cpp", "index 576 out of bounds" },
};
} // namespace

TEST (UbsanSuppressions, EachEntryHidesItsJuceSpotAndIsStillNeeded)
{
    juce::StringArray all;
    for (const auto& spot : juceSpots)
        all.add (spot.probeCase);
    const auto quiet = probe (all, true);
    EXPECT_EQ (quiet.exitCode, 0) << quiet.output;
    EXPECT_FALSE (quiet.output.contains ("runtime error")) << quiet.output;
    EXPECT_TRUE (quiet.output.contains ("done")) << quiet.output;

    for (const auto& spot : juceSpots)
    {
        SCOPED_TRACE (spot.probeCase);
        const auto bare = probe ({ spot.probeCase }, false);
        EXPECT_NE (bare.exitCode, 0) << bare.output;
        EXPECT_TRUE (bare.output.contains (juce::String (spot.file) + ":")) << bare.output;
        EXPECT_TRUE (bare.output.contains (juce::String ("runtime error: ") + spot.report)) << bare.output;
    }
}

TEST (UbsanSuppressions, OurOwnShiftsAndIndexesStillStopTheRun)
{
    const Spot ours[] = { { "our-shift", "UbsanProbe.cpp", "left shift of negative value -3" },
                          { "our-index", "UbsanProbe.cpp", "index -2 out of bounds" } };
    for (const auto& spot : ours)
    {
        SCOPED_TRACE (spot.probeCase);
        const auto run = probe ({ spot.probeCase }, true);
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String (spot.file) + ":")) << run.output;
        EXPECT_TRUE (run.output.contains (juce::String ("runtime error: ") + spot.report)) << run.output;
        EXPECT_FALSE (run.output.contains ("done")) << run.output;
    }
}

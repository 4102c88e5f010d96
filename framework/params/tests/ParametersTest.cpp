#include "framework/params/Parameters.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace qv
{
namespace
{
struct FitCase
{
    const char* name;
    const char* shortName; // registered for the id, or nullptr
    int maxLength;
    const char* expected;
};

class FitName : public ::testing::TestWithParam<FitCase>
{
};

TEST_P (FitName, ShortensAsTheRuleSays)
{
    const auto& c = GetParam();
    if (c.shortName != nullptr)
        params::setShortNames ({ { "x", c.shortName } });
    else
        params::setShortNames ({});
    EXPECT_EQ (params::fitName ("x", c.name, c.maxLength), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, FitName,
    ::testing::Values (
        FitCase { "Filter Attack", nullptr, 0, "Filter Attack" },           // no limit
        FitCase { "Filter Attack", nullptr, -3, "Filter Attack" },          // negative: no limit
        FitCase { "Drive", "Drv", 10, "Drive" },                            // fits: short name unused
        FitCase { "Pitch Drop Time", "Drop Tm", 8, "Drop Tm" },             // short name fits
        FitCase { "Pitch Drop Time", "Drop Release", 8, "Drop Rel" },       // short name abbreviated, never the full name
        FitCase { "Filter Attack", nullptr, 10, "Filter Atk" },             // row 1 suffices; row 19 never reached
        FitCase { "filter attack time", nullptr, 10, "filteratta" },       // case-sensitive: spaces go, then cut
        FitCase { "Feedback Level", nullptr, 5, "FdbkL" },                  // rows 5 and 17, then spaces, then cut
        FitCase { "Sub Octave Release", nullptr, 10, "SubOctRel" },         // row 13 takes Octave before row 33 can
        FitCase { "Release Release", nullptr, 7, "Rel Rel" }));             // every occurrence replaced

TEST (ParameterNames, GetNameUsesTheRegisteredShortName)
{
    params::setShortNames ({ { "droptime", "Drop Tm" } });
    params::Float p (juce::ParameterID ("droptime", 1), "Pitch Drop Time", { 0.0f, 1.0f }, 0.5f);
    EXPECT_EQ (p.getName (8), "Drop Tm");
    EXPECT_EQ (p.getName (100), "Pitch Drop Time");

    params::Choice c (juce::ParameterID ("mode", 1), "Frequency Mode", { "a", "b" }, 0);
    EXPECT_EQ (c.getName (9), "Freq Mode");
    params::Bool b (juce::ParameterID ("bypass", 1), "Bypass", false);
    EXPECT_EQ (b.getName (3), "Off");
    params::Int i (juce::ParameterID ("oct", 1), "Octave", -2, 2, 0);
    EXPECT_EQ (i.getName (4), "Oct");
}

TEST (ParameterNames, FirstShortNameOfAnIdWins)
{
    params::setShortNames ({ { "a", "One" }, { "a", "Two" }, { "b", "Bee" } });
    EXPECT_EQ (params::shortNameFor ("a"), "One");
    EXPECT_EQ (params::shortNameFor ("b"), "Bee");
    EXPECT_EQ (params::shortNameFor ("c"), "");
    params::setShortNames ({ { "c", "Sea" } }); // a refill replaces the whole table
    EXPECT_EQ (params::shortNameFor ("a"), "");
}

// Hosts read names from their own threads while another instance of the plug-in is being
// constructed and refills the table with the same pairs: a reader must never see it half-filled.
TEST (ParameterNames, ReadersNeverSeeAHalfFilledTable)
{
    std::vector<std::pair<juce::String, juce::String>> pairs;
    for (int i = 0; i < 64; ++i)
        pairs.emplace_back ("id" + juce::String (i), "S" + juce::String (i));
    params::setShortNames (pairs);

    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        while (! stop.load())
            params::setShortNames (pairs);
    });

    int wrong = 0;
    for (int round = 0; round < 20000; ++round)
        if (params::fitName ("id37", "A Long Parameter Name", 6) != "S37")
            ++wrong;

    stop = true;
    writer.join();
    EXPECT_EQ (wrong, 0);
}

TEST (ParameterDefaults, StableDefaultIsKept)
{
    juce::NormalisableRange<float> linear (0.0f, 1.0f);
    EXPECT_EQ (params::stableDefault (linear, 0.25f), 0.25f);
}

// A skewed range whose mapping does not return every float to itself: each adjusted default must
// survive the host's normalise/restore round trip, and no stable float may lie fewer steps away.
TEST (ParameterDefaults, UnstableDefaultMovesToTheNearestStableFloat)
{
    const auto range = juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.2f);
    const auto stable = [&] (float v) {
        const float n = range.convertTo0to1 (v);
        return n == range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (n)));
    };

    int moved = 0;
    for (float requested = 20.0f; requested < 20000.0f; requested *= 1.013f)
    {
        const float got = params::stableDefault (range, requested);
        ASSERT_TRUE (stable (got)) << requested;
        if (got == requested)
            continue;
        ++moved;
        ASSERT_FALSE (stable (requested));

        // Count the steps to the result and make sure no nearer candidate on either side is stable.
        int steps = 0;
        for (float f = requested; f != got; f = std::nextafter (f, got))
            ++steps;
        float up = requested, down = requested;
        for (int s = 1; s < steps; ++s)
        {
            up = std::nextafter (up, range.end);
            down = std::nextafter (down, range.start);
            ASSERT_FALSE (stable (up)) << requested;
            ASSERT_FALSE (stable (down)) << requested;
        }
        // At equal distance the upper side wins.
        if (got < requested)
        {
            ASSERT_FALSE (stable (std::nextafter (up, range.end)) && steps > 0) << requested;
        }
    }
    EXPECT_GT (moved, 0) << "the range should hold unstable defaults, or this test shows nothing";
}

TEST (ParameterDefaults, AddFloatStoresTheAdjustedDefaultAndItsText)
{
    params::Layout layout;
    const auto range = juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, 0.2f);
    auto& p = params::addFloat (layout, "cutoff", "Cutoff", range, 1234.5f, [] (float v) { return juce::String (v, 1) + " Hz"; });
    EXPECT_EQ (p.getParameterID(), "cutoff");
    juce::AudioProcessorParameter& base = p;
    EXPECT_FLOAT_EQ (p.convertFrom0to1 (base.getDefaultValue()), params::stableDefault (range, 1234.5f));
    EXPECT_EQ (base.getText (p.convertTo0to1 (500.0f), 3), "500.0 Hz"); // the length JUCE passes is ignored
    ASSERT_EQ (layout.size(), 1u);
}

juce::StringArray idsInProcessorOrder (juce::AudioProcessor& p)
{
    juce::StringArray ids;
    for (auto* param : p.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID());
    return ids;
}

TEST (ParameterGroups, ProcessorOrderFollowsTheGroupsThenMore)
{
    params::Layout layout;
    for (auto id : { "a", "b", "c", "d", "e" })
        params::addBool (layout, id, juce::String (id).toUpperCase(), false);

    TestProcessor p (params::groupParameters (std::move (layout), {
                                                                   { "g1", "One", { "c", "a", "nope" } },
                                                                   { "g2", "Two", { "a", "e" } }, // "a" already taken
                                                                   { "g3", "Empty", {} },
                                                               }));

    EXPECT_EQ (idsInProcessorOrder (p), juce::StringArray ({ "c", "a", "e", "b", "d" }));

    const auto& groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);
    EXPECT_EQ (groups[0]->getName(), "One");
    EXPECT_EQ (groups[2]->getName(), "Empty"); // kept even without members
    EXPECT_EQ (groups[3]->getID(), "more");
    EXPECT_EQ (groups[3]->getName(), "More");
    EXPECT_EQ (groups[3]->getSeparator(), " | ");
}

TEST (ParameterGroups, NoMoreGroupWhenEveryParameterIsPlaced)
{
    params::Layout layout;
    params::addBool (layout, "a", "A", false);
    params::addChoice (layout, "b", "B", { "x", "y" }, 1);
    TestProcessor p (params::groupParameters (std::move (layout), { { "g", "G", { "b", "a" } } }));
    EXPECT_EQ (p.getParameterTree().getSubgroups (false).size(), 1);
    EXPECT_EQ (idsInProcessorOrder (p), juce::StringArray ({ "b", "a" }));
}

TEST (ParameterIds, MacroIds)
{
    EXPECT_EQ (params::macroId (0), "macro1");
    EXPECT_EQ (params::macroId (2), "macro3");
}
} // namespace
} // namespace qv

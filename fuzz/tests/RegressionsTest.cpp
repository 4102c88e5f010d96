// Every fuzz target's property over the inputs kept in fuzz/regressions/<target>/ (faults fuzzing
// found, and the damaged shapes we know of) and over its seeds (our own saves), with any compiler:
// the libFuzzer builds run the same entries.

#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"

#include <gtest/gtest.h>

namespace
{
juce::File regressionsFolder() { return juce::File (QUORVEL_SOURCE_DIR).getChildFile ("fuzz/regressions"); }

class FuzzTargets : public ::testing::TestWithParam<qv::fuzz::Target>
{
};

std::string nameOf (const ::testing::TestParamInfo<qv::fuzz::Target>& info) { return info.param.name; }
} // namespace

TEST_P (FuzzTargets, RegressionInputsKeepTheProperty)
{
    const auto dir = regressionsFolder().getChildFile (GetParam().name);
    const auto files = dir.findChildFiles (juce::File::findFiles, false, "*");
    ASSERT_FALSE (files.isEmpty()) << "no regression inputs in " << dir.getFullPathName();

    for (const auto& f : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (f.loadFileAsData (bytes));
        EXPECT_EQ (GetParam().run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
            << f.getFileName();
    }
}

TEST_P (FuzzTargets, OurOwnSavesKeepTheProperty)
{
    const auto seeds = qv::fuzz::seedsFor (GetParam().name);
    ASSERT_FALSE (seeds.empty());
    for (const auto& [name, bytes] : seeds)
    {
        ASSERT_FALSE (bytes.isEmpty()) << name;
        EXPECT_EQ (GetParam().run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "") << name;
    }
}

INSTANTIATE_TEST_SUITE_P (Fuzz, FuzzTargets, ::testing::ValuesIn (qv::fuzz::targets()), nameOf);

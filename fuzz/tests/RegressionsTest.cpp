// Every fuzz target's property over the inputs kept in fuzz/regressions/<target>/ (faults fuzzing
// found, and the damaged shapes we know of), over its seeds (our own saves), and over a bounded
// run of seeded mutations of both, with any compiler: the libFuzzer builds run the same entries
// with coverage guidance, and this keeps every reader fuzzed where no clang is at hand.

#include "fuzz/entries/RoundTrip.h"
#include "fuzz/entries/Seeds.h"
#include "fuzz/entries/Targets.h"
#include "fuzz/tests/MemoryCap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace
{
juce::File regressionsFolder() { return juce::File (QUORVEL_SOURCE_DIR).getChildFile ("fuzz/regressions"); }

class FuzzTargets : public ::testing::TestWithParam<qv::fuzz::Target>
{
protected:
    // The entries keep their processors from input to input; a test starts on new ones and lets
    // them go while JUCE is still there.
    void SetUp() override
    {
        qv::fuzz::fuzzRunCap();
        qv::fuzz::releaseKept();
    }
    void TearDown() override { qv::fuzz::releaseKept(); }
};

std::string nameOf (const ::testing::TestParamInfo<qv::fuzz::Target>& info) { return info.param.name; }

using Bytes = std::vector<std::uint8_t>;

// Every input runs under the fuzz runs' memory cap, which names it when it takes too much.
std::string runCapped (const qv::fuzz::Target& target, const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const qv::fuzz::MemoryCap::Running running (qv::fuzz::fuzzRunCap(), std::string (target.name) + "-" + name, data, size);
    return target.run (data, size);
}

Bytes bytesOf (const juce::MemoryBlock& m)
{
    const auto* p = static_cast<const std::uint8_t*> (m.getData());
    return { p, p + m.getSize() };
}

// One to four of the edits a fuzzer makes most: a flipped bit, a byte set to a value readers treat
// specially (quotes, angle brackets, a lone UTF-8 lead or continuation byte, zero, 0xFF), bytes
// inserted, a span deleted or repeated, the tail cut, or a splice with another input.
Bytes mutate (Bytes b, const std::vector<Bytes>& pool, std::mt19937& rng)
{
    static constexpr std::uint8_t special[] = { 0, 0xff, '<', '>', '"', '=', '/', '&', ';', ':', ',', '\t', '\r', '\n',
                                                0xc3, 0x80, 0xe2, 0xf0, 0xbf, '9', '-', '.' };
    const auto below = [&rng] (std::size_t n) { return n == 0 ? std::size_t (0) : std::size_t (rng() % n); };
    const int edits = 1 + (int) below (4);
    for (int e = 0; e < edits; ++e)
    {
        switch (below (7))
        {
            case 0:
                if (! b.empty())
                    b[below (b.size())] ^= (std::uint8_t) (1u << below (8));
                break;
            case 1:
                if (! b.empty())
                    b[below (b.size())] = special[below (std::size(special))];
                break;
            case 2:
            {
                const auto at = below (b.size() + 1);
                const auto n = 1 + below (8);
                for (std::size_t i = 0; i < n; ++i)
                    b.insert (b.begin() + (std::ptrdiff_t) at, (std::uint8_t) rng());
                break;
            }
            case 3:
                if (! b.empty())
                {
                    const auto at = below (b.size());
                    const auto n = 1 + below (std::min<std::size_t> (b.size() - at, 64));
                    b.erase (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) (at + n));
                }
                break;
            case 4:
                if (! b.empty() && b.size() < (1u << 20))
                {
                    const auto at = below (b.size());
                    const auto n = 1 + below (std::min<std::size_t> (b.size() - at, 256));
                    const Bytes span (b.begin() + (std::ptrdiff_t) at, b.begin() + (std::ptrdiff_t) (at + n));
                    b.insert (b.begin() + (std::ptrdiff_t) below (b.size() + 1), span.begin(), span.end());
                }
                break;
            case 5:
                b.resize (below (b.size() + 1));
                break;
            default:
            {
                const auto& other = pool[below (pool.size())];
                const auto cut = below (b.size() + 1), from = below (other.size() + 1);
                b.resize (cut);
                b.insert (b.end(), other.begin() + (std::ptrdiff_t) from, other.end());
                break;
            }
        }
    }
    return b;
}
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
        EXPECT_EQ (runCapped (GetParam(), f.getFileName().toStdString(), static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "")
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
        EXPECT_EQ (runCapped (GetParam(), name, static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize()), "") << name;
    }
}

TEST_P (FuzzTargets, SeededMutationsKeepTheProperty)
{
    // A bounded run: the same inputs on every machine (a fixed seed per target), stopped after a
    // number of inputs or a time, whichever comes first, so a loaded machine stays within budget.
    std::vector<Bytes> pool;
    for (const auto& seed : qv::fuzz::seedsFor (GetParam().name))
        pool.push_back (bytesOf (seed.second));
    for (const auto& f : regressionsFolder().getChildFile (GetParam().name).findChildFiles (juce::File::findFiles, false, "*"))
    {
        juce::MemoryBlock m;
        if (f.loadFileAsData (m))
            pool.push_back (bytesOf (m));
    }
    ASSERT_FALSE (pool.empty());

    std::mt19937 rng ((std::uint32_t) std::hash<std::string> {}(GetParam().name) ^ 0x5eed1234u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (8);
    int ran = 0;
    for (; ran < 600 && std::chrono::steady_clock::now() < deadline; ++ran)
    {
        const auto input = mutate (pool[(std::size_t) ran % pool.size()], pool, rng);
        const auto fault = runCapped (GetParam(), std::to_string (ran), input.data(), input.size());
        if (! fault.empty())
        {
            // Kept in the build folder, ready to be copied into fuzz/regressions/.
            const auto kept = juce::File::getCurrentWorkingDirectory().getChildFile ("fuzz-" + juce::String (GetParam().name) + "-" + juce::String (ran));
            kept.replaceWithData (input.data(), input.size());
            FAIL() << fault << " (input " << ran << ", kept in " << kept.getFullPathName() << ")";
        }
    }
    EXPECT_GT (ran, 0);
}

INSTANTIATE_TEST_SUITE_P (Fuzz, FuzzTargets, ::testing::ValuesIn (qv::fuzz::targets()), nameOf);

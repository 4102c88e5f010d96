// The shell's programs under a busy host, held by the products that stand on it: a bypass the
// host turns on after a program stays on, and a save after a program chosen between two blocks
// holds what the same program gives on the message thread. A product on the shell is one row.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "framework/shell/tests/BusyHost.h"
#include "kick/processor/ThumporaProcessor.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace
{
using qv::shelltest::BusyHost;

struct Product
{
    const char* name;
    std::function<std::unique_ptr<qv::shell::Processor>()> make;
};

void PrintTo (const Product& p, std::ostream* os) { *os << p.name; }

const Product products[] = {
    { "Razzek", [] { return std::make_unique<qv::clipper::RazzekProcessor>(); } },
    { "Thumpora", [] { return std::make_unique<qv::kick::ThumporaProcessor>(); } },
    { "Nebbit", [] { return std::make_unique<qv::ducker::NebbitProcessor>(); } },
    { "Ovlander", [] { return std::make_unique<qv::styleplayer::OvlanderProcessor>(); } },
    { "Tembrix", [] { return std::make_unique<qv::sampler::TembrixProcessor>(); } },
    { "Gruntel", [] { return std::make_unique<qv::bass::GruntelProcessor>(); } },
    { "Squoval", [] { return std::make_unique<qv::compressor::SquovalProcessor>(); } },
};

constexpr int busyThreads = 4;
constexpr int program = 3;

std::map<juce::String, double> parameterValues (const juce::MemoryBlock& state)
{
    std::map<juce::String, double> values;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");
    return values;
}

class BusyHostProduct : public ::testing::TestWithParam<Product>
{
};
} // namespace

// The host selects a program on a thread of its own and turns its bypass on, while its audio
// callback is late past both moments the shell tells the program's values again.
TEST_P (BusyHostProduct, ABypassTheHostTurnsOnAfterAProgramStaysOn)
{
    auto p = GetParam().make();
    auto* bypass = p->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    const int index = bypass->getParameterIndex();
    BusyHost host (*p, busyThreads);
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.blocks() > 8; }, 10000));

    host.hold (true);
    std::thread hostThread ([&]
    {
        p->setCurrentProgram (program);
        host.set (index, 1.0f);
    });
    hostThread.join();
    // Time itself passing: the callback is late by more than 400 ms.
    qv::qtest::pumpMessages (700);
    host.hold (false);

    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.mostToldOnMessageThread() >= 2; }, 10000))
        << "the program's values are told again from the message thread, twice";
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return ! host.pending(); }, 10000));
    EXPECT_EQ (host.value (index), 1.0f) << "the host's own bypass";
    EXPECT_EQ (bypass->getValue(), 1.0f) << "the plug-in's";
}

// The host selects the program between two blocks and saves on a thread of its own while its
// message thread waits for that save.
TEST_P (BusyHostProduct, ASaveAfterAProgramChosenBetweenBlocksHoldsTheProgramsValues)
{
    auto reference = GetParam().make();
    reference->setCurrentProgram (program);
    juce::MemoryBlock expected;
    reference->getStateInformation (expected);
    const auto wanted = parameterValues (expected);
    ASSERT_FALSE (wanted.empty());

    auto p = GetParam().make();
    juce::MemoryBlock saved;
    {
        BusyHost host (*p, busyThreads);
        ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.blocks() > 8; }, 10000));
        host.betweenBlocks ([&] { p->setCurrentProgram (program); });
        std::thread saver ([&] { p->getStateInformation (saved); });
        saver.join();
    }
    const auto got = parameterValues (saved);
    int differing = 0;
    for (const auto& [id, value] : wanted)
    {
        const auto found = got.find (id);
        ASSERT_NE (found, got.end()) << id;
        if (std::abs (found->second - value) > 1.0e-5 * juce::jmax (1.0, std::abs (value)))
        {
            if (++differing <= 5)
                ADD_FAILURE() << id << " saved as " << found->second << ", the program gives " << value;
        }
    }
    EXPECT_EQ (differing, 0);
    EXPECT_TRUE (qv::qtest::settle (10000));
}

INSTANTIATE_TEST_SUITE_P (Products, BusyHostProduct, ::testing::ValuesIn (products),
                          [] (const ::testing::TestParamInfo<Product>& row) { return std::string (row.param.name); });

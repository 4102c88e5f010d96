// Programs under a busy host: busy threads beside it, an audio thread that comes late and a
// message thread taken up by other work. A value the host sets after a program stays, and a save
// after a program holds the program's values.

#include "framework/shell/tests/BusyHost.h"
#include "framework/shell/tests/ShellTestProcessor.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qv::shelltest::BusyHost;
using qv::shelltest::Processor;

constexpr int busyThreads = 4;

int indexOf (Processor& p, const char* id) { return p.parameters().getParameter (id)->getParameterIndex(); }

float normalised (Processor& p, const char* id, float plain) { return p.parameters().getParameter (id)->convertTo0to1 (plain); }

std::unique_ptr<juce::XmlElement> parameterEntry (const juce::MemoryBlock& state, const char* id)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
        return nullptr;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return std::make_unique<juce::XmlElement> (*child);
    return nullptr;
}
} // namespace

// The host selects a program on a thread of its own, then sets a kept switch, a value the program
// set and one it put back to its default, while its audio callback is late past both moments the
// shell tells the program's values again. What the host set is what it and the plug-in hold
// once it all has arrived; the program's other values are told again as before.
TEST (ShellBusyHost, AValueTheHostSetsAfterAProgramStays)
{
    Processor p;
    BusyHost host (p, busyThreads);
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.blocks() > 8; }, 10000));

    const int keep = indexOf (p, "keep"), tone = indexOf (p, "tone"), mode = indexOf (p, "mode"), gain = indexOf (p, "gain");
    const float toneByHost = normalised (p, "tone", -4.0f), modeByHost = normalised (p, "mode", 2.0f);
    host.hold (true);
    std::thread hostThread ([&]
    {
        p.setCurrentProgram (1);
        host.set (keep, 1.0f);
        host.set (tone, toneByHost);
        host.set (mode, modeByHost);
    });
    hostThread.join();
    // Time itself passing: the callback is late by more than 400 ms.
    qv::qtest::pumpMessages (700);
    host.hold (false);

    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.toldOnMessageThread (gain) >= 2; }, 10000))
        << "the program's gain is told again from the message thread, twice";
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return ! host.pending(); }, 10000));
    EXPECT_FLOAT_EQ (host.value (keep), 1.0f) << "the kept switch the host turned on";
    EXPECT_FLOAT_EQ (host.value (tone), toneByHost) << "a value the program set, set again by the host";
    EXPECT_FLOAT_EQ (host.value (mode), modeByHost) << "a value the program put back to its default";
    EXPECT_FLOAT_EQ (p.plain ("keep"), 1.0f);
    EXPECT_NEAR (p.plain ("tone"), -4.0f, 1e-4f);
    EXPECT_EQ (p.plain ("mode"), 2.0f);
    EXPECT_NEAR (p.plain ("gain"), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ (host.value (gain), p.parameters().getParameter ("gain")->getValue());
}

// The host selects a program between two blocks, on its audio thread, and saves on a thread of
// its own while its message thread is busy elsewhere (here: waiting for that save). The save
// holds the program, and the host hears the program's values.
TEST (ShellBusyHost, ASaveAfterAProgramChosenBetweenBlocksHoldsTheProgram)
{
    Processor p;
    BusyHost host (p, busyThreads);
    ASSERT_TRUE (qv::qtest::pumpUntil ([&] { return host.blocks() > 8; }, 10000));

    host.betweenBlocks ([&] { p.setCurrentProgram (1); });
    juce::MemoryBlock saved;
    std::thread saver ([&] { p.getStateInformation (saved); });
    saver.join();

    const auto gainEntry = parameterEntry (saved, "gain"), toneEntry = parameterEntry (saved, "tone");
    ASSERT_NE (gainEntry, nullptr);
    ASSERT_NE (toneEntry, nullptr);
    EXPECT_NEAR (gainEntry->getDoubleAttribute ("value"), 6.0, 1e-4) << "the program's gain";
    EXPECT_NEAR (toneEntry->getDoubleAttribute ("value"), 3.0, 1e-4) << "the program's tone";
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("program", -1), 1);

    const int gain = indexOf (p, "gain");
    EXPECT_TRUE (qv::qtest::pumpUntil ([&] { return std::abs (host.value (gain) - normalised (p, "gain", 6.0f)) < 1e-6f; }, 10000))
        << "the host holds " << host.value (gain);
    EXPECT_TRUE (qv::qtest::settle (10000));
    EXPECT_NEAR (p.plain ("gain"), 6.0f, 1e-4f) << "applied once: the message thread finds nothing left to do";
}

// Programs a host chooses on a thread of its own while the window reads the kit on the message
// thread, painting included, without the kit's lock: the program's values apply at once, its kit
// waits for the message thread, and a save made meanwhile holds the program's kit. Under
// ThreadSanitizer any touch of the kit from the host's thread is reported.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/keys/KitList.h"
#include "sampler/editor/keys/WaveView.h"

#include <atomic>
#include <thread>

namespace qv::sampler
{
namespace
{
using edtest::Rig;

juce::MemoryBlock saved (TembrixProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::String kitOf (const juce::XmlElement& state)
{
    const auto* kit = state.getChildByName ("KIT");
    return kit != nullptr ? kit->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

/** The components that paint the kit, painted whole as the window paints them. */
void paintTheKit (Rig& rig)
{
    auto& panel = rig.panel();
    for (auto* c : { panel.room ("browse").findChildWithID ("kit"), panel.room ("wave view").findChildWithID ("wave") })
    {
        ASSERT_NE (c, nullptr);
        if (c->getWidth() == 0 || c->getHeight() == 0)
            c->setSize (640, 240);
        juce::Image image (juce::Image::ARGB, c->getWidth(), c->getHeight(), true);
        juce::Graphics g (image);
        c->paintEntireComponent (g, true);
    }
}
} // namespace

TEST (TembrixHostPrograms, AProgramsKitChosenOnAHostThreadWaitsForTheMessageThread)
{
    Rig rig; // the starter kit
    auto& p = *rig.processor;
    const auto before = p.kitState().kitAsText();
    ASSERT_EQ (p.editing().list().size(), 5);

    // The message thread is held in join meanwhile: nothing of the program's owned step runs.
    juce::MemoryBlock meanwhile;
    std::thread host ([&]
    {
        p.setCurrentProgram (7); // the starter drums, in mode Beats
        meanwhile = saved (p);
    });
    host.join();
    EXPECT_EQ (p.kitState().kitAsText(), before) << "the kit changed off the message thread";
    EXPECT_EQ ((int) p.parameters().getRawParameterValue ("mode")->load(), 0) << "the program's values apply at once";

    const auto held = xmlOf (meanwhile);
    ASSERT_NE (held, nullptr);
    ASSERT_NE (held->getChildByName ("KIT"), nullptr);
    EXPECT_EQ (held->getChildByName ("KIT")->getNumChildElements(), 4) << "a save after the program holds its kit";
    EXPECT_EQ (held->getStringAttribute ("kitName"), "starter drums");
    EXPECT_EQ (held->getIntAttribute ("selected", -1), 0);
    EXPECT_EQ (held->getIntAttribute ("program", -1), 7);
    EXPECT_EQ (held->getChildByName ("KITBASE"), nullptr) << "the program's kit is its own baseline";

    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.editing().list().size() == 4; }, 10000));
    EXPECT_EQ (p.kit().name(), "starter drums");
    EXPECT_EQ (p.editing().picked(), 0);
    EXPECT_FALSE (p.kitState().isKitEdited());
    const auto after = xmlOf (saved (p));
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (kitOf (*after), kitOf (*held)) << "the kit installed is the kit the save held";

    // A restore made on the host's thread after such a program wins over the kit that waits,
    // and a program after a waiting restore wins over the restored kit: the newest waits.
    const auto drums = saved (p);
    TembrixProcessor keys;
    keys.setCurrentProgram (3);
    const auto keysState = saved (keys);
    std::thread again ([&]
    {
        p.setCurrentProgram (1);
        p.setStateInformation (drums.getData(), (int) drums.getSize());
        p.setCurrentProgram (0);
        p.setStateInformation (keysState.getData(), (int) keysState.getSize());
    });
    again.join();
    EXPECT_EQ (p.editing().list().size(), 4) << "still the drums installed before";
    juce::ignoreUnused (saved (p)); // a save on the message thread runs the waiting steps first
    EXPECT_EQ (p.kit().name(), "starter keys");
    EXPECT_EQ (kitOf (*xmlOf (saved (p))), kitOf (*xmlOf (keysState)));
}

// The window's ticks and paints read the kit on the message thread while a host's thread goes
// through programs and saves; every program's kit reaches the window by the message thread.
TEST (TembrixHostPrograms, TheWindowPaintsTheKitWhileAHostThreadChangesPrograms)
{
    Rig rig;
    auto& p = *rig.processor;
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        const int programs[] = { 7, 3, 0, 1, 9, 7 };
        for (int round = 0; round < 6; ++round)
            for (const int program : programs)
            {
                p.setCurrentProgram (program);
                juce::ignoreUnused (saved (p));
            }
        done = true;
    });
    int paints = 0;
    while (! done.load() || paints == 0)
    {
        qtest::pumpMessages (1);
        paintTheKit (rig);
        ++paints;
    }
    host.join();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.editing().list().size() == 4 && p.kit().name() == "starter drums"; }, 10000))
        << "the last program's kit";
    paintTheKit (rig);
    EXPECT_EQ (p.getCurrentProgram(), 7);
}
} // namespace qv::sampler

// Every product's window on a real display with the pointer resting on a knob, one row per
// product: once settled, the panel's tick allocates nothing. The tick reads the hint under the
// pointer and the product's own hover rules every 33 ms, so a tick that asks the window system
// where the pointer is (a round trip whose reply the X library allocates) or builds a value text
// that did not change would allocate for as long as the pointer rests there. A new product with a
// window is one row.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"
#include "uikit/Knob.h"
#include "uikit/window/Shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace qv::qtest::products
{
namespace
{
struct TickRow
{
    const char* product;
    std::function<std::unique_ptr<juce::AudioProcessor>()> make;
};

void PrintTo (const TickRow& row, std::ostream* os) { *os << row.product; }

template <typename Processor>
std::unique_ptr<juce::AudioProcessor> make()
{
    return std::make_unique<Processor>();
}

// Nebbit's readouts and Lumetra's advice and strips still make their texts on every tick, with or
// without a pointer (about 45 and 12 allocations a tick in silence); they join the table once
// those are made only on a change.
const TickRow rows[] = {
    { "Razzek", make<clipper::RazzekProcessor> },     { "Thumpora", make<kick::ThumporaProcessor> },
    { "Squoval", make<compressor::SquovalProcessor> }, { "Gruntel", make<bass::GruntelProcessor> },
    { "Ovlander", make<styleplayer::OvlanderProcessor> },
};

constexpr int tickSamples = 1600; // one 33 ms tick at 48 kHz

// The shell the window's face is built on: its tick is the panel's.
sui::Shell* shellIn (juce::Component& c)
{
    if (auto* shell = dynamic_cast<sui::Shell*> (&c))
        return shell;
    for (auto* child : c.getChildren())
        if (auto* shell = shellIn (*child))
            return shell;
    return nullptr;
}

/** The processor fed as a host plays it, one tick's worth of samples at a time: silence, so that
    every readout settles and what is left for a tick is the work of the pointer resting there. */
struct Player
{
    explicit Player (juce::AudioProcessor& p)
        : processor (p), io (juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels(), 2), tickSamples)
    {
    }

    void block()
    {
        io.clear();
        midi.clear();
        processor.processBlock (io, midi);
    }

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> io;
    juce::MidiBuffer midi;
};

class ProductTicks : public ::testing::TestWithParam<TickRow>
{
};
} // namespace

TEST_P (ProductTicks, ASettledTickWithThePointerOnAKnobAllocatesNothing)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    FakeInput input;
    if (! input.ok())
        GTEST_SKIP() << "no test extension on the display";
    ASSERT_TRUE (host::rt::available());

    auto processor = GetParam().make();
    processor->prepareToPlay (48000.0, tickSamples);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    auto* shell = shellIn (*editor);
    ASSERT_NE (shell, nullptr) << "the window has no shell";
    ASSERT_TRUE (showOnScreen (*editor));

    Player player (*processor);
    for (int t = 0; t < 20; ++t)
    {
        player.block();
        shell->timerCallback();
        paintNow (*editor);
    }

    auto* knob = firstReachable<sui::Knob> (*shell);
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (restOn (input, *knob));
    for (int t = 0; t < 5; ++t) // what the pointer's arrival changes, drawn once
    {
        player.block();
        shell->timerCallback();
        paintNow (*editor);
    }
    EXPECT_EQ (shell->hint.name, knob->label);
    EXPECT_EQ (shell->hint.value, knob->valueText());

    host::rt::Counts total;
    for (int t = 0; t < 40; ++t)
    {
        player.block();
        paintNow (*editor);
        total += host::rt::watch (nullptr, false, [&] { shell->timerCallback(); }).counts;
    }
    EXPECT_EQ (total.allocations, 0u) << "over " << knob->label << ", last size " << total.lastAllocationSize;

    editor->removeFromDesktop();
    editor.reset();
    processor->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, ProductTicks, ::testing::ValuesIn (rows),
                          [] (const auto& info) { return std::string (info.param.product); });
} // namespace qv::qtest::products

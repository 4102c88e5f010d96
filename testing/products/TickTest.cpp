// Every product's window on a real display with the pointer resting on a knob, one row per
// product: once settled, the panel's tick allocates nothing. The tick reads the hint under the
// pointer and the product's own hover rules every 33 ms, so a tick that asks the window system
// where the pointer is (a round trip whose reply the X library allocates) or builds a value text
// that did not change would allocate for as long as the pointer rests there. A window without a
// knob has the pointer on the control it has instead (a button, the meters' trim). A new product
// with a window is one row.

#include "bass/processor/GruntelProcessor.h"
#include "clipper/processor/RazzekProcessor.h"
#include "compressor/processor/SquovalProcessor.h"
#include "ducker/processor/NebbitProcessor.h"
#include "kick/processor/ThumporaProcessor.h"
#include "meters/editor/LumetraEditor.h"
#include "meters/processor/LumetraProcessor.h"
#include "sampler/processor/TembrixProcessor.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"
#include "uikit/Button.h"
#include "uikit/Hint.h"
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
/** What the test needs of a window: its tick, the control the pointer rests on, and the check
    that the tick saw it there (nothing for a window without a hint line). */
struct Window
{
    std::function<void()> tick;
    juce::Component* restOn = nullptr;
    std::function<void()> expectSeen;
};

struct TickRow
{
    const char* product;
    std::function<std::unique_ptr<juce::AudioProcessor>()> make;
    std::function<Window (juce::AudioProcessorEditor&)> window;
};

void PrintTo (const TickRow& row, std::ostream* os) { *os << row.product; }

template <typename Processor>
std::unique_ptr<juce::AudioProcessor> make()
{
    return std::make_unique<Processor>();
}

// The shell the window's face is built on: its tick is the panel's.
uikit::Shell* shellIn (juce::Component& c)
{
    if (auto* shell = dynamic_cast<uikit::Shell*> (&c))
        return shell;
    for (auto* child : c.getChildren())
        if (auto* shell = shellIn (*child))
            return shell;
    return nullptr;
}

/** A window on the family's shell: the pointer on its first reachable knob (a button with a hint
    when it has no knob), seen once the hint line shows that control's hint. */
Window shellWindow (juce::AudioProcessorEditor& editor)
{
    auto* shell = shellIn (editor);
    if (shell == nullptr)
        return {};
    juce::Component* control = firstReachable<uikit::Knob> (*shell);
    if (control == nullptr)
        control = firstReachable<uikit::Button> (*shell);
    return { [shell] { shell->timerCallback(); }, control, [shell, control] {
                const auto expected = uikit::hintOf (*control);
                EXPECT_FALSE (expected.name.isEmpty()) << "the control rested on gives no hint";
                EXPECT_EQ (shell->hint.name, expected.name);
                EXPECT_EQ (shell->hint.value, expected.value);
            } };
}

/** The meters' own resizable window: no shell and no hint line; the pointer on the trim. */
Window metersWindow (juce::AudioProcessorEditor& editor)
{
    auto* meters = dynamic_cast<meters::LumetraEditor*> (&editor);
    if (meters == nullptr)
        return {};
    auto& panel = meters->panel;
    return { [&panel] { panel.timerCallback(); }, &panel.trims(), {} };
}

const TickRow rows[] = {
    { "Razzek", make<clipper::RazzekProcessor>, shellWindow },        { "Thumpora", make<kick::ThumporaProcessor>, shellWindow },
    { "Squoval", make<compressor::SquovalProcessor>, shellWindow },   { "Nebbit", make<ducker::NebbitProcessor>, shellWindow },
    { "Gruntel", make<bass::GruntelProcessor>, shellWindow },         { "Ovlander", make<styleplayer::OvlanderProcessor>, shellWindow },
    { "Tembrix", make<sampler::TembrixProcessor>, shellWindow },      { "Lumetra", make<meters::LumetraProcessor>, metersWindow },
};

constexpr int tickSamples = 1600; // one 33 ms tick at 48 kHz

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
    ASSERT_TRUE (showOnScreen (*editor));
    const auto window = GetParam().window (*editor);
    ASSERT_TRUE (window.tick) << "the window is not the kind its row says";

    Player player (*processor);
    for (int t = 0; t < 20; ++t)
    {
        player.block();
        window.tick();
        paintNow (*editor);
    }

    ASSERT_NE (window.restOn, nullptr) << "nothing to rest the pointer on";
    ASSERT_TRUE (restOn (input, *window.restOn));
    for (int t = 0; t < 5; ++t) // what the pointer's arrival changes, drawn once
    {
        player.block();
        window.tick();
        paintNow (*editor);
    }
    if (window.expectSeen)
        window.expectSeen();

    host::rt::Counts total;
    for (int t = 0; t < 40; ++t)
    {
        player.block();
        paintNow (*editor);
        total += host::rt::watch (nullptr, false, [&] { window.tick(); }).counts;
    }
    EXPECT_EQ (total.allocations, 0u) << "over " << window.restOn->getName() << ", last size " << total.lastAllocationSize;

    editor->removeFromDesktop();
    editor.reset();
    processor->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, ProductTicks, ::testing::ValuesIn (rows),
                          [] (const auto& info) { return std::string (info.param.product); });
} // namespace qv::qtest::products

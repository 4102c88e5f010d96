// Once settled, the meters window's tick allocates nothing: in silence, and with readings held
// steady off the target and off a marker (the pup's card says how far, and why, on every tick),
// headless and in a window on the private display with the pointer resting on the trim. The card
// is filled on every tick, so a text made there from readings that did not move allocates each
// time.

#include "meters/editor/LumetraEditor.h"
#include "meters/processor/LumetraProcessor.h"

#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qv::meters
{
namespace
{
constexpr int tickSamples = 1600; // 33 ms at 48 kHz

struct Rig
{
    Rig()
    {
        processor.prepareToPlay (48000.0, tickSamples);
        editor = std::make_unique<LumetraEditor> (processor);
        editor->setVisible (true);
    }
    ~Rig() { editor.reset(); }

    LumetraPanel& panel() { return editor->panel; }

    /** One tick's worth of silence through the processor. */
    void silence()
    {
        io.clear();
        processor.processBlock (io, midi);
    }

    LumetraProcessor processor;
    std::unique_ptr<LumetraEditor> editor;
    juce::AudioBuffer<float> io { 2, tickSamples };
    juce::MidiBuffer midi;
};

/** Readings held steady in an analyser, as a steady signal gives them. */
void hold (MeterAnalyser& a, float shortTerm, float rms)
{
    a.shortTerm.store (shortTerm);
    a.momentary.store (shortTerm);
    a.rmsLeft.store (rms);
    a.rmsRight.store (rms);
    a.peakLeft.store (rms + 3.0f);
    a.peakRight.store (rms + 3.0f);
}

struct TickCase
{
    const char* name;
    int focus;        // -1 the overview
    float marker;     // on the focus meter; 0 none
    bool held;        // readings held at -20 LUFS instead of silence played
    const char* headline; // what the card says once settled
};

const TickCase tickCases[] = {
    { "overview in silence", -1, 0.0f, false, "WAITING FOR SOUND" },
    { "off the target", shortTermMeter, 0.0f, true, "6 LU UNDER SPOTIFY" },
    { "off a peak marker", peakMeter, -12.0f, true, "5 DB UNDER THE MARK" },
};

// For each case: 150 settling ticks (past the advice's three seconds before it explains), rest()
// (the on-screen run puts the pointer on the trim), then forty watched ticks.
void expectSettledTicksAllocateNothing (Rig& rig, const std::function<void()>& rest)
{
    ASSERT_TRUE (host::rt::available());
    // The watch sees what this program allocates on this thread, so a zero below means something.
    juce::String made;
    const auto control = host::rt::watch (nullptr, false, [&] { made = juce::String ("not a literal kept") + juce::String (7); });
    ASSERT_GE (control.counts.allocations, 1u);

    auto& p = rig.processor;
    auto& panel = rig.panel();
    for (const auto& c : tickCases)
    {
        SCOPED_TRACE (c.name);
        p.view().target = 1;
        p.view().markers[(size_t) peakMeter].clear();
        if (c.marker != 0.0f)
            p.view().markers[(size_t) c.focus] = { { c.marker, "", 0 } };
        p.view().focus = c.focus;
        panel.rebuild();
        const auto step = [&] {
            if (c.held)
            {
                hold (p.analyserIn(), -20.0f, -20.0f);
                hold (p.analyserOut(), -20.0f, -20.0f);
            }
            else
                rig.silence();
        };
        for (int t = 0; t < 150; ++t)
        {
            step();
            panel.tick (1.0f / 30.0f);
            qtest::paintNow (*rig.editor);
        }
        rest();
        host::rt::Counts total;
        for (int t = 0; t < 40; ++t)
        {
            step();
            qtest::paintNow (*rig.editor);
            total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
        }
        EXPECT_EQ (panel.pupPage().card.headline, c.headline);
        EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    }
}
} // namespace

TEST (LumetraPanelTimer, ASettledTickAllocatesNothing)
{
    Rig rig;
    ASSERT_TRUE (rig.panel().pupPage().isVisible());
    expectSettledTicksAllocateNothing (rig, [] {});
}

// A window left open on silence settles into rest (the pup asleep, the card waiting) and then
// repaints nothing; what it shows changing (the target the card names, sound arriving) repaints
// it again.
TEST (LumetraPanelTimer, AtRestInSilenceThePupScreenRepaintsOnlyWhatChanged)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& screen = panel.pupPage();
    ASSERT_TRUE (screen.isVisible());
    const auto ticks = [&] (int n, const std::function<void()>& step) {
        const int before = screen.repaints;
        for (int t = 0; t < n; ++t)
        {
            step();
            panel.tick (1.0f / 30.0f);
        }
        return screen.repaints - before;
    };
    const auto quiet = [&] { rig.silence(); };
    // Past the five seconds after which the panel feeds the pup only every fifth tick, and the
    // pup's falling asleep.
    EXPECT_GT (ticks (450, quiet), 0);
    EXPECT_EQ (ticks (300, quiet), 0) << "ten seconds at rest";

    rig.processor.view().target = rig.processor.view().target == 1 ? 2 : 1;
    EXPECT_GE (ticks (10, quiet), 1) << "the card names another target";
    EXPECT_EQ (ticks (300, quiet), 0);

    const auto sound = [&] {
        hold (rig.processor.analyserIn(), -20.0f, -20.0f);
        hold (rig.processor.analyserOut(), -20.0f, -20.0f);
    };
    EXPECT_GE (ticks (30, sound), 25) << "with sound the pup moves on every tick";
}

TEST (LumetraOnScreen, ASettledTickWithThePointerOnTheTrimAllocatesNothing)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    expectSettledTicksAllocateNothing (*screen.rig, [&] { ASSERT_TRUE (screen.restOn (panel.trims())); });
}
} // namespace qv::meters

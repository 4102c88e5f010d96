// The panel's 30 Hz tick once settled, with a full kit of 512 sounds: no allocation and no lock,
// headless and in a window on the private display with the pointer resting over the panel; and
// the kit's edited state asked on every tick costs no writing of the kit's text.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/kit/KitPage.h"

#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"

namespace qv::sampler
{
using edtest::Kit;
using edtest::Rig;

namespace
{
struct FullRig : Rig
{
    FullRig() : Rig (Kit::full) {}
};

/** Ticks with audio between them, as a host plays; only the ticks are watched. */
host::rt::Counts watchedTicks (Rig& rig, int ticks)
{
    host::rt::Counts total;
    for (int t = 0; t < ticks; ++t)
    {
        rig.play();
        total += host::rt::watch (nullptr, false, [&] { rig.panel().timerCallback(); }).counts;
    }
    return total;
}

/** Past the quiet time (150 ticks), after which the live view and the pup rest too. */
void settle (Rig& rig)
{
    for (int t = 0; t < 160; ++t)
    {
        rig.play();
        rig.panel().timerCallback();
    }
}
} // namespace

TEST (TembrixPanelTick, TheWatchCountsWhatThisThreadAllocatesAndLocks)
{
    ASSERT_TRUE (host::rt::available());
    juce::String made;
    juce::CriticalSection lock;
    const auto control = host::rt::watch (nullptr, false, [&] {
        made = juce::String ("not a literal kept") + juce::String (7);
        const juce::ScopedLock hold (lock);
    });
    EXPECT_GE (control.counts.allocations, 1u);
    EXPECT_GE (control.counts.locks, 1u);
}

TEST (TembrixPanelTick, ASettledTickWithAFullKitAllocatesAndLocksNothing)
{
    FullRig rig;
    ASSERT_EQ (rig.processor->editing().list().size(), maxZones);
    auto& panel = rig.panel();
    const auto& bands = dynamic_cast<KitPage&> (panel.room ("kit page")).bandView;
    for (const char* page : { "RANGE", "MAIN", "LFO1", "EQ", "BANDS", "CHORDS" })
    {
        panel.showPage (PageId (page));
        settle (rig);
        const int analysed = bands.analyses;
        const auto counts = watchedTicks (rig, 40);
        EXPECT_EQ (counts.allocations, 0u) << page << ", last size " << counts.lastAllocationSize;
        EXPECT_EQ (counts.locks, 0u) << page;
        // The spectrum of a silent mix is the one already drawn: no analysis runs.
        EXPECT_EQ (bands.analyses, analysed) << page;
    }
    // THIS SOUND on the kit's pages: the picked sound's own knobs follow it on every tick.
    rig.processor->editing().pick (3);
    auto& own = dynamic_cast<KitPage&> (panel.room ("kit page")).own;
    own.whose.setter (1);
    for (const char* page : { "MAIN", "FILTER", "PLAYING" })
    {
        panel.showPage (PageId (page));
        settle (rig);
        ASSERT_TRUE (own.on());
        const auto counts = watchedTicks (rig, 40);
        EXPECT_EQ (counts.allocations, 0u) << page << " (this sound), last size " << counts.lastAllocationSize;
        EXPECT_EQ (counts.locks, 0u) << page << " (this sound)";
    }
    own.whose.setter (0);
    // The live view and the pup, settled (quiet: no sound reaches them).
    panel.showPage (PageId ("RANGE"));
    panel.frameControls().display.setLive (true);
    settle (rig);
    EXPECT_EQ (watchedTicks (rig, 40).allocations, 0u) << "live view";
    panel.frameControls().display.setPup (true);
    settle (rig);
    EXPECT_EQ (watchedTicks (rig, 40).allocations, 0u) << "pup";
}

TEST (TembrixPanelTick, TheEditedStateIsKeptUntilTheKitOrItsBaselineMoves)
{
    FullRig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    settle (rig);
    EXPECT_FALSE (p.kitState().isKitEdited());
    EXPECT_FALSE (panel.presetPill.subtitle.endsWith ("edited")) << panel.presetPill.subtitle;
    // Asked again and again, the answer costs nothing: the kit's text is not written.
    const auto asked = host::rt::watch (nullptr, false, [&] {
        for (int i = 0; i < 100; ++i)
            (void) p.kitState().isKitEdited();
    });
    EXPECT_EQ (asked.counts.allocations, 0u);

    p.editing().editZone (3, [] (Zone& z) { z.tune = 5.0f; });
    EXPECT_TRUE (p.kitState().isKitEdited());
    panel.timerCallback();
    EXPECT_TRUE (panel.presetPill.subtitle.endsWith ("  .  edited")) << panel.presetPill.subtitle;
    p.editing().setKitName ("mine"); // a new baseline
    EXPECT_FALSE (p.kitState().isKitEdited());
    panel.timerCallback();
    EXPECT_FALSE (panel.presetPill.subtitle.endsWith ("edited")) << panel.presetPill.subtitle;
    p.editing().setBase ("something else"); // a baseline replaced behind its back still counts
    EXPECT_TRUE (p.kitState().isKitEdited());
}

/** With the pointer resting over the panel (on the chop button, then on a room), the counts of
    40 settled ticks of what watched runs. */
template <typename Watched>
void expectNothingOnScreen (qtest::RigOnScreen<FullRig>& screen, Watched&& watched)
{
    auto& rig = *screen.rig;
    auto& panel = rig.panel();
    for (auto* over : { (juce::Component*) &panel.frameControls().chopButton, (juce::Component*) &panel.room ("browse") })
    {
        ASSERT_TRUE (screen.input.moveTo (screen.centreOf (*over)));
        settle (rig);
        host::rt::Counts counts;
        for (int t = 0; t < 40; ++t)
        {
            rig.play();
            counts += host::rt::watch (nullptr, false, [&] { watched (panel); }).counts;
        }
        EXPECT_EQ (counts.allocations, 0u) << over->getName() << ", last size " << counts.lastAllocationSize;
        EXPECT_EQ (counts.locks, 0u) << over->getName();
    }
}

// The whole timer on a real display, the shell's hint line included: it asks the X server for the
// pointer and builds the hint's value text on every tick, which allocates until the hint line
// tracks the pointer from mouse events.
TEST (TembrixPanelTickOnScreen, ASettledTickInAWindowAllocatesAndLocksNothing)
{
    qtest::RigOnScreen<FullRig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    expectNothingOnScreen (screen, [] (TembrixPanel& panel) { panel.timerCallback(); });
}

// The sampler's own share of the tick (everything but the shell's header and hint line) in the
// same window.
TEST (TembrixPanelTickOnScreen, TheSamplersShareOfASettledTickInAWindowAllocatesAndLocksNothing)
{
    qtest::RigOnScreen<FullRig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    expectNothingOnScreen (screen, [] (TembrixPanel& panel) { panel.tick(); });
}
} // namespace qv::sampler

// The LFO page's pieces: a tab held under a dragged dot opens at 400 ms and only once, the dock's
// hints change only with the LFO's shape or rate, the depth knob's geometry and value guard, and
// the page columns' places in both layouts.

#include "bass/editor/LfoPage.h"

#include <gtest/gtest.h>

namespace qv::bass
{
using namespace bassui;

TEST (GruntelLfoPage, ATabUnderADragOpensAfterFourHundredMillisecondsOnce)
{
    juce::Component tabA, tabB;
    struct Step
    {
        juce::Component* hit;
        bool on;
        juce::uint32 now;
        bool clicks;
    };
    const std::vector<Step> steps {
        { &tabA, false, 1000, false }, // first seen
        { &tabA, false, 1399, false }, // 399 ms: not yet
        { &tabB, false, 1450, false }, // moved to another tab: the time starts over
        { &tabB, false, 1849, false },
        { &tabB, false, 1850, true },  // 400 ms on B: clicked
        { &tabB, true, 1900, false },  // seen again: a new wait
        { &tabB, true, 2400, false },  // already on: never clicked
        { nullptr, false, 2500, false },
        { nullptr, false, 4000, false },
    };
    SpringLoader loader;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ (loader.update (steps[i].hit, steps[i].on, steps[i].now), steps[i].clicks) << "step " << i;
}

TEST (GruntelLfoPage, DockHintsChangeOnlyWithShapeOrRate)
{
    LfoDock dock;
    dock.setSize (120, 30);
    EXPECT_EQ (dock.handles[1]->getBounds(), juce::Rectangle<int> (59, 4, 22, 22));
    EXPECT_EQ (dock.handles[2]->getProperties()["hintName"].toString(), "lfo 3");
    const auto hint = LfoDock::hintFor ("sine", "1/4");
    EXPECT_EQ (hint, "sine, 1/4. Drag onto a knob, or right-click any knob");
    EXPECT_TRUE (dock.setHint (0, hint));
    EXPECT_FALSE (dock.setHint (0, hint));
    EXPECT_TRUE (dock.setHint (0, LfoDock::hintFor ("square", "1/4")));
    EXPECT_FALSE (dock.setHint (3, hint));
}

TEST (GruntelLfoPage, DragDescriptionsCarryTheLfo)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (LfoHandle::lfoOfDrag (LfoHandle::dragDescription (i)), i);
    for (const char* bad : { "lfo:3", "lfo:", "preset:1,2", "lfo:1x", "" })
        EXPECT_EQ (LfoHandle::lfoOfDrag (juce::String (bad)), -1) << bad;
}

TEST (GruntelLfoPage, TheDepthKnobPlacesItsDialAndIgnoresEchoesWhileDragged)
{
    LfoDepthKnob knob ("depth", "how far it moves the knob in its list, up or down");
    knob.place (200, 300, 16);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (150, 262, 100, 88));
    EXPECT_EQ (knob.dial.getBounds(), juce::Rectangle<int> (50 - 16 - 22, 0, 76, 76));
    int changes = 0;
    knob.onChange = [&] (double) { ++changes; };
    knob.setValue (0.5);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (changes, 0) << "a value set from outside is no user change";
    EXPECT_EQ (knob.depthText(), "+50 %");
    EXPECT_EQ (knob.dial.getProperties()["hintValue"].toString(), "+50 %");
    knob.dial.setValue (-0.25, juce::sendNotificationSync);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (knob.depthText(), "-25 %");
}

TEST (GruntelLfoPage, ColumnsSitWhereEachLayoutPutsThem)
{
    const auto wide = lfoColumn (1, true);
    EXPECT_EQ (wide.dot, juce::Rectangle<int> (314, 246, 36, 36));
    EXPECT_EQ (wide.phase, juce::Point<int> (424, 418));
    EXPECT_EQ (wide.targetButton, juce::Rectangle<int> (314, 590, 220, 28));
    EXPECT_TRUE (wide.hasPhaseAndFade);
    const auto compact = lfoColumn (2, false);
    EXPECT_EQ (compact.rate, juce::Point<int> (711, 514));
    EXPECT_EQ (compact.knobRadius, 16);
    EXPECT_FALSE (compact.hasPhaseAndFade);
    EXPECT_EQ (compact.retrigPill, juce::Rectangle<int> (760, 566, 86, 26));
}
} // namespace qv::bass

// The controls a switch takes out of play are drawn at 0.35 from the next tick on: effects behind
// their own switch and "fx", bands behind "bands" and their own, macros behind "macros", and the
// controls that another switch overrides (tight, the release link, the knock switch, the clip
// mode). The band solo buttons show the band that solos.

#include "PanelMenusSupport.h"

namespace qv::bass
{
using editortest::Rig;

TEST (GruntelPanelDimming, ASwitchDimsTheControlsItTakesOutOfPlay)
{
    struct Case
    {
        std::vector<std::pair<const char*, float>> set;
        const char* control;
        bool dimmed;
    };
    const Case cases[] = {
        { { { "clipmode", 2.0f } }, "cliprel", false },
        { { { "clipmode", 1.0f } }, "cliprel", true },
        { { { "clipmode", 0.0f } }, "cliprel", true },
        { { { "tight", 1.0f }, { "o3kbd", 0.0f } }, "o3detune", false },
        { { { "tight", 1.0f }, { "o3kbd", 1.0f } }, "o3detune", true },
        { { { "tight", 1.0f }, { "o3kbd", 0.0f } }, "o1detune", true },
        { { { "tight", 0.0f } }, "drift", false },
        { { { "fmon", 0.0f } }, "fm", true },
        { { { "release", 1.0f } }, "reltime", true },
        { { { "fxon", 0.0f }, { "chon", 1.0f } }, "chmix", true },
        { { { "fxon", 1.0f }, { "chon", 1.0f } }, "chmix", false },
        { { { "bands", 0.0f }, { "band1", 1.0f } }, "thresh1", true },
        { { { "bands", 0.0f } }, "xhigh", true },
        { { { "bands", 1.0f }, { "band2", 0.0f } }, "ratio2", true },
        { { { "bands", 1.0f }, { "band2", 1.0f } }, "ratio2", false },
        { { { "macroson", 0.0f }, { "macro3on", 1.0f } }, "macro3", true },
        { { { "lyon", 0.0f } }, "lylevel", true },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        for (const auto& [id, v] : c.set)
            gtest::set (*rig.processor, id, v);
        rig.panel().timerCallback();
        juce::Component* control = rig.panel().knob (c.control);
        if (control == nullptr)
            control = rig.panel().pill (c.control);
        ASSERT_NE (control, nullptr) << c.control;
        EXPECT_NEAR (control->getAlpha(), c.dimmed ? 0.35f : 1.0f, 0.01f) << c.control << " after " << c.set.front().first;
    }
}

TEST (GruntelPanelDimming, TheMacrosAndBandsSwitchesDimTheirButtonsTooAndTheSoloShows)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    gtest::set (*rig.processor, "macroson", 0.0f);
    gtest::set (*rig.processor, "bands", 0.0f);
    gtest::set (*rig.processor, "bandsolo", 2.0f);
    panel.timerCallback();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (panel.macrosArea().macroMapButtons[(size_t) i].getAlpha(), 0.35f, 0.01f) << i;
        EXPECT_NEAR (panel.controls().bandSoloButtons[(size_t) i].getAlpha(), 0.35f, 0.01f) << i;
        EXPECT_EQ (panel.controls().bandSoloButtons[(size_t) i].on, i == 1) << i;
    }
    gtest::set (*rig.processor, "macroson", 1.0f);
    gtest::set (*rig.processor, "bands", 1.0f);
    panel.showAllPage ("MIX");
    paneltest::click (panel.controls().bandSoloButtons[1]); // the soloing band: off
    panel.timerCallback();
    EXPECT_EQ (rig.get ("bandsolo"), 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (panel.macrosArea().macroMapButtons[(size_t) i].getAlpha(), 1.0f, 0.01f) << i;
        EXPECT_NEAR (panel.controls().bandSoloButtons[(size_t) i].getAlpha(), 1.0f, 0.01f) << i;
        EXPECT_FALSE (panel.controls().bandSoloButtons[(size_t) i].on) << i;
    }
}
} // namespace qv::bass

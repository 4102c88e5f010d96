// The bass panel: every control bound to its parameter with a hint, what is shown after
// construction, the simple view's tabs and sections, the all-controls pages and their swap with
// the engine mode, the centre views, the shape tiles, the switches, dimming and the live refresh.

#include "EditorTestSupport.h"

#include "bass/processor/FactoryPresets.h"

#include "testing/OnScreen.h"
#include "testing/RealtimeChecks.h"
#include "uikit/Fonts.h"

namespace qv::bass
{
using editortest::mouseAt;
using editortest::Rig;

TEST (GruntelPanel, EveryControlIsBoundToAParameterAndHasAHint)
{
    Rig rig;
    auto& panel = rig.panel();
    for (auto& [id, k] : panel.controls().knobs)
    {
        EXPECT_NE (k->param, nullptr) << id;
        EXPECT_TRUE (k->hint.isNotEmpty() || k->slider.getProperties().contains ("hint")) << id;
    }
    for (auto& [id, p] : panel.controls().pills)
    {
        EXPECT_NE (rig.processor->parameters().getParameter (id), nullptr) << id;
        EXPECT_TRUE (p->hint.isNotEmpty()) << id;
    }
    for (auto& [id, s] : panel.controls().steppers)
        EXPECT_NE (s->param, nullptr) << id;
    for (auto* seg : { panel.controls().voiceSeg.get(), panel.controls().tightSeg.get(), panel.controls().fxSeg.get(), panel.controls().macrosSeg.get(), panel.controls().bandsSeg.get() })
        EXPECT_NE (seg->param, nullptr) << seg->paramId;
    for (auto& [id, d] : panel.controls().fxDots)
        EXPECT_NE (d->param, nullptr) << id;
    for (auto& d : panel.controls().macroDots)
        EXPECT_NE (d->param, nullptr);

    // The knobs of the instrument: sound, envelopes, oscillators, pitch and filter, fm, macros,
    // equaliser and split, bands, lfos, clip release and layer.
    EXPECT_EQ (panel.controls().knobs.size(), 25u + 6u + 6u + 10u + 14u + 25u + 3u + 6u + 15u + 12u + 1u + 3u);
    EXPECT_EQ (panel.controls().knobs.at ("cutoff")->label, "tone");
    EXPECT_EQ ((juce::int64) panel.controls().knobs.at ("macro2")->slider.getProperties()["macroColour"], (juce::int64) 0xFF4F8FE0);
    EXPECT_TRUE ((bool) panel.controls().knobs.at ("tatk")->slider.getProperties()["bipolar"]);
    EXPECT_EQ (GruntelPanel::macroColour (-3), juce::Colour (0xFFE25B4F));
    EXPECT_EQ (GruntelPanel::macroColour (7), juce::Colour (0xFF4CB87C));
}

TEST (GruntelPanel, ConstructionShowsTheHeaderAndTheStoredView)
{
    for (const bool simple : { true, false })
    {
        Rig rig (1.0f, false, simple);
        auto& panel = rig.panel();
        EXPECT_EQ (panel.shownView(), simple ? GruntelPanel::simple : GruntelPanel::allControls);
        EXPECT_EQ (panel.lastShownView(), panel.shownView());
        for (juce::Component* c : { (juce::Component*) &panel.power, (juce::Component*) &panel.aboutButton,
                                    (juce::Component*) &panel.presetPill, (juce::Component*) &panel.octave(),
                                    (juce::Component*) &panel.darkSwitch, (juce::Component*) &panel.keysToggle() })
            EXPECT_TRUE (c->isVisible());
        EXPECT_EQ (panel.presetPill.getBounds(), juce::Rectangle<int> (340, 30, 440, 60));
        EXPECT_EQ (panel.octave().getBounds(), juce::Rectangle<int> (806, 40, 120, 38));
        EXPECT_EQ (panel.waveShapeButtons()[0]->isVisible(), true);
        EXPECT_EQ (panel.toSimpleView().isVisible(), ! simple);
        EXPECT_FALSE (panel.updateTag.isVisible()); // no newer version known
    }
}

TEST (GruntelPanel, SectionTabsCentreOverTheirExtras)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        const char* page;
        int firstX;
        const char* shownKnob;
    };
    for (const auto& c : { Case { "SOUND", 370, "emphasis" }, Case { "FX", 267, "dsdrive" }, Case { "MACROS", 269, "macro1" },
                           Case { "MIX", 295, "eqmidhz" }, Case { "LFO", 370, "lfo1fade" } })
    {
        panel.showSimplePage (c.page);
        EXPECT_EQ (panel.pageTabs().simpleTabs[0]->getX(), c.firstX) << c.page;
        for (int i = 0; i < panel.pageTabs().simpleTabs.size(); ++i)
            EXPECT_EQ (panel.pageTabs().simpleTabs[i]->on, bassui::PageTabs::simpleTabNames[i].toUpperCase() == c.page) << c.page;
        EXPECT_TRUE (panel.knob (c.shownKnob)->isVisible()) << c.page;
        // What the other sections show is hidden.
        for (auto* other : { "emphasis", "dsdrive", "eqmidhz" })
            if (juce::String (other) != c.shownKnob)
            {
                EXPECT_FALSE (panel.knob (other)->isVisible()) << c.page << " " << other;
            }
    }
    panel.showSimplePage ("SOUND");
    const int centres[] = { 352, 490, 628, 766 };
    const char* row[] = { "emphasis", "fm", "glide", "sub" };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel.knob (row[i])->getBounds().getCentreX(), centres[i]);
        EXPECT_EQ (panel.knob (row[i])->getBounds(), juce::Rectangle<int> (centres[i] - 60, 440 - 24 - 22, 120, 104));
    }
    EXPECT_EQ (panel.knob ("fm")->label, "knock");
    EXPECT_EQ (panel.knob ("cutoff")->getBounds(), juce::Rectangle<int> (51, 142, 160, 172));
    EXPECT_TRUE (panel.knob ("cutoff")->big);
}

TEST (GruntelPanel, PagesFollowTheEngineMode)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    const auto visibleTabs = [&panel] {
        juce::StringArray names;
        for (int i = 0; i < panel.pageTabs().allTabs.size(); ++i)
            if (panel.pageTabs().allTabs[i]->isVisible())
                names.add (bassui::PageTabs::allTabNames[i]);
        return names;
    };
    EXPECT_EQ (visibleTabs(), juce::StringArray ({ "osc", "shape", "fx", "mix", "macros", "lfo", "layer" }));
    panel.showAllPage ("SHAPE");
    EXPECT_TRUE (panel.knob ("contour")->isVisible());
    EXPECT_EQ (panel.knob ("emphasis")->label, "emphasis"); // the label follows the view
    EXPECT_TRUE (panel.controls().clipModeChoice.isVisible());

    // The fm tile switches the engine; the next tick swaps the page.
    panel.waveShapeButtons()[4]->onClick();
    EXPECT_GT (rig.get ("dxmode"), 0.5f);
    panel.timerCallback();
    EXPECT_EQ (panel.shownAllPage(), "FM");
    EXPECT_EQ (visibleTabs(), juce::StringArray ({ "fm", "fx", "mix", "macros", "lfo", "layer" }));
    EXPECT_TRUE (panel.knob ("dx2init")->isVisible());
    EXPECT_TRUE (panel.waveShapeButtons()[4]->selected);
    // Each tab is its caption's width plus one shared gap of 12 .. 28 units, from x 188 on.
    int gap = -1, x = 188;
    for (int i = 0; i < panel.pageTabs().allTabs.size(); ++i)
    {
        if (! panel.pageTabs().allTabs[i]->isVisible())
            continue;
        const int w = (int) uikit::textWidth (uikit::monoFont (12.5f, 0.2f), bassui::PageTabs::allTabNames[i].toUpperCase());
        const int g = panel.pageTabs().allTabs[i]->getWidth() - w;
        EXPECT_TRUE (gap < 0 || g == gap) << bassui::PageTabs::allTabNames[i];
        gap = g;
        EXPECT_EQ (panel.pageTabs().allTabs[i]->getX(), x);
        x += panel.pageTabs().allTabs[i]->getWidth() + 2;
    }
    EXPECT_GE (gap, 12);
    EXPECT_LE (gap, 28);

    panel.waveShapeButtons()[0]->onClick(); // saw: both oscillators, analogue engine
    EXPECT_LT (rig.get ("dxmode"), 0.5f);
    EXPECT_EQ (juce::roundToInt (rig.get ("o1wave")), 2);
    EXPECT_EQ (juce::roundToInt (rig.get ("o2wave")), 2);
    panel.timerCallback();
    EXPECT_EQ (panel.shownAllPage(), "OSC");
    EXPECT_TRUE (panel.waveShapeButtons()[0]->selected);
    EXPECT_FALSE (panel.waveShapeButtons()[4]->selected);
}

TEST (GruntelPanel, PagePlacesItsControls)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    struct Case
    {
        const char* page;
        const char* id;
        juce::Point<int> centre;
    };
    for (const auto& c : { Case { "OSC", "o2level", { 370, 380 } }, Case { "OSC", "l3sus", { 773, 502 } },
                           Case { "SHAPE", "fatk", { 75, 548 } }, Case { "FX", "dsdrive", { 881, 268 } },
                           Case { "FX", "dshi", { 1055, 268 } }, Case { "FX", "rvhi", { 750, 410 } },
                           Case { "MIX", "makeup3", { 1045, 284 } }, Case { "MACROS", "macro2", { 424, 314 } },
                           Case { "LAYER", "lylevel", { 1040, 352 } } })
    {
        panel.showAllPage (c.page);
        auto* k = panel.knob (c.id);
        EXPECT_TRUE (k->isVisible()) << c.page << " " << c.id;
        EXPECT_EQ (k->getBounds().getCentreX(), c.centre.x) << c.page << " " << c.id;
        EXPECT_EQ (k->getBounds().getY(), c.centre.y - k->radius - 22) << c.page << " " << c.id;
    }
    panel.showAllPage ("MACROS");
    EXPECT_TRUE (panel.knob ("macro1")->label.isEmpty());
    EXPECT_EQ (panel.controls().macroDots[0]->getBounds(), juce::Rectangle<int> (40, 215, 14, 14));
    panel.showAllPage ("FX");
    EXPECT_EQ (panel.controls().fxDots.at ("trnon")->getBounds(), juce::Rectangle<int> (856, 515, 14, 14));
    EXPECT_EQ (panel.knob ("dsmix")->radius, 15);
}

TEST (GruntelPanel, SwitchesAndDotsSetTheirParameters)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& voice = *panel.controls().voiceSeg;
    ASSERT_TRUE (voice.isVisible());
    gtest::set (*rig.processor, "mono", 0.0f);
    voice.mouseUp (mouseAt (voice, { 10.0f, 20.0f })); // the left half: MONO
    EXPECT_GT (rig.get ("mono"), 0.5f);
    voice.mouseUp (mouseAt (voice, { 170.0f, 20.0f }));
    EXPECT_LT (rig.get ("mono"), 0.5f);
    auto& tight = *panel.controls().tightSeg;
    gtest::set (*rig.processor, "tight", 1.0f);
    tight.mouseUp (mouseAt (tight, { 10.0f, 20.0f })); // the left half: OFF
    EXPECT_LT (rig.get ("tight"), 0.5f);

    // A switched-off effect dims its knobs on the next tick, and only then.
    panel.showSimplePage ("FX");
    EXPECT_NEAR (panel.knob ("rvmix")->getAlpha(), rig.get ("rvon") > 0.5f ? 1.0f : 0.35f, 0.01f);
    gtest::set (*rig.processor, "rvon", 0.0f);
    panel.timerCallback();
    EXPECT_NEAR (panel.knob ("rvmix")->getAlpha(), 0.35f, 0.01f);
    gtest::set (*rig.processor, "rvon", 1.0f);
    panel.timerCallback();
    EXPECT_NEAR (panel.knob ("rvmix")->getAlpha(), 1.0f, 0.01f);

    // The scoop tiles draw the curve: "straight" is one line from (6, 22) up to (52, 4).
    const auto straight = panel.controls().scoopButtons[1]->path.getBounds();
    EXPECT_NEAR (straight.getX(), 6.0f, 1e-4f);
    EXPECT_NEAR (straight.getRight(), 52.0f, 1e-4f);
    EXPECT_NEAR (straight.getY(), 4.0f, 1e-4f);
    EXPECT_NEAR (straight.getBottom(), 22.0f, 1e-4f);
    EXPECT_TRUE (panel.controls().scoopButtons[1]->path.getCurrentPosition().getDistanceFrom ({ 52.0f, 4.0f }) < 1e-3f);

    // The clip choice and the scoop tiles set plain values as one gesture each.
    panel.controls().clipModeChoice.setter (2);
    EXPECT_EQ (juce::roundToInt (rig.get ("clipmode")), 2);
    panel.controls().scoopButtons[3]->onClick();
    EXPECT_EQ (juce::roundToInt (rig.get ("scoopshape")), 3);
}

TEST (GruntelPanel, OneCentreViewAtATime)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.centreArea().layerButton.onClick();
    EXPECT_TRUE (panel.centreArea().layerButton.on);
    EXPECT_FALSE (panel.waveShapeButtons()[0]->isVisible());
    EXPECT_TRUE (panel.fitToBassButton().isVisible());
    EXPECT_EQ (panel.knob ("lyunder")->getBounds().getCentreX(), 684);
    panel.centreArea().pupButton.onClick();
    EXPECT_TRUE (panel.centreArea().pupButton.on);
    EXPECT_FALSE (panel.centreArea().layerButton.on);
    EXPECT_TRUE (panel.centreArea().mascotView.isVisible());
    EXPECT_FALSE (panel.fitToBassButton().isVisible());
    EXPECT_FALSE (rig.processor->window().ring.enabled.load());
    panel.centreArea().seeItButton.onClick();
    EXPECT_TRUE (panel.centreArea().seeItButton.on);
    EXPECT_FALSE (panel.centreArea().pupButton.on);
    EXPECT_EQ (panel.centreArea().seeItButton.caption, "shapes");
    EXPECT_TRUE (panel.centreArea().seeView.isVisible());
    EXPECT_TRUE (rig.processor->window().ring.enabled.load()); // the audio thread writes for the view only now
    panel.centreArea().seeItButton.onClick();
    EXPECT_FALSE (panel.centreArea().seeItButton.on);
    EXPECT_FALSE (rig.processor->window().ring.enabled.load());
    EXPECT_TRUE (panel.waveShapeButtons()[0]->isVisible()); // all three closed: the tiles are back
}

TEST (GruntelPanel, AShapePickOpensTheLiveViewOnceThePointerHasLeft)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.waveShapeButtons()[1]->onClick(); // square, from the simple view: arms the live view
    EXPECT_TRUE (panel.centreArea().seeItArmed);
    for (int t = 0; t < 10; ++t) // 0.33 s away from the display: not yet
        panel.timerCallback();
    EXPECT_FALSE (panel.centreArea().seeItButton.on);
    for (int t = 0; t < 2; ++t)
        panel.timerCallback();
    EXPECT_TRUE (panel.centreArea().seeItButton.on);
    EXPECT_TRUE (rig.processor->window().ring.enabled.load());
    // Pressing "see it" disarms it: closed, it stays closed.
    panel.centreArea().seeItButton.onClick();
    for (int t = 0; t < 30; ++t)
        panel.timerCallback();
    EXPECT_FALSE (panel.centreArea().seeItButton.on);
    rig.editor.reset();
    EXPECT_FALSE (rig.processor->window().ring.enabled.load());
}

TEST (GruntelPanel, LaneButtonsEditTheirMacrosLane)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    panel.showAllPage ("MACROS");
    auto& lane = rig.processor->modulation().lanes()[1];
    const bool wasOn = lane.on.load();
    const int rate = lane.rate.load();
    ASSERT_TRUE (panel.stepsArea().stepOnButtons[1].isVisible());
    for (auto* b : { &panel.stepsArea().stepOnButtons[1], &panel.stepsArea().stepRateButtons[1], &panel.stepsArea().stepLengthButtons[1], &panel.stepsArea().stepGlideButtons[1] })
        EXPECT_TRUE (b->caption.isNotEmpty());
    const auto rateCaption = panel.stepsArea().stepRateButtons[1].caption;
    panel.stepsArea().stepOnButtons[1].onClick();
    EXPECT_NE (lane.on.load(), wasOn);
    panel.stepsArea().stepRateButtons[1].onClick();
    EXPECT_EQ (lane.rate.load(), (rate + 1) % 4);
    EXPECT_NE (panel.stepsArea().stepRateButtons[1].caption, rateCaption);
    // The other lanes are left alone.
    EXPECT_EQ (rig.processor->modulation().lanes()[0].rate.load(), rate);
}

TEST (GruntelPanel, MappingAMacroLinksTheClickedKnobs)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.showSimplePage ("MACROS");
    const auto linksOf = [&rig] (int macro) {
        juce::StringArray ids;
        for (const auto& l : rig.processor->modulation().copyMacroLinks())
            if (l.macro == macro)
                ids.add (l.param);
        return ids;
    };
    ASSERT_FALSE (linksOf (0).contains ("cutoff"));
    panel.macrosArea().macroMapButtons[0].onClick();
    EXPECT_EQ (panel.macrosArea().mappingMacro, 0);
    EXPECT_TRUE (panel.macrosArea().macroMapButtons[0].on);
    auto& slider = panel.knob ("cutoff")->slider;
    panel.mouseUp (mouseAt (slider, { 5.0f, 5.0f }));
    EXPECT_TRUE (linksOf (0).contains ("cutoff"));
    EXPECT_FALSE (linksOf (1).contains ("cutoff"));
    panel.mouseUp (mouseAt (slider, { 5.0f, 5.0f })); // a second click unlinks it
    EXPECT_FALSE (linksOf (0).contains ("cutoff"));
    panel.macrosArea().macroMapButtons[0].onClick();
    EXPECT_EQ (panel.macrosArea().mappingMacro, -1);
    panel.mouseUp (mouseAt (slider, { 5.0f, 5.0f })); // not mapping: nothing changes
    EXPECT_FALSE (linksOf (0).contains ("cutoff"));
}

TEST (GruntelPanel, ThePillArrowsStepThroughThePresetsByCategory)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto& names = factoryPresetNames();
    ASSERT_GT (names.size(), 1);

    // From "Init" (a bass) the next arrow goes to the next factory preset of the same category in
    // table order; the pill names it and its place in its category.
    rig.processor->setCurrentProgram (0);
    panel.timerCallback();
    const auto first = panel.presetPill.title;
    panel.presetPill.onRight();
    const auto next = rig.processor->getPresetName();
    EXPECT_NE (next, first);
    EXPECT_EQ (bassui::presetCategory (next), bassui::presetCategory (first));
    EXPECT_EQ (panel.presetPill.title, next);
    EXPECT_TRUE (panel.presetPill.subtitle.startsWith ("factory  .  " + bassui::presetCategory (next) + "  .  2 / "))
        << panel.presetPill.subtitle;
    panel.presetPill.onLeft();
    EXPECT_EQ (rig.processor->getPresetName(), first);

    // A program the host chooses reaches the pill on the next tick.
    rig.processor->setCurrentProgram (2);
    panel.timerCallback();
    EXPECT_EQ (panel.presetPill.title, names[2]);
    EXPECT_TRUE (panel.presetPill.subtitle.startsWith ("factory  .  " + bassui::presetCategory (names[2])));
}

namespace
{
struct TickCase
{
    bool simple, liveView, modulated;
};
constexpr TickCase tickCases[] = { { true, false, false }, { false, false, false }, { true, true, false },
                                   { false, false, true }, { true, true, true },   { false, true, false } };

// The case's page and views set up and settled, then rest() (the on-screen run puts the pointer
// on a knob of the page shown), then thirty watched ticks of the panel and the keys drawer.
void expectSettledTicksAllocateNothing (Rig& rig, const TickCase& c, const std::function<void()>& rest)
{
    const bool simple = c.simple;
    if (c.liveView)
        rig.panel().centreArea().setScopeShown (true);
    if (c.liveView && ! simple)
        rig.panel().showAllPage ("MIX"); // the band view's spectrum, live
    if (c.modulated)
    {
        // Rings on moved knobs, running lanes, and the LFO page with its dots and shapes.
        ASSERT_TRUE (rig.processor->applyFactoryMacroSet (8));
        ASSERT_TRUE (rig.panel().modulationArea().assignLfo (0, "cutoff"));
        ASSERT_TRUE (rig.panel().modulationArea().assignLfo (1, "drive"));
        if (simple)
            rig.panel().showSimplePage ("LFO");
        else
            rig.panel().showAllPage ("LFO");
    }
    rig.playAndTick (20);
    rest();
    // Ticks and the window's drawing between them, as in a window in use: the first ticks of a
    // window grow the lists its marks are merged in, once.
    const auto tick = [&] {
        rig.panel().timerCallback();
        rig.editor->drawer.timerCallback();
    };
    for (int t = 0; t < 20; ++t)
    {
        gtest::play (*rig.processor, 1600.0 / gtest::rate, {}, 1600);
        qtest::paintNow (*rig.editor);
        tick();
    }
    host::rt::Counts total;
    for (int t = 0; t < 30; ++t)
    {
        gtest::play (*rig.processor, 1600.0 / gtest::rate, {}, 1600);
        qtest::paintNow (*rig.editor);
        total += host::rt::watch (nullptr, false, tick).counts;
    }
    EXPECT_EQ (total.allocations, 0u) << (simple ? "simple" : "all controls") << (c.liveView ? " with the live view" : "")
                                      << (c.modulated ? ", modulated" : "") << ", last size " << total.lastAllocationSize;
}
} // namespace

TEST (GruntelPanel, SettledTicksAllocateNothing)
{
    for (const auto& c : tickCases)
    {
        Rig rig (1.0f, true, c.simple);
        expectSettledTicksAllocateNothing (rig, c, [] {});
    }
}

// On a real display, with the pointer resting on a knob: its hint shows on every tick, and no
// tick asks the window system where the pointer is.
TEST (GruntelPanelOnScreen, SettledTicksWithThePointerOnAKnobAllocateNothing)
{
    for (const auto& c : tickCases)
    {
        qtest::RigOnScreen<Rig> screen (1.0f, true, c.simple);
        if (! screen.hasDisplay || ! screen.input.ok())
            GTEST_SKIP() << "no display";
        auto& panel = screen.rig->panel();
        expectSettledTicksAllocateNothing (*screen.rig, c, [&] {
            auto* knob = qtest::firstReachable<uikit::Knob> (panel);
            ASSERT_NE (knob, nullptr);
            ASSERT_TRUE (screen.restOn (*knob));
            panel.timerCallback();
            EXPECT_EQ (panel.hint.name, knob->label);
        });
    }
}
} // namespace qv::bass

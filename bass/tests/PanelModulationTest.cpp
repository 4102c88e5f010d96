// The panel's modulation wiring, driven with mouse events on its components: a knob's right
// click offers its LFOs and MIDI learn, a depth ring and an LFO's depth knob set how far, the
// LFO page's target and shape menus, an LFO dot dropped on a knob or beside every knob, the tabs
// a resting dot opens and the dock's dots. Each edit is one undo step that undo takes back.

#include "PanelMenusSupport.h"

namespace qv::bass
{
using editortest::Rig;
using paneltest::event;
using paneltest::Menus;

namespace
{
// Finds a route by LFO index, counted from 0, and by parameter id, not by the name on the knob:
// the knob shown as "tone" is "cutoff" here.
float depthOf (GruntelProcessor& p, int lfo, const juce::String& target)
{
    for (const auto& r : p.lfoRoutes())
        if (r.lfo == lfo && r.target == target)
            return r.depth;
    return -99.0f; // no such route
}

// Finds an item by the start of its text, for entries whose ending the test does not fix, then
// passes the full text to choose(). The first match by rising id wins, and false means there was
// none.
bool chooseStarting (Menus& menus, const juce::String& prefix)
{
    for (const auto& [id, text] : menus.items())
        if (text.startsWith (prefix))
            return menus.choose (text);
    return false;
}
} // namespace

TEST (GruntelPanelModulation, AKnobsRightClickMovesItWithAnLfoAndItsRingSetsHowFar)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    Menus menus (panel);
    auto* tone = panel.knob ("cutoff");
    ASSERT_TRUE (tone->isVisible());

    // The right click is the panel's: the learn overlay leaves it alone, and the panel's menu
    // carries the learn items.
    EXPECT_TRUE (panel.learnMenu()->onRightClick (&tone->slider));
    // The two answers split the work: true leaves the click to the panel's own menu, false lets
    // the learn overlay show its own.
    EXPECT_FALSE (panel.learnMenu()->onRightClick (panel.pill ("mono"))) << "a pill keeps the learn menu";
    const auto p = tone->slider.getLocalBounds().toFloat().getCentre();
    panel.mouseUp (event (tone->slider, p, p, paneltest::right));
    ASSERT_EQ (menus.shown, 1);
    EXPECT_EQ (menus.lastTarget, &tone->slider);
    EXPECT_TRUE (menus.items().count (uikit::MidiLearnUI::learnItem));
    ASSERT_TRUE (chooseStarting (menus, "move with lfo 2 ("));
    // "lfo 2" in the menu is index 1 in the code, and a new route starts at half depth.
    EXPECT_FLOAT_EQ (depthOf (proc, 1, "cutoff"), 0.5f);
    EXPECT_EQ (panel.flashedText(), "moves tone: drag its ring for how far");
    paneltest::commit (proc);

    // The next tick puts a ring on the knob; dragging it 30 pixels up adds a quarter.
    panel.timerCallback();
    ASSERT_EQ (panel.modulationArea().modUi->rings().size(), 1);
    auto* ring = panel.modulationArea().modUi->rings()[0];
    EXPECT_EQ (ring->getParentComponent(), tone);
    // Goes up from the ring's centre by the mean of its two radii, which is the middle of the
    // band. The hit test below confirms that the ring can be grabbed there.
    const auto on = ring->getLocalBounds().toFloat().getCentre().translated (0.0f, -(ring->innerRadius + ring->outerRadius) / 2.0f);
    ASSERT_TRUE (ring->hitTest ((int) on.x, (int) on.y));
    ring->mouseDown (event (*ring, on, on, paneltest::left));
    ring->mouseDrag (event (*ring, on.translated (0.0f, -30.0f), on, paneltest::left, true));
    ring->mouseUp (event (*ring, on.translated (0.0f, -30.0f), on, {}, true));
    // Thirty pixels add 0.25, so a change of 1.0 would take 120 pixels: 0.5 + 30 / 120 = 0.75.
    EXPECT_FLOAT_EQ (depthOf (proc, 1, "cutoff"), 0.75f);
    EXPECT_EQ (panel.flashedText(), "tone: +75 %");
    // Closes the drag as a step of its own, apart from the route committed earlier. The two undos
    // below rely on that split.
    paneltest::commit (proc);
    panel.timerCallback();
    EXPECT_EQ (panel.modulationArea().lfoTargetButtons[1]->caption, "moves: tone +75%");

    // Undo takes back the drag, then the route.
    proc.history().undo();
    EXPECT_FLOAT_EQ (depthOf (proc, 1, "cutoff"), 0.5f);
    proc.history().undo();
    EXPECT_EQ (depthOf (proc, 1, "cutoff"), -99.0f);
    panel.timerCallback();
    EXPECT_EQ (panel.modulationArea().modUi->rings().size(), 0);
    EXPECT_EQ (panel.modulationArea().lfoTargetButtons[1]->caption, "drag the dot onto a knob");

    // The menu's learn item waits for a controller for this knob.
    panel.mouseUp (event (tone->slider, p, p, paneltest::right));
    ASSERT_TRUE (menus.choose ("learn midi"));
    EXPECT_EQ (proc.midiLearner().learnTarget.load(), proc.parameters().getParameter ("cutoff")->getParameterIndex());
    // Puts the learner back to -1, no target, so that the rest of the test does not run with a
    // learn still waiting.
    proc.midiLearner().learnTarget.store (-1);

    // A ring's right click opens the same menu; "stop lfo 2 moving this" takes it off.
    proc.history().redo();
    // One redo brings back only the route at its first depth, not the drag. The tick then builds a
    // ring for it.
    panel.timerCallback();
    ASSERT_EQ (panel.modulationArea().modUi->rings().size(), 1);
    // The ring is fetched anew because the earlier one went away with the undone route. The grab
    // point is local to the ring, so it can be used again.
    panel.modulationArea().modUi->rings()[0]->mouseDown (event (*panel.modulationArea().modUi->rings()[0], on, on, paneltest::right));
    // The third menu: two right clicks on the knob came before this one on the ring.
    EXPECT_EQ (menus.shown, 3);
    ASSERT_TRUE (menus.choose ("stop lfo 2 moving this"));
    EXPECT_EQ (depthOf (proc, 1, "cutoff"), -99.0f);
    EXPECT_EQ (panel.flashedText(), "tone stays put now");
}

TEST (GruntelPanelModulation, AKnobMovedByAnLfoAndAMacroDrawsBothArcsWhateverChangesLast)
{
    Rig rig;
    auto& panel = rig.panel();
    // Reads the arcs the panel leaves in the slider's "mods" property and joins their colours in
    // drawing order. With no such property the text is empty.
    const auto arcs = [&] {
        juce::StringArray colours;
        if (auto* a = panel.knob ("drive")->slider.getProperties()["mods"].getArray())
            for (const auto& arc : *a)
                colours.add (juce::String::toHexString ((juce::int64) arc[0]));
        return colours.joinIntoString (",");
    };
    // The colours are widened to 64 bits here just as in the lambda, so both sides turn into the
    // same hex text.
    const auto lfo = juce::String::toHexString ((juce::int64) bassui::lfoColour (0).getARGB());
    const auto macro = juce::String::toHexString ((juce::int64) GruntelPanel::macroColour (1).getARGB());

    ASSERT_TRUE (panel.modulationArea().assignLfo (0, "drive"));
    panel.timerCallback();
    EXPECT_EQ (arcs(), lfo);
    ASSERT_TRUE (rig.processor->toggleMacroLink (1, "drive"));
    panel.timerCallback();
    // The LFO was assigned first, yet the macro's arc leads: the order goes by kind and not by
    // which was added last.
    EXPECT_EQ (arcs(), macro + "," + lfo) << "the macro's arc first, then the LFO's";
    EXPECT_EQ (panel.modulationArea().modUi->rings().size(), 1) << "only the LFO has a ring";
    rig.processor->removeLfoRoute (0, "drive");
    panel.timerCallback();
    // Taking the LFO's route off must leave the macro's arc standing, so the tick rebuilds the
    // list from both sources instead of clearing it.
    EXPECT_EQ (arcs(), macro);
    EXPECT_EQ (panel.modulationArea().modUi->rings().size(), 0);
}

TEST (GruntelPanelModulation, TheLfoPagesDepthKnobAndMenusEditItsRoutes)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    Menus menus (panel);
    panel.showAllPage ("LFO");
    ASSERT_TRUE (panel.modulationArea().assignLfo (0, "cutoff"));
    ASSERT_TRUE (panel.modulationArea().assignLfo (0, "drive"));
    EXPECT_FALSE (panel.modulationArea().assignLfo (0, "macro1")) << "a macro is no LFO target";
    paneltest::commit (proc);
    panel.timerCallback();

    auto* depth = panel.modulationArea().lfoDepthKnobs[0];
    ASSERT_TRUE (depth->isVisible());
    // The button names the target the depth knob edits, here the one assigned last, and "(+1)"
    // counts the other target of this LFO.
    EXPECT_EQ (panel.modulationArea().lfoTargetButtons[0]->caption, "moves: drive +50%  (+1)");
    EXPECT_FLOAT_EQ (depth->getAlpha(), 1.0f);
    EXPECT_LT (panel.modulationArea().lfoDepthKnobs[1]->getAlpha(), 0.5f) << "an LFO that moves nothing";
    EXPECT_DOUBLE_EQ (depth->getValue(), 0.5);

    // Turning the depth knob (a drag up its dial) edits the listed target only, as one step.
    auto& dial = depth->dial;
    const auto c = dial.getLocalBounds().toFloat().getCentre();
    // The mouse goes to the dial inside the knob, which does the turning. Sixty pixels up must
    // raise the depth clearly, so the test sets a lower bound instead of an exact value.
    dial.mouseDown (event (dial, c, c, paneltest::left));
    dial.mouseDrag (event (dial, c.translated (0.0f, -60.0f), c, paneltest::left, true));
    dial.mouseUp (event (dial, c.translated (0.0f, -60.0f), c, {}, true));
    const float turned = depthOf (proc, 0, "drive");
    EXPECT_GT (turned, 0.55f);
    // The LFO's other route keeps its depth, as the knob edits only the target named on the
    // button.
    EXPECT_FLOAT_EQ (depthOf (proc, 0, "cutoff"), 0.5f);
    paneltest::commit (proc);
    proc.history().undo();
    EXPECT_FLOAT_EQ (depthOf (proc, 0, "drive"), 0.5f);

    // The target menu lists both; its answer picks what the depth knob edits, or takes routes off.
    paneltest::click (*panel.modulationArea().lfoTargetButtons[0]);
    ASSERT_EQ (menus.lastTarget, panel.modulationArea().lfoTargetButtons[0]);
    const auto texts = menus.texts();
    EXPECT_TRUE (texts.contains ("tone  +50 %")) << texts.joinIntoString ("|");
    EXPECT_TRUE (texts.contains ("take it off everything"));
    ASSERT_TRUE (menus.choose ("tone  +50 %"));
    // Picking a listed target changes no route: it only switches which one the depth knob edits,
    // and the caption follows without a tick.
    EXPECT_EQ (panel.modulationArea().modUi->lfoDepthTargets[0], "cutoff");
    EXPECT_EQ (panel.modulationArea().lfoTargetButtons[0]->caption, "moves: tone +50%  (+1)");

    paneltest::click (*panel.modulationArea().lfoTargetButtons[0]);
    ASSERT_TRUE (menus.choose ("take it off everything"));
    EXPECT_TRUE (proc.lfoRoutes().empty());
    paneltest::commit (proc);
    // Both routes went in one answer, so a single undo has to bring both back.
    proc.history().undo();
    EXPECT_EQ (proc.lfoRoutes().size(), 2u);

    // The shape menu sets the shape, ticked where it stands.
    paneltest::click (*panel.modulationArea().lfoShapeButtons[2]);
    EXPECT_EQ (menus.texts().joinIntoString ("|"), "sine|triangle|saw up|saw down|square|random|smooth random");
    ASSERT_TRUE (menus.choose ("square"));
    // The shapes are numbered in menu order from 0: square is the fifth entry, so its value is 4.
    // Button index 2 belongs to the third LFO, hence "lfo3shape".
    EXPECT_EQ (rig.get ("lfo3shape"), 4.0f);
    EXPECT_EQ (panel.modulationArea().lfoShapeButtons[2]->caption, "square");
}

TEST (GruntelPanelModulation, ADroppedDotMovesTheKnobUnderItOrSaysWhyNot)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    auto* dot = panel.modulationArea().lfoHandles[2];
    using Details = juce::DragAndDropTarget::SourceDetails;
    // A drag is known by its description: "lfo:" and an index counted from 0. Anything else, such
    // as a preset, is turned away.
    EXPECT_TRUE (panel.isInterestedInDragSource (Details ("lfo:2", dot, {})));
    EXPECT_FALSE (panel.isInterestedInDragSource (Details ("preset:1", dot, {})));

    panel.showSimplePage ("MACROS");
    struct Case
    {
        const char* knobId; // empty: beside every knob
        const char* flash;
        bool routed;
    };
    for (const auto& c : { Case { "cutoff", "moves tone: drag its ring for how far", true },
                           Case { "macro1", "it can't move ", false }, Case { "", "drop it on a knob to make that knob move", false } })
    {
        const juce::String id (c.knobId);
        // A drop position is in the panel's coordinates. The empty id stands for a spot that no
        // knob covers.
        const auto at = id.isEmpty() ? juce::Point<int> (560, 10) : panel.knob (id)->getBounds().getCentre();
        panel.itemDropped (Details ("lfo:2", dot, at));
        EXPECT_TRUE (panel.flashedText().startsWith (c.flash)) << panel.flashedText();
        // A missing route reads as -99 and a real depth stays far above -2, so this limit tells
        // the two apart whatever the depth is.
        EXPECT_EQ (depthOf (proc, 2, id) > -2.0f, c.routed) << id;
    }
    paneltest::commit (proc);
    panel.timerCallback();
    // The caption has no "(+1)", which also shows that the two refused drops left no route behind.
    EXPECT_EQ (panel.modulationArea().lfoTargetButtons[2]->caption, "moves: tone +50%");
}

TEST (GruntelPanelModulation, AnLfosRateKnobIsItsDivisionWhileSyncedAndSwapsOnTheNextTick)
{
    for (const bool simple : { true, false })
    {
        Rig rig (1.0f, false, simple);
        auto& panel = rig.panel();
        if (simple)
            panel.showSimplePage ("LFO");
        else
            panel.showAllPage ("LFO");
        // Goes off, on and off again, so the swap is checked in both directions and not just from
        // the starting state.
        for (const float sync : { 0.0f, 1.0f, 0.0f })
        {
            gtest::set (*rig.processor, "lfo2sync", sync);
            panel.timerCallback();
            // The two rate knobs take turns: exactly one shows for either setting, and the depth
            // knob stays visible throughout.
            EXPECT_EQ (panel.knob ("lfo2div")->isVisible(), sync > 0.5f) << simple;
            EXPECT_EQ (panel.knob ("lfo2hz")->isVisible(), sync < 0.5f) << simple;
            EXPECT_EQ (panel.modulationArea().lfoDepthKnobs[1]->isVisible(), true);
            // The dock dot's hint names the rate it runs at.
            auto* dock = dynamic_cast<bassui::LfoDock*> (panel.placedView ("lfodock"));
            EXPECT_TRUE (dock->handles[1]->getProperties()["hint"].toString().contains (bassui::lfoRateText (*rig.processor, 1)));
        }
    }
}

TEST (GruntelPanelModulation, ATabUnderADraggedDotOpensAfterFourHundredMilliseconds)
{
    Rig rig;
    auto& panel = rig.panel();
    const auto fx = panel.pageTabs().simpleTabs[1]->getBounds().getCentre();
    const auto mix = panel.pageTabs().simpleTabs[2]->getBounds().getCentre();
    // The time is passed in as milliseconds, so the test never waits. From 1000 to 1399 is 399 ms,
    // one short of opening the tab.
    panel.springLoadButtonAt (fx, 1000);
    panel.springLoadButtonAt (fx, 1399);
    EXPECT_EQ (panel.shownSimplePage(), "SOUND");
    panel.springLoadButtonAt (mix, 1400); // moved on: the time starts again
    panel.springLoadButtonAt (mix, 1799);
    EXPECT_EQ (panel.shownSimplePage(), "SOUND");
    // The count for this tab began at 1400, so 1800 is the first moment that reaches 400 ms. Had
    // the time from the first tab carried over, it would have opened at once.
    panel.springLoadButtonAt (mix, 1800);
    EXPECT_EQ (panel.shownSimplePage(), "MIX");
}

TEST (GruntelPanelModulation, ADockDotOpensTheLfoPageOfTheViewOrTheSimpleOneFromThePresets)
{
    struct Case
    {
        int view;
        int wantView;
        const char* simplePage;
        const char* allPage;
    };
    // The view that was not used keeps its starting page, "SOUND" or "OSC", so each row also shows
    // that the click changed one page only. From the presets, which have no LFO page of their own
    // here, it goes to the simple view.
    for (const auto& c : { Case { GruntelPanel::simple, GruntelPanel::simple, "LFO", "OSC" },
                           Case { GruntelPanel::allControls, GruntelPanel::allControls, "SOUND", "LFO" },
                           Case { GruntelPanel::presets, GruntelPanel::simple, "LFO", "OSC" } })
    {
        Rig rig;
        auto& panel = rig.panel();
        panel.setView (c.view);
        auto* dock = dynamic_cast<bassui::LfoDock*> (panel.placedView ("lfodock"));
        ASSERT_NE (dock, nullptr);
        paneltest::click (*dock->handles[1]);
        EXPECT_EQ (panel.shownView(), c.wantView) << c.view;
        EXPECT_EQ (panel.shownSimplePage(), c.simplePage) << c.view;
        EXPECT_EQ (panel.shownAllPage(), c.allPage) << c.view;
        // The clicked dot has index 1, so the second LFO's depth knob must be on screen whichever
        // view opened.
        EXPECT_TRUE (panel.modulationArea().lfoDepthKnobs[1]->isVisible()) << c.view;
        EXPECT_TRUE (dock->handles[1]->getProperties()["hint"].toString().startsWith ("sine, ")) << c.view;
    }
}

TEST (GruntelPanelModulation, PicturesOfMovedKnobsAndTheLfoPages)
{
    for (const float scale : { 1.0f, 1.5f })
        for (const bool dark : { true, false })
        {
            Rig rig (scale, false, true);
            auto& panel = rig.panel();
            panel.applyDarkMode (dark);
            panel.modulationArea().assignLfo (0, "cutoff");
            panel.modulationArea().assignLfo (1, "drive");
            // A negative depth puts a knob moved the other way into the pictures, next to the two
            // routes at their starting depth.
            rig.processor->setLfoDepth (1, "drive", -0.35f);
            panel.modulationArea().assignLfo (2, "emphasis");
            panel.showSimplePage ("LFO");
            rig.playAndTick (12);
            const auto suffix = (dark ? juce::String ("-dark") : juce::String ("-light")) + "-x" + juce::String (scale, 1);
            auto image = editortest::savePicture (*rig.editor, "modulation-simple-lfo" + suffix);
            // The first LFO's target button is lit in its colour.
            const auto b = (panel.modulationArea().lfoTargetButtons[0]->getBounds().toFloat() * scale).toNearestInt();
            // The button's bounds were multiplied by the scale first, because the picture is in
            // pixels. The colour must fill more than 40 of them, which allows for either theme.
            EXPECT_GT (editortest::countNear (image, b, bassui::lfoColour (0), 40), 40) << suffix;

            panel.toAllControls().onClick();
            panel.showAllPage ("LFO");
            // The view and page have just changed, so a few more ticks run before the second
            // picture is taken.
            rig.playAndTick (6);
            image = editortest::savePicture (*rig.editor, "modulation-all-lfo" + suffix);
            const auto d = (panel.modulationArea().lfoDepthKnobs[1]->getBounds().toFloat() * scale).toNearestInt();
            EXPECT_GT (editortest::countNear (image, d, bassui::lfoColour (1), 40), 20) << suffix;
        }
}
} // namespace qv::bass

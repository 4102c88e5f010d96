// The MOVE page's views beyond the page's texts: the LFO views as they draw a shape inside their
// plot (with and without the header, from the phase, with the live dot, squeezed), the one view of
// an LFO tab letting clicks through, every tab free of overlaps,
// the shape menu's gesture; the wheel's and pressure's dots; the "save macros" flow with its
// question before a replace; a lane's playing step under a playing host transport, pictured in
// both looks; and a lane stroke and a depth drag with the real pointer, one undo step each.

#include "sampler/tests/MoveTestSupport.h"
#include "sampler/editor/move/LfoView.h"
#include "sampler/editor/move/MacroSets.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/move/ModSources.h"
#include "uikit/mod/DepthKnob.h"
#include "uikit/mod/StepFills.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using movetest::movePage;
using movetest::setPlain;
using movetest::steps;

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The rows of a column that hold the colour, as [first, last]; {-1, -1} for none. */
std::pair<int, int> rowsOf (const juce::Image& image, int x, juce::Colour colour, int tolerance)
{
    std::pair<int, int> out { -1, -1 };
    for (int y = 0; y < image.getHeight(); ++y)
        if (near (image.getPixelAt (x, y), colour, tolerance))
        {
            if (out.first < 0)
                out.first = y;
            out.second = y;
        }
    return out;
}

/** Host blocks on the transport; the play head is taken off again before the transport goes. */
void playOn (TembrixProcessor& p, gtest::Transport& t, int blocks)
{
    juce::AudioBuffer<float> io (2, 400);
    p.setPlayHead (&t);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer none;
        io.clear();
        p.processBlock (io, none);
        t.samples += 400;
    }
    p.setPlayHead (nullptr);
}
} // namespace

//==============================================================================
// A square wave draws at exactly its two levels, so the plot's top, height and start show in
// which rows and columns the LFO's colour lies.
TEST (TembrixMoveViews, AViewDrawsTwoCyclesOfItsShapeInsideItsPlot)
{
    Rig rig;
    auto& p = *rig.processor;
    setPlain (p, "lfo2shape", 4.0f);
    struct Case
    {
        bool header;
        int w, h;
        float phase;
        const char* what;
    };
    const std::vector<Case> cases { { false, 76, 52, 0.0f, "a small view: the plot 8 pixels from the top" },
                                    { false, 76, 52, 0.25f, "a quarter cycle on: the first drop comes twice as soon" },
                                    { true, 240, 112, 0.0f, "the big view: the plot under the 24-pixel header" } };
    const auto colour = kitui::modSourceColour (1);
    for (const auto& c : cases)
    {
        setPlain (p, "lfo2phase", c.phase);
        p.modulation().publishLfoValue (1, -1.0f); // the live dot at the bottom right, where the wave is high
        LfoView view (p, 1);
        view.showHeader = c.header;
        view.setSize (c.w, c.h);
        const auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);

        const float header = c.header ? 24.0f : 0.0f, pw = (float) c.w - 16.0f, ph = (float) c.h - header - 16.0f;
        const float y0 = header + 8.0f + ph / 2.0f, high = y0 - ph * 0.45f, low = y0 + ph * 0.45f;
        // Column 10 lies in the first high half cycle: only the high level there.
        const auto [top, bottom] = rowsOf (image, 10, colour, 50);
        EXPECT_NEAR (top, high - 1.0f, 1.5f) << c.what;
        EXPECT_NEAR (bottom, high + 1.0f, 1.5f) << c.what;

        // The first column that reaches the low level: the first drop at a half cycle less the phase.
        int drop = -1;
        for (int x = 9; x < c.w - 8 && drop < 0; ++x)
            if (const auto rows = rowsOf (image, x, colour, 50); rows.second >= 0 && std::abs ((float) rows.second - (low + 1.0f)) < 2.0f)
                drop = x;
        const float dropAt = 8.0f + pw * (0.5f - c.phase) / 2.0f;
        EXPECT_NEAR ((float) drop, dropAt - 1.0f, 2.0f) << c.what;

        // The dot rides the output at the right edge, in the text colour.
        EXPECT_TRUE (near (image.getPixelAt ((int) (8.0f + pw), (int) low), uikit::Palette().text, 30)) << c.what;
    }

    // Too narrow for a plot: the wave squeezed onto x = 8, nothing drawn right of it.
    LfoView narrow (p, 1);
    narrow.setSize (16, 52);
    const auto image = narrow.createComponentSnapshot (narrow.getLocalBounds(), false, 1.0f);
    EXPECT_GE (rowsOf (image, 8, colour, 50).first, 0) << "the squeezed wave";
    for (int x = 11; x < 16; ++x)
        EXPECT_LT (rowsOf (image, x, colour, 50).first, 0) << x;
}

// Inside the page, on every tab: no control lies over another, and every one inside the page. A
// knob counts by what it draws of its dial (the dial's bounds keep 22 pixels round the face for
// the pointer; its arcs reach 12 past the face), not by its caption's width.
TEST (TembrixMoveViews, EveryTabShowsNothingOnTopOfAnything)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    const auto areaOf = [] (juce::Component& c) {
        if (auto* k = dynamic_cast<uikit::Knob*> (&c))
            return k->slider.getBounds().reduced (10) + k->getPosition();
        if (auto* d = dynamic_cast<uikit::DepthKnob*> (&c))
            return d->dial.getBounds().reduced (10) + d->getPosition();
        return c.getBounds();
    };
    for (const auto& tab : PageModel::tabsOf ("MOVE"))
    {
        panel.showPage (PageId (tab));
        std::vector<juce::Component*> shown;
        for (auto* c : page.getChildren())
            if (c->isVisible())
                shown.push_back (c);
        EXPECT_GE (shown.size(), 3u) << tab;
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (page.getLocalBounds().contains (areaOf (*shown[i]))) << tab << " " << areaOf (*shown[i]).toString();
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE (areaOf (*shown[i]).intersects (areaOf (*shown[k])))
                    << tab << ": " << areaOf (*shown[i]).toString() << " and " << areaOf (*shown[k]).toString();
        }
    }
}

// The shape menu's choice is a host gesture even when it picks the shape there already.
TEST (TembrixMoveViews, ChoosingTheTickedShapeAgainIsStillAGesture)
{
    struct Gestures : juce::AudioProcessorListener
    {
        int begins = 0, ends = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
    } host;
    Rig rig;
    auto& p = *rig.processor;
    auto& page = movePage (rig);
    setPlain (p, "lfo2shape", 2.0f);
    p.addListener (&host);
    page.applyLfoShape (1, 3); // "saw up", ticked already
    p.removeListener (&host);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_EQ ((int) kitui::plainValue (p, "lfo2shape"), 2);
    EXPECT_EQ (page.lfoShapeButtons[1]->caption, "saw up");
}

// An LFO tab shows one view, of the tab's own LFO with its name and rate, beside the knobs; a click
// on it reaches what lies under it.
TEST (TembrixMoveViews, TheViewShowsTheTabsLfoAndLetsClicksThrough)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    for (const auto* tab : { "LFO1", "LFO3" })
    {
        panel.showPage (PageId (tab));
        const int shown = juce::String (tab).getTrailingIntValue() - 1;
        ASSERT_TRUE (page.bigView.isVisible()) << tab;
        EXPECT_EQ (page.bigView.lfo, shown);
        EXPECT_TRUE (page.bigView.showHeader);
        const auto b = page.bigView.getBoundsInParent();
        EXPECT_TRUE (page.getLocalBounds().contains (b));
        const auto centre = panel.getLocalPoint (&page, b.getCentre());
        auto* under = panel.getComponentAt (centre);
        EXPECT_EQ (dynamic_cast<LfoView*> (under), nullptr) << "a click on a view reaches what lies under it";
        int views = 0;
        for (auto* c : page.getChildren())
            views += c->isVisible() && dynamic_cast<LfoView*> (c) != nullptr ? 1 : 0;
        EXPECT_EQ (views, 1) << tab;
    }
    panel.showPage (PageId ("MACROS"));
    EXPECT_FALSE (page.bigView.isVisible());
}

//==============================================================================
// The wheel's and pressure's dots (on the page and in the row at the lower right) ride what the
// player does, as -1 down to +1 fully up.
TEST (TembrixMoveViews, TheExpressionDotsRideTheWheelAndPressure)
{
    Rig rig;
    auto& handles = *dynamic_cast<ModHandles*> (&rig.panel().room ("mod handles"));
    auto& page = movePage (rig);
    struct Case
    {
        juce::MidiMessage message;
        int source;
        float level;
    };
    const std::vector<Case> cases { { juce::MidiMessage::controllerEvent (1, 1, 0), 3, -1.0f },
                                    { juce::MidiMessage::controllerEvent (1, 1, 127), 3, 1.0f },
                                    { juce::MidiMessage::channelPressureChange (1, 127), 4, 1.0f },
                                    { juce::MidiMessage::aftertouchChange (1, 60, 0), 4, -1.0f } };
    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        midi.addEvent (c.message, 0);
        rig.play (midi);
        EXPECT_FLOAT_EQ (handles.moveHandles[c.source]->level(), c.level) << c.message.getDescription();
        EXPECT_FLOAT_EQ (page.lfoHandles[c.source]->level(), c.level) << c.message.getDescription();
    }
}

//==============================================================================
// The two macro-set buttons on MOVE / MACROS read "load set" and "save set", as the status line
// after a save names them, and the hint line names them so too.
TEST (TembrixMoveViews, TheMacroSetButtonsReadLoadSetAndSaveSet)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    panel.showPage (PageId ("MACROS"));
    struct Case
    {
        uikit::Button& button;
        const char *name, *caption, *hint;
    };
    for (const auto& c : { Case { page.loadMacros, "load macros", "load set", "ready made sets and your own: three macros with their steps" },
                           Case { page.saveMacros, "save macros", "save set", "keep these three macros and their steps, for any preset" } })
    {
        ASSERT_TRUE (uikit::isVisibleToTheRoot (c.button)) << c.name;
        EXPECT_EQ (c.button.getName(), c.name);
        EXPECT_EQ (c.button.caption, c.caption) << c.name;
        const auto at = panel.getLocalPoint (&c.button, c.button.getLocalBounds().getCentre());
        const auto hint = uikit::hintAt (panel, at);
        EXPECT_EQ (hint.name, c.caption) << c.name;
        EXPECT_EQ (hint.text, c.hint) << c.name;
    }
    // No other control of the page still reads the old captions.
    for (auto* child : page.getChildren())
        if (auto* b = dynamic_cast<uikit::Button*> (child))
            EXPECT_FALSE (b->caption.endsWith (" macros")) << b->caption;

    edtest::savePicture (*rig.editor, "move macros");
    page.saveMacros.onClick();
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "Save macros");
    panel.promptBox().press (false);
}

//==============================================================================
// The "save macros" flow in the window: the name and folder asked for, a name that exists asked
// about before it is replaced (and left alone on cancel), names of nothing ignored, and a name's
// folders kept inside the macro folder.
TEST (TembrixMoveViews, SavingAMacroSetAsksBeforeReplacingAndStaysInItsFolder)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& model = p.modulation().model();
    const auto folder = model.macroFolder();
    const auto answered = [&panel] { return qtest::pumpUntil ([&panel] { return ! panel.promptBox().isOpen(); }, 10000); };

    kitui::askSaveMacroSet (panel);
    ASSERT_TRUE (panel.promptBox().isOpen());
    auto* box = panel.promptBox().current();
    EXPECT_EQ (box->request.title, "Save macros");
    EXPECT_EQ (box->nameField.getText(), "My Macros");
    box->nameField.setText ("Soft One");
    panel.promptBox().press (true);
    ASSERT_TRUE (answered());
    const auto file = folder.getChildFile ("Soft One.tbmacros");
    ASSERT_TRUE (qtest::pumpUntil ([&] { return file.existsAsFile(); }, 10000));
    EXPECT_EQ (panel.statusLine().text(), "macros saved: LOAD SET puts them on any kit");

    // The same name again: asked first; cancelled, the file stays as it was.
    ASSERT_TRUE (file.replaceWithText ("kept"));
    kitui::confirmSaveMacroSet (panel, "Soft One");
    ASSERT_TRUE (panel.promptBox().isOpen());
    EXPECT_EQ (panel.promptBox().current()->request.title, "Replace macros?");
    EXPECT_EQ (panel.promptBox().current()->request.message, "\"Soft One\" already exists. Replace it?");
    panel.promptBox().press (false);
    ASSERT_TRUE (answered());
    EXPECT_EQ (file.loadFileAsString(), "kept");
    kitui::confirmSaveMacroSet (panel, "Soft One");
    panel.promptBox().press (true);
    ASSERT_TRUE (answered());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return file.loadFileAsString() != "kept"; }, 10000)) << "replaced once confirmed";

    // Nothing but blanks and slashes is no name; climbing out of the folder is not a folder.
    const auto before = model.listMacroFiles();
    kitui::confirmSaveMacroSet (panel, "  / /  ");
    EXPECT_FALSE (panel.promptBox().isOpen());
    EXPECT_EQ (model.listMacroFiles(), before);
    kitui::confirmSaveMacroSet (panel, "../../Outside");
    EXPECT_FALSE (folder.getParentDirectory().getChildFile ("Outside.tbmacros").existsAsFile());
    EXPECT_FALSE (folder.getParentDirectory().getParentDirectory().getChildFile ("Outside.tbmacros").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Outside.tbmacros").existsAsFile());
}

//==============================================================================
// Lane 1 on and 8 steps long, lane 2 off, lane 3 empty: every cell in its beat's shade, whole
// within the lane's length and at a quarter past it; a value's bar as tall as the value (at least
// 2 px) in the macro's colour, at a quarter past the length and dimmed on a lane that is off; a
// split step's bars side by side, a pixel apart.
TEST (TembrixMovePictures, StepCellsShowTheLengthTheBeatsAndTheValues)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& panel = rig.panel();
        auto& page = movePage (rig);
        auto& model = rig.processor->modulation().model();
        panel.setDarkMode (dark);
        auto& lanes = model.lanes();
        for (auto& lane : lanes)
        {
            lane.on = false;
            lane.length = 16;
            for (int s = 0; s < 16; ++s)
            {
                lane.splitStep (s, 1);
                lane.setValue (s, 0, 0.0f);
            }
        }
        lanes[0].on = true;
        lanes[0].length = 8;
        lanes[0].setValue (1, 0, 0.5f);
        lanes[0].setValue (3, 0, 0.01f);
        lanes[0].setValue (9, 0, 0.5f);
        lanes[0].splitStep (6, 3);
        lanes[0].setValue (6, 0, 1.0f);
        lanes[0].setValue (6, 1, 0.0f);
        lanes[0].setValue (6, 2, 0.6f);
        lanes[1].setValue (1, 0, 0.5f);
        model.publishLanes();
        panel.showPage (PageId ("STEPS"));
        panel.timerCallback();
        const auto look = juce::String (dark ? " dark" : " light");
        const auto picture = edtest::savePicture (panel, "move-step-cells" + look);
        ASSERT_TRUE (picture.isValid());

        const auto at = page.lanes.getPosition() + page.getPosition();
        const auto pixel = [&] (int k, int s, int dx, int dy) {
            return picture.getPixelAt (at.x + StepLanes::stepX + StepLanes::stepPitch * s + dx, at.y + StepLanes::bandY + StepLanes::pitch * k + dy);
        };
        const auto& palette = panel.look.palette;
        const auto back = pixel (2, 0, 21, 25); // between two cells
        ASSERT_LE (qtest::colourDistance (back, palette.back), 2) << look;
        const auto cellColour = [&] (int s, float weight) {
            const bool offBeat = (s / 4) % 2 == 1;
            return back.overlaidWith (offBeat ? palette.field.withAlpha (0.55f * weight) : palette.tint.withMultipliedAlpha (weight));
        };
        const auto expectNear = [&] (juce::Colour got, juce::Colour want, const juce::String& what) {
            EXPECT_LE (qtest::colourDistance (got, want), 4) << what << look << ": " << got.toDisplayString (true) << " for "
                                                             << want.toDisplayString (true);
        };

        // The cells: lane 3 whole, lane 1 whole up to its length and a quarter past it.
        for (int s = 0; s < 16; ++s)
        {
            expectNear (pixel (2, s, 10, 25), cellColour (s, 1.0f), "lane 3's cell " + juce::String (s));
            expectNear (pixel (0, s, 10, 8), cellColour (s, s < 8 ? 1.0f : 0.25f), "lane 1's cell " + juce::String (s));
        }

        // The bars.
        const auto macro = [] (int k, float alpha) { return kitui::macroColour (k).withMultipliedAlpha (alpha); };
        expectNear (pixel (0, 1, 10, 40), cellColour (1, 1.0f).overlaidWith (macro (0, 1.0f)), "half a step's bar");
        expectNear (pixel (0, 1, 10, 27), cellColour (1, 1.0f).overlaidWith (macro (0, 1.0f)), "the bar's top");
        expectNear (pixel (0, 1, 10, 23), cellColour (1, 1.0f), "over the bar");
        expectNear (pixel (0, 3, 10, 49), cellColour (3, 1.0f).overlaidWith (macro (0, 1.0f)), "a tiny value's two pixels");
        expectNear (pixel (0, 3, 10, 46), cellColour (3, 1.0f), "over the tiny value's bar");
        expectNear (pixel (0, 9, 10, 40), cellColour (9, 0.25f).overlaidWith (macro (0, 0.25f)), "a bar past the length");
        expectNear (pixel (1, 1, 10, 40), cellColour (1, 1.0f).overlaidWith (macro (1, 0.45f)), "a bar on a lane that is off");

        // Step 7 of lane 1 in three parts of 6 px, a pixel apart: 1, 0, 0.6.
        const auto part = cellColour (6, 1.0f).overlaidWith (macro (0, 1.0f));
        expectNear (pixel (0, 6, 3, 45), part, "the first part");
        expectNear (pixel (0, 6, 3, 10), part, "the first part, whole");
        expectNear (pixel (0, 6, 6, 45), cellColour (6, 1.0f), "the pixel between two parts");
        expectNear (pixel (0, 6, 10, 45), cellColour (6, 1.0f), "the empty part");
        expectNear (pixel (0, 6, 17, 45), part, "the third part");
        expectNear (pixel (0, 6, 17, 15), cellColour (6, 1.0f), "over the third part");
    }
}

//==============================================================================
// The host plays from beat 1.25: lane 1's sixteenths are at step 5, later at beat 2.3 at step 9;
// the STEPS tab outlines that step and no other, in both looks.
TEST (TembrixMovePictures, ALanesPlayingStepFollowsTheHostTransport)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& p = *rig.processor;
        auto& panel = rig.panel();
        auto& page = movePage (rig);
        panel.setDarkMode (dark);
        auto& lane = p.modulation().model().lanes()[0];
        juce::Random random (5);
        uikit::fillStepLane (lane, 3, random);
        lane.on.store (true);
        p.modulation().model().publishLanes();
        panel.showPage (PageId ("STEPS"));

        gtest::Transport t;
        t.playing = true;
        for (const auto& [beat, step] : std::vector<std::pair<double, int>> { { 1.25, 5 }, { 2.3, 9 } })
        {
            t.startBeat = beat;
            t.samples = 0;
            playOn (p, t, 2);
            ASSERT_EQ (p.modulation().laneStep (0), step) << "the processor's step on the host's beat";
            panel.tick();
            const auto picture = edtest::savePicture (panel, juce::String ("move steps playing ") + juce::String (step) + (dark ? " dark" : " light"));
            ASSERT_TRUE (picture.isValid());
            const auto at = page.lanes.getPosition() + page.getPosition();
            // The outline runs along the top of the step's cell, in the text colour; no other
            // step's top has it, nor any step of a lane that is off.
            const auto outlined = [&] (int s, int k) {
                const juce::Rectangle<int> top (at.x + StepLanes::stepX + StepLanes::stepPitch * s + 4,
                                                at.y + StepLanes::bandY + StepLanes::pitch * k, StepLanes::cell - 8, 1);
                return qtest::countNear (picture, top, panel.look.palette.text, 40) == top.getWidth();
            };
            const auto look = juce::String (dark ? " dark" : " light");
            EXPECT_TRUE (outlined (step, 0)) << "step " << step << look;
            for (int other = 0; other < 16; ++other)
            {
                if (other != step)
                {
                    EXPECT_FALSE (outlined (other, 0)) << "step " << other << " while " << step << " plays" << look;
                }
                EXPECT_FALSE (outlined (other, 1)) << "a lane that is off outlines nothing: step " << other << look;
            }
        }
    }
}

//==============================================================================
// With the real pointer: a stroke across five steps of a lane, and a drag of LFO 1's depth knob,
// are one undo step each, and undo takes the whole stroke back.
TEST (TembrixMovePageOnScreen, AStrokeAcrossALaneAndADepthDragAreOneUndoStepEach)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    auto& lane = p.modulation().model().lanes()[0];
    panel.showPage (PageId ("STEPS"));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return page.lanes.isShowing(); }, 10000));
    std::array<float, 16> before {};
    for (int s = 0; s < 16; ++s)
        before[(size_t) s] = lane.value (s, 0);
    p.history().clear();
    const auto settled = [&p] { return qtest::pumpUntil ([&p] { return ! p.history().isPending(); }, 10000); };

    // From the top of step 1 down to the bottom of step 5: values falling from 1 to 0.
    const auto origin = page.lanes.getScreenPosition();
    const auto at = [&] (int step, float value) {
        return origin + juce::Point<int> (StepLanes::stepX + StepLanes::stepPitch * step + StepLanes::cell / 2,
                                          StepLanes::bandY + juce::roundToInt ((1.0f - value) * StepLanes::band));
    };
    ASSERT_TRUE (screen.input.moveTo (at (0, 1.0f)));
    ASSERT_TRUE (screen.input.press (true));
    for (int s = 1; s <= 4; ++s)
        ASSERT_TRUE (screen.input.dragTo (at (s, 1.0f - (float) s / 4.0f)));
    ASSERT_TRUE (screen.input.press (false));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return page.lanes.draggedLane < 0; }, 10000));
    ASSERT_TRUE (settled());
    EXPECT_NEAR (lane.value (0, 0), 1.0f, 1.0e-5f);
    EXPECT_NEAR (lane.value (2, 0), 0.5f, 0.05f);
    EXPECT_NEAR (lane.value (4, 0), 0.0f, 1.0e-5f);
    EXPECT_EQ (p.history().undoSteps().size(), 1u) << "one stroke, one step";
    p.history().undo();
    for (int s = 0; s < 5; ++s)
        EXPECT_NEAR (lane.value (s, 0), before[(size_t) s], 1.0e-5f) << "undo takes back step " << s + 1;

    panel.showPage (PageId ("LFO1"));
    page.edits.assignModulation (0, "cutoff");
    ASSERT_TRUE (settled());
    const auto stepsBefore = p.history().undoSteps().size();
    auto& depthKnob = *page.lfoDepthKnobs[0];
    ASSERT_TRUE (qtest::pumpUntil ([&] { return depthKnob.isShowing(); }, 10000));
    const auto from = screen.centreOf (depthKnob.dial);
    ASSERT_TRUE (screen.input.moveTo (from));
    ASSERT_TRUE (screen.input.press (true));
    for (int dy = 8; dy <= 40; dy += 8)
        ASSERT_TRUE (screen.input.dragTo (from - juce::Point<int> (0, dy)));
    ASSERT_TRUE (screen.input.press (false));
    ASSERT_TRUE (settled());
    const auto routes = p.modulation().model().copyLfoRoutes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_GT (routes[0].depth, 0.55f) << "dragged up, the depth rose";
    EXPECT_NEAR (routes[0].depth, (float) depthKnob.getValue(), 1.0e-6f);
    EXPECT_EQ (p.history().undoSteps().size(), stepsBefore + 1) << "the whole drag is one undo step";
}
} // namespace qv::sampler

// The panel's macro wiring, driven with mouse events on its components: the macro menu and the
// name strip rename a macro, the macro-set buttons save a set into a folder, load it back, put a
// factory set on and delete a saved one, every lane edit (a drawn value, the lane buttons, the
// length and step menus) is one undo step, the background's menu stops all sound, the fit button
// starts and stops the fit whose results land on the layer once, and the live view's clip level.

#include "PanelMenusSupport.h"

#include "bass/processor/MacroSets.h"
#include "testing/TestSupport.h"

namespace qv::bass
{
using editortest::Rig;
using paneltest::event;
using paneltest::Menus;

namespace
{
/** Presses the open prompt's button with this in its name field, and waits for the answer. */
bool answerPrompt (GruntelPanel& panel, const juce::String& typed)
{
    // The box is null while no prompt is open, so the helper answers false and the caller's
    // ASSERT_TRUE stops there. A true result only says the work settled: the prompt may be open
    // again with a follow-up question.
    auto* box = panel.macrosArea().namePrompt.current();
    if (box == nullptr)
        return false;
    // The false sends no change message, so the name counts only once the button is pressed.
    box->nameField.setText (typed, false);
    panel.macrosArea().namePrompt.press (true);
    return qtest::settle (10000);
}

// Flattens the links to text in list order, so one string compare covers count, order and targets.
// Macros count from 0: macro 2 on two knobs gives "1:cutoff;1:emphasis;", and no links give an
// empty string.
juce::String linksText (GruntelProcessor& p)
{
    juce::String t;
    for (const auto& l : p.modulation().copyMacroLinks())
        t << l.macro << ":" << l.param << ";";
    return t;
}
} // namespace

TEST (GruntelPanelMacros, TheMacroMenuAndTheNameStripRenameAMacroAsOneUndoStep)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    Menus menus (panel);
    panel.showSimplePage ("MACROS");
    auto& slider = panel.knob ("macro1")->slider;
    // True means the learn overlay leaves this click to the panel, which then builds one menu
    // holding both the macro items and the learn item.
    EXPECT_TRUE (panel.learnMenu()->onRightClick (&slider));
    const auto c = slider.getLocalBounds().toFloat().getCentre();
    // The event goes to the panel's own handler but names the slider as its component, and its
    // points are in the slider's coordinates.
    panel.mouseUp (event (slider, c, c, paneltest::right));
    ASSERT_EQ (menus.shown, 1);
    const auto texts = menus.texts();
    for (const auto* item : { "rename \"macro 1\"...", "save macros...", "load macros..." })
        EXPECT_TRUE (texts.contains (item)) << item;
    EXPECT_TRUE (menus.items().count (uikit::MidiLearnUI::learnItem));

    ASSERT_TRUE (menus.choose ("rename \"macro 1\"..."));
    ASSERT_TRUE (panel.macrosArea().namePrompt.isOpen());
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->request.title, "Rename macro");
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->nameField.getText(), "macro 1");
    ASSERT_TRUE (answerPrompt (panel, "  a twenty letter name  "));
    // Trimming comes before the cut. The trimmed text has 20 characters and the 16th is the space
    // after "letter", so that space stays at the end of the name.
    EXPECT_EQ (proc.macroName (0), "a twenty letter ") << "trimmed, then its first 16 characters";
    EXPECT_EQ (panel.knob ("macro1")->label, "a twenty letter ");
    // Closes the rename as its own step, so that the undo below has a finished step to take back.
    paneltest::commit (proc);
    proc.history().undo();
    EXPECT_EQ (proc.macroName (0), "macro 1");

    // On the all-controls page a click on a macro's name strip asks for its name.
    panel.setView (GruntelPanel::allControls);
    panel.showAllPage ("MACROS");
    // The columns are 272 apart, so twice that is the third macro: x = 36 + 544 + 40 = 620. The
    // strip is hit through the panel itself, not through a child component.
    const juce::Point<float> strip (36.0f + 272.0f * 2 + 40.0f, 226.0f);
    panel.mouseUp (event (panel, strip, strip, paneltest::left));
    ASSERT_TRUE (panel.macrosArea().namePrompt.isOpen());
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->nameField.getText(), "macro 3");
    // The capital M is typed on purpose: the name reads back as the lower-case default, so the
    // match with the default ignores case.
    ASSERT_TRUE (answerPrompt (panel, "Macro 3"));
    EXPECT_EQ (proc.macroName (2), "macro 3") << "its own default name clears it";
}

TEST (GruntelPanelMacros, MacroSetsAreSavedIntoAFolderLoadedBackAndDeleted)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    Menus menus (panel);
    panel.showAllPage ("MACROS");
    ASSERT_TRUE (proc.applyFactoryMacroSet (2));
    const auto saved = linksText (proc);
    // Without this check an empty set would make the later comparison hold even if loading did
    // nothing, since the macros are cleared before the load.
    ASSERT_TRUE (saved.isNotEmpty());

    ASSERT_TRUE (panel.macrosArea().saveMacrosButton.isVisible());
    paneltest::click (panel.macrosArea().saveMacrosButton);
    ASSERT_TRUE (panel.macrosArea().namePrompt.isOpen());
    // This pointer is for the first prompt only. Every answer can close the prompt or bring up
    // another, so the later steps ask for current() again.
    auto* box = panel.macrosArea().namePrompt.current();
    EXPECT_EQ (box->request.title, "Save macros");
    EXPECT_EQ (box->nameField.getText(), "My Macros");
    EXPECT_TRUE (box->request.folderPicker);
    const auto image = editortest::savePicture (*rig.editor, "macros-save-prompt");
    // The button's bounds are relative to the box, so the box's position is added to find it in
    // the picture. At scale 1 the component units are also the picture's pixels.
    EXPECT_GT (editortest::countNear (image, box->okButton.getBounds() + box->getPosition(), editortest::bassAccent, 40), 50)
        << "the prompt is drawn in the window's look";
    // The part before the slash becomes the folder and the rest the set's name, which is how the
    // list of saved sets shows it too.
    ASSERT_TRUE (answerPrompt (panel, "Panel Sets/Wob"));
    EXPECT_TRUE (listMacroSetFiles().contains ("Panel Sets/Wob"));
    EXPECT_EQ (panel.flashedText(), "saved macros \"Panel Sets/Wob\". Load macros puts them on any preset");

    // The same name again asks before it replaces; the next save prompt starts in that folder.
    paneltest::click (panel.macrosArea().saveMacrosButton);
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->request.folder, "Panel Sets");
    // Only "Wob" is typed, but the picked folder makes it "Panel Sets/Wob", which exists. The
    // answer therefore settles with a second question open instead of a saved file.
    ASSERT_TRUE (answerPrompt (panel, "Wob")) << "typed into the picked folder";
    ASSERT_TRUE (panel.macrosArea().namePrompt.isOpen());
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->request.title, "Replace macros?");
    // The replace question needs no name, so its button is pressed directly instead of through
    // answerPrompt.
    panel.macrosArea().namePrompt.press (true);
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_FALSE (panel.macrosArea().namePrompt.isOpen());

    // Loaded back over cleared macros, from the menu under the load button.
    proc.modulation().clearMacros();
    paneltest::click (panel.macrosArea().loadMacrosButton);
    EXPECT_EQ (menus.lastTarget, &panel.macrosArea().loadMacrosButton);
    // The menu holds "Wob" twice, once to load and once to delete. choose() walks the items by
    // rising id and takes the first, which is the load item.
    ASSERT_TRUE (menus.choose ("Wob"));
    EXPECT_EQ (linksText (proc), saved);
    EXPECT_EQ (panel.flashedText(), "macros \"Panel Sets/Wob\" on. Turn a macro to hear it");

    // A factory set goes on as one undo step.
    paneltest::commit (proc);
    // The loaded set was committed just before this, so undoing the factory set stops at the
    // loaded links and does not go on to the cleared macros.
    paneltest::click (panel.macrosArea().loadMacrosButton);
    ASSERT_TRUE (menus.choose ("Pump 1/4"));
    EXPECT_EQ (panel.flashedText(), "Pump 1/4: ducks on every beat and swells back, like a sidechain");
    // Shows that the factory set really changed the links; otherwise the undo below would prove
    // nothing.
    EXPECT_NE (linksText (proc), saved);
    paneltest::commit (proc);
    proc.history().undo();
    EXPECT_EQ (linksText (proc), saved);

    // "delete" holds the same tree: its Wob asks, then moves the file to the trash.
    paneltest::click (panel.macrosArea().loadMacrosButton);
    // Zero stands for "not found": an item with id 0 is never collected, so no real entry can have
    // it.
    int deleteId = 0;
    for (const auto& [id, text] : menus.items())
        if (text == "Wob")
            deleteId = id; // the later one: the delete tree follows the load tree
    ASSERT_GT (deleteId, 0);
    // Answers the menu by id, because choose ("Wob") would pick the load item, whose id is lower.
    menus.pending (deleteId);
    ASSERT_TRUE (panel.macrosArea().namePrompt.isOpen());
    EXPECT_EQ (panel.macrosArea().namePrompt.current()->request.title, "Delete macros");
    panel.macrosArea().namePrompt.press (true);
    ASSERT_TRUE (qtest::settle (10000));
    EXPECT_FALSE (listMacroSetFiles().contains ("Panel Sets/Wob"));
}

TEST (GruntelPanelMacros, MappingAKnobAndItsRemoveMarkAreUndoStepsTheMarksFollow)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    panel.showAllPage ("MACROS");
    // Index 1 is the second macro, which is why its links read "1:" further down. The click
    // switches mapping on, and it stays on while other pages are opened.
    paneltest::click (panel.macrosArea().macroMapButtons[1]);
    ASSERT_EQ (panel.macrosArea().mappingMacro, 1);
    EXPECT_EQ (panel.macrosArea().macroMapButtons[1].caption, "mapping...");

    // Clicks on two knobs of another page link them; the page then lists them with their marks.
    panel.showAllPage ("SHAPE");
    // While a macro is being mapped, a left click on a knob links it. Each link is committed by
    // itself, so taking both back needs two undos at the end.
    for (const auto* id : { "cutoff", "emphasis" })
    {
        auto& slider = panel.knob (id)->slider;
        const auto c = slider.getLocalBounds().toFloat().getCentre();
        panel.mouseUp (event (slider, c, c, paneltest::left));
        paneltest::commit (proc);
    }
    EXPECT_EQ (linksText (proc), "1:cutoff;1:emphasis;");
    panel.showAllPage ("MACROS");
    // A second click on the same button ends the mapping, and the caption goes from "mapping..."
    // to the number of links.
    paneltest::click (panel.macrosArea().macroMapButtons[1]);
    EXPECT_EQ (panel.macrosArea().macroMapButtons[1].caption, "map  2");
    ASSERT_EQ (panel.macrosArea().removeSpots.size(), 2u);
    // The mark sits at x = 272 + 234 = 506, in the second macro's column, so the click on its
    // centre below lands at (520, 574).
    EXPECT_EQ (panel.macrosArea().removeSpots[1].area, juce::Rectangle<int> (272 + 234, 562, 28, 24));

    // The second mark takes "emphasis" off; undo puts it back and the marks follow on the tick.
    const auto mark = panel.macrosArea().removeSpots[1].area.getCentre().toFloat();
    // A mark is an area the panel keeps, not a component, so the click is sent to the panel in
    // panel coordinates. The list of marks shrinks at once, without waiting for a tick.
    panel.mouseUp (event (panel, mark, mark, paneltest::left));
    EXPECT_EQ (linksText (proc), "1:cutoff;");
    EXPECT_EQ (panel.macrosArea().removeSpots.size(), 1u);
    paneltest::commit (proc);
    proc.history().undo();
    EXPECT_EQ (linksText (proc), "1:cutoff;1:emphasis;");
    // Undo changes the processor only. The panel reads the links again on its timer, which the
    // test calls by hand so that it need not wait.
    panel.timerCallback();
    EXPECT_EQ (panel.macrosArea().macroMapButtons[1].caption, "map  2");
    EXPECT_EQ (panel.macrosArea().removeSpots.size(), 2u);
    // These two undos take back the "emphasis" link and then the "cutoff" link, the reverse of the
    // order in which they were mapped.
    proc.history().undo();
    proc.history().undo();
    EXPECT_EQ (linksText (proc), "");
    panel.timerCallback();
    EXPECT_EQ (panel.macrosArea().macroMapButtons[1].caption, "map");
    EXPECT_TRUE (panel.macrosArea().removeSpots.empty());
}

TEST (GruntelPanelMacros, EveryLaneEditIsOneUndoStep)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    Menus menus (panel);
    panel.showAllPage ("MACROS");
    auto& lane = proc.modulation().lanes()[0];
    auto* lanes = panel.placedView ("lanes");
    ASSERT_TRUE (lanes != nullptr && lanes->isVisible());

    // One predicate serves three checks: true after the edit, false after undo, true after redo.
    // An edit must therefore set something the lane does not already have.
    struct Case
    {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> edited;
    };
    // A step is 13 pixels wide, the first starts at x = 48 and the lane's top is at y = 426. Step
    // index 1, one pixel down, is (65, 427) in the panel; taking off the view's position makes it
    // local to the view.
    const auto laneAt = [&] (int step, int fromTop) {
        return juce::Point<float> ((float) (48 + 13 * step + 4), (float) (426 + fromTop)) - lanes->getPosition().toFloat();
    };
    const Case cases[] = {
        { "a value drawn on step 2",
          [&] {
              const auto p = laneAt (1, 1);
              // Press, drag and release form a single gesture that must end up as one undo step.
              // The point is one pixel below the top, where the value is full, and the release
              // carries no button.
              lanes->mouseDown (event (*lanes, p, p, paneltest::left));
              lanes->mouseDrag (event (*lanes, p.translated (0.0f, 1.0f), p, paneltest::left, true));
              lanes->mouseUp (event (*lanes, p, p, {}, true));
          },
          [&] { return lane.value (1, 0) == 1.0f; } },
        { "the rate button", [&] { paneltest::click (panel.stepsArea().stepRateButtons[0]); }, [&] { return lane.rate.load() == 3; } },
        { "the on button", [&] { paneltest::click (panel.stepsArea().stepOnButtons[0]); }, [&] { return lane.on.load(); } },
        { "the length menu",
          [&] {
              paneltest::click (panel.stepsArea().stepLengthButtons[0]);
              // Fifteen entries starting at 2 run up to 16 steps. The items are sorted by id, so
              // begin() is the one with the lowest id.
              EXPECT_EQ (menus.items().size(), 15u);
              EXPECT_EQ (menus.items().begin()->second, "2 steps");
              menus.choose ("5 steps");
          },
          [&] { return lane.length.load() == 5; } },
        { "a fill from the step menu",
          [&] {
              // The menu opens on the press over the step at index 3. The length case was left
              // redone at 5 steps, so index 5 lies past the lane's end: the fill writes those
              // steps too.
              const auto p = laneAt (3, 20);
              lanes->mouseDown (event (*lanes, p, p, paneltest::right));
              menus.choose ("all full");
          },
          [&] { return lane.value (3, 0) == 1.0f && lane.value (5, 0) == 1.0f; } },
    };
    // The cases share one lane, and each is left redone for the next. Their order matters, because
    // the two undos after the loop count on the fill being last and the length before it.
    for (const auto& c : cases)
    {
        c.edit();
        ASSERT_TRUE (c.edited()) << c.what;
        paneltest::commit (proc);
        proc.history().undo();
        EXPECT_FALSE (c.edited()) << c.what << " is undone";
        proc.history().redo();
        EXPECT_TRUE (c.edited()) << c.what << " is redone";
    }
    // The lane buttons follow an undone edit on the next tick.
    paneltest::commit (proc);
    proc.history().undo(); // the fill
    proc.history().undo(); // the length
    panel.timerCallback();
    EXPECT_EQ (panel.stepsArea().stepLengthButtons[0].caption, "16 steps");
    // Only the fill and the length were undone, so the rate button still shows the division for
    // rate 3.
    EXPECT_EQ (panel.stepsArea().stepRateButtons[0].caption, "1/32");
}

TEST (GruntelPanelMacros, TheBackgroundsMenuStopsAllSound)
{
    Rig rig;
    auto& panel = rig.panel();
    Menus menus (panel);
    rig.processor->window().keyboardState.noteOn (1, 40, 0.8f);
    const juce::Point<float> beside (240.0f, 300.0f);
    // Makes sure no child component covers the point; otherwise the clicks below would not be
    // clicks on the background.
    ASSERT_EQ (panel.getComponentAt (beside.toInt()), &panel);
    panel.mouseUp (event (panel, beside, beside, paneltest::left));
    EXPECT_EQ (menus.shown, 0) << "a left click there does nothing";
    panel.mouseUp (event (panel, beside, beside, paneltest::right));
    ASSERT_TRUE (menus.choose ("stop all sound"));
    // The menu item does two things: it raises the request flag and clears the held note from the
    // keyboard state. The note was pressed above so that there is something to clear.
    EXPECT_TRUE (rig.processor->window().stopAllRequest.load());
    EXPECT_FALSE (rig.processor->window().keyboardState.isNoteOn (1, 40));
}

TEST (GruntelPanelMacros, TheFitButtonStartsAndStopsTheFitAndItsResultsLandOnce)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& fit = rig.processor->effects().fitUnit;
    panel.centreArea().setLayerShown (true);
    ASSERT_TRUE (panel.fitToBassButton().isVisible());
    paneltest::click (panel.fitToBassButton());
    // The status only moves on as audio is processed, so each pass plays a little and ticks the
    // panel before it looks again.
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        rig.playAndTick (1);
        return fit.status.load() == FitUnit::listeningToBass;
    }, 10000));
    EXPECT_EQ (panel.fitToBassButton().caption, "stop");
    rig.playAndTick (6);
    const auto image = editortest::savePicture (*rig.editor, "simple-layer-listening");
    EXPECT_GT (editortest::countNear (image, panel.fitToBassButton().getBounds(), editortest::bassAccent, 40), 400) << "the filled stop button";
    paneltest::click (panel.fitToBassButton());
    rig.playAndTick (2);
    // The same button stops the fit. The test asks only that it no longer listens, whatever state
    // it stops in.
    EXPECT_NE (fit.status.load(), FitUnit::listeningToBass);
    EXPECT_EQ (panel.fitToBassButton().caption, "fit to my bass");

    // A result the engine publishes lands on the layer once, turning it on.
    fit.suggestedCrossover = 95.0f;
    // The three suggestions are written before the count goes up, because the raised count is what
    // tells the panel to read them.
    fit.suggestedLevel = -3.0f;
    fit.suggestedFlip = true;
    fit.resultCount.fetch_add (1);
    panel.timerCallback();
    EXPECT_NEAR (rig.get ("lyunder"), 95.0f, 1.0f);
    EXPECT_NEAR (rig.get ("lylevel"), -3.0f, 0.1f);
    EXPECT_EQ (rig.get ("flip"), 1.0f);
    EXPECT_EQ (rig.get ("lyon"), 1.0f);
    // A value set by hand after the result has landed must survive the next tick. The count has
    // not changed since, so the panel must not put 95 back.
    gtest::set (*rig.processor, "lyunder", 70.0f);
    panel.timerCallback();
    EXPECT_NEAR (rig.get ("lyunder"), 70.0f, 1.0f);

    // A window opened after the fit does not put it on again.
    fit.resultCount.fetch_add (1);
    // The old window closes before it ticks, so it never sees this result. The new one must treat
    // the count it finds on opening as already dealt with. The earlier panel reference ends with
    // the old editor, hence rig.panel() below.
    rig.editor.reset();
    rig.editor = std::make_unique<GruntelEditor> (*rig.processor);
    rig.panel().timerCallback();
    EXPECT_NEAR (rig.get ("lyunder"), 70.0f, 1.0f);
}

TEST (GruntelPanelMacros, TheLiveViewsClipLevelTakesTheClippersRecordOnce)
{
    Rig rig;
    auto& panel = rig.panel();
    struct Case
    {
        float record, db;
    };
    // The record is a linear factor: 2 gives 20 * log10 (2) = 6.0206 dB and 1 gives 0 dB. Zero and
    // negative records have no logarithm and come out at the -100 dB floor.
    for (const auto& c : { Case { 1.0f, 0.0f }, Case { 2.0f, 6.0206f }, Case { 0.0f, -100.0f }, Case { -1.0f, -100.0f } })
    {
        rig.processor->window().clipAmount.store (c.record);
        EXPECT_NEAR (panel.centreArea().gainReductionDb(), c.db, 0.001f) << c.record;
        // Reading takes the record and leaves 1 behind, so a second read gives exactly 0 dB. A
        // second reader would therefore miss the clip.
        EXPECT_EQ (panel.centreArea().gainReductionDb(), 0.0f) << "taken and reset to 1";
    }
    EXPECT_TRUE (panel.centreArea().seeView.shavedDb != nullptr);
}
} // namespace qv::bass

namespace qv::bass
{
TEST (GruntelPanelMacros, PicturesOfMappedMacrosAndTheirLanes)
{
    for (const float scale : { 1.0f, 1.5f })
        for (const bool dark : { true, false })
        {
            // The scale is fixed when the rig is built, so each of the four scale and theme pairs
            // gets its own rig and its own picture names, such as "-dark-x1.5".
            Rig rig (scale, false, false);
            auto& panel = rig.panel();
            panel.applyDarkMode (dark);
            ASSERT_TRUE (rig.processor->applyFactoryMacroSet (8)); // three lanes that ramp, links on all three macros
            rig.processor->modulation().setMacroName (0, "bright");
            panel.showAllPage ("MACROS");
            // Playing and ticking lets the panel pick up the new links, name and page before the
            // picture is taken.
            rig.playAndTick (12);
            const auto suffix = (dark ? juce::String ("-dark") : juce::String ("-light")) + "-x" + juce::String (scale, 1);
            auto image = editortest::savePicture (*rig.editor, "macros-all" + suffix);
            // Each macro lists its links: a bar of its colour in the link rows.
            for (int k = 0; k < 3; ++k)
            {
                // Layout units become picture pixels: at scale 1.5 the top at 532 moves to 798 and
                // the 100 by 90 area grows to 150 by 135.
                const auto rows = (juce::Rectangle<float> ((float) GruntelPanel::columnX (k) + 104.0f, 532.0f, 100.0f, 90.0f) * scale).toNearestInt();
                EXPECT_GT (editortest::countNear (image, rows, GruntelPanel::macroColour (k), 40), 10) << k << suffix;
            }
            panel.setView (GruntelPanel::simple);
            panel.showSimplePage ("MACROS");
            panel.stepsToggle().onClick();
            rig.playAndTick (12);
            image = editortest::savePicture (*rig.editor, "macros-simple-steps" + suffix);
            // The simple view draws the lane elsewhere than the all-controls page, so it has its
            // own area: at scale 1.5 it starts at (564, 603) and is 504 by 84.
            const auto lane = (juce::Rectangle<float> (376.0f, 402.0f, 336.0f, 56.0f) * scale).toNearestInt();
            EXPECT_GT (editortest::countNear (image, lane, GruntelPanel::macroColour (0), 40), 100) << suffix;
        }
}
} // namespace qv::bass

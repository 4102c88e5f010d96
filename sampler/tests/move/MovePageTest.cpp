// The MOVE page: a source dot dragged with the real pointer onto the cutoff knob adds a route that
// moves the rendered brightness at the LFO's rate; knobs mapped to a macro by clicking follow it,
// and a macro set saved and loaded again brings the links back; a failed save says so; the texts
// of the page follow the routes; the step lanes' drawing maths; menu ids that never meet; and
// pictures of the page in both looks.

#include "sampler/tests/MoveTestSupport.h"
#include "sampler/editor/move/LfoView.h"
#include "sampler/editor/move/MacroSets.h"
#include "sampler/editor/move/ModHandles.h"
#include "sampler/editor/move/ModSources.h"
#include "sampler/editor/move/ModTargets.h"
#include "sampler/editor/move/MovePage.h"
#include "sampler/editor/widgets/WordRow.h"
#include "testing/Measure.h"
#include "testing/OnScreen.h"
#include "framework/settings/Settings.h"
#include "uikit/menus/Menus.h"
#include "uikit/mod/DepthKnob.h"
#include "uikit/mod/StepFills.h"

#include <set>

namespace qv::sampler
{
namespace
{
using edtest::Rig;
using movetest::movePage;
using movetest::setPlain;
using movetest::steps;
using movetest::visibleKnob;


/** Brightness of the held middle C every 20 ms over two seconds: its second and third harmonics'
    level over the fundamental's, which follows the filter's cutoff. */
std::vector<float> brightnessOverTime (TembrixProcessor& p)
{
    // No note-off is added, so the tone is held through the whole measurement and changes in
    // brightness are not the end of a note.
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    std::vector<float> out;
    // 960 samples are 20 ms at 48000 Hz, so the 100 measured windows cover two seconds.
    const int window = 960, blocks = 100;
    juce::AudioBuffer<float> io (2, window);
    for (int b = 0; b < blocks + 10; ++b)
    {
        io.clear();
        juce::MidiBuffer midi;
        if (b == 0)
            midi = on;
        // Each window is rendered as four blocks of 240 samples. The view refers to io's own
        // memory at that offset, so the four blocks lie end to end in io with nothing to copy.
        for (int off = 0; off < window; off += 240)
        {
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, off, 240);
            juce::MidiBuffer none;
            // The note-on goes to the first block only; handed to all four it would strike the
            // note again every 5 ms.
            p.processBlock (view, off == 0 ? midi : none);
        }
        if (b < 10)
            continue; // the attack
        const auto x = qtest::channel (io, 0);
        const double c = 261.6255653;
        // 5 * 48000 / 261.6256 is 917.3 samples. The second and third harmonics complete ten and
        // fifteen cycles in the same span, so one length suits all three.
        const int cycles = 917; // five whole cycles of the fundamental: no leakage between the three
        const double fundamental = qtest::toneAmplitude (x, c, 48000.0, 0, cycles);
        const double upper = qtest::toneAmplitude (x, 2.0 * c, 48000.0, 0, cycles) + qtest::toneAmplitude (x, 3.0 * c, 48000.0, 0, cycles);
        // A silent window counts as 0 instead of dividing by nearly nothing, so a render without
        // sound gives a flat series.
        out.push_back (fundamental > 1.0e-9 ? (float) (upper / fundamental) : 0.0f);
    }
    return out;
}

/** The lag (in windows, 8..60) at which the series best matches itself. */
int strongestPeriod (const std::vector<float>& x)
{
    // The mean is taken off first; otherwise the constant part of the brightness would add about
    // the same large product at each lag and hide the movement.
    double mean = 0.0;
    for (float v : x)
        mean += v;
    mean /= (double) x.size();
    int best = -1;
    double bestScore = -1.0e30;
    // The range is 160 ms to 1.2 s. Lags under 8 are left out because neighbouring windows
    // resemble each other whatever the LFO does. The series must be longer than 60 values, or no
    // pairs remain at the longest lag.
    for (int lag = 8; lag <= 60; ++lag)
    {
        double s = 0.0;
        for (size_t i = 0; i + (size_t) lag < x.size(); ++i)
            s += (x[i] - mean) * (x[i + (size_t) lag] - mean);
        // Long lags have fewer pairs, 40 at lag 60 against 92 at lag 8 for 100 windows, so the sum
        // is averaged to keep the scores comparable.
        s /= (double) (x.size() - (size_t) lag);
        // On a tie the shorter lag stays, so a completely flat series gives 8.
        if (s > bestScore)
        {
            bestScore = s;
            best = lag;
        }
    }
    return best;
}

// The distance between the highest and the lowest value. The series must not be empty, since both
// iterators would then be the end and may not be read.
float spread (const std::vector<float>& x)
{
    const auto [lo, hi] = std::minmax_element (x.begin(), x.end());
    return *hi - *lo;
}

// Walks the menu and its sub-menus, adding to the caller's list. A row that opens a sub-menu
// counts only through its contents, and id 0, which JUCE keeps for "nothing chosen", is left out.
// Repeated ids are kept, which is what lets a caller find them.
void collectIds (const juce::PopupMenu& menu, std::vector<int>& ids)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            collectIds (*item.subMenu, ids);
        else if (item.itemID != 0)
            ids.push_back (item.itemID);
    }
}
} // namespace

//==============================================================================
TEST (TembrixMovePage, SourceNamesDepthTextsAndTheExpressionPages)
{
    // Sources count from 0: 0 to 2 are the LFOs, named from 1, then come the wheel and pressure.
    // Routes and assignModulation use the same numbers.
    const std::vector<std::pair<int, const char*>> names { { 0, "lfo 1" }, { 2, "lfo 3" }, { 3, "mod wheel" }, { 4, "pressure" } };
    for (const auto& [s, name] : names)
        EXPECT_EQ (kitui::modSourceName (s), name);

    // The value is rounded before the sign is chosen: 0.004 becomes 0 and so gets no plus, while
    // 0.456 becomes +46.
    const std::vector<std::pair<double, const char*>> depths { { 0.004, "0 %" }, { 0.456, "+46 %" }, { -0.5, "-50 %" },
                                                               { 1.0, "+100 %" }, { -0.35, "-35 %" }, { 0.0, "0 %" } };
    for (const auto& [v, text] : depths)
        EXPECT_EQ (uikit::depthText (v), text) << v;

    // The dots of the wheel and pressure ask for the fourth and fifth source's page.
    PageModel pages;
    for (const char* id : { "lfo4", "lfo5" })
    {
        const auto& page = pages.go (id);
        EXPECT_EQ (page.section, "MOVE") << id;
        EXPECT_EQ (page.tab, "EXPR") << id;
    }
}

// The phase is counted in cycles. Ramps 2 and 3 are read at a quarter, where rising and falling
// differ in sign, and shape 4 on either side of its half.
TEST (TembrixMovePage, TheWaveShapesAsTheViewDrawsThem)
{
    struct Case
    {
        int shape;
        double phi;
        float value;
    };
    // Shape 5 does not repeat after one cycle: phase 2.0 gives -0.9 where phase 0.0 gives 0.6.
    // Shape 6 passes between such values, 0.15 being halfway from 0.6 to -0.3. A number past the
    // shapes, here 9, still gives a value.
    const std::vector<Case> cases { { 0, 0.25, 1.0f },  { 0, 0.75, -1.0f }, { 1, 0.0, -1.0f }, { 1, 0.5, 1.0f },
                                    { 2, 0.25, -0.5f }, { 3, 0.25, 0.5f },  { 4, 0.1, 1.0f },  { 4, 0.6, -1.0f },
                                    { 5, 0.0, 0.6f },   { 5, 0.3, -0.3f },  { 5, 1.99, 0.0f }, { 5, 2.0, -0.9f },
                                    { 6, 0.0, 0.6f },   { 6, 0.125, 0.15f }, { 9, 0.0, 0.6f } };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoView::waveValue (c.shape, c.phi), c.value, 1.0e-4f) << c.shape << " at " << c.phi;
}

//==============================================================================
TEST (TembrixMovePage, DrawingStepValuesFollowsTheLaneGeometry)
{
    Rig rig;
    auto& lanes = movePage (rig).lanes;
    auto& lane = rig.processor->modulation().model().lanes()[1];
    // Step 2 is split before the drags so that the cases can tell its two parts from each other.
    lane.splitStep (2, 2);
    struct Case
    {
        int x, y, step, part;
        float value;
        const char* what;
    };
    const int top = StepLanes::bandY + StepLanes::pitch; // lane 1's value 1
    // Steps start at x 3 and are 22 pixels apart; the value falls from 1 to 0 over 50 pixels. So
    // top + 10 is 1 - 10 / 50 = 0.8, while top + 2 would be 0.96 and snaps to 1. For x, 3 + 44 +
    // 15 is 15 pixels into step 2, past its middle and so in part 1.
    const std::vector<Case> cases {
        { 3 + 5, top - 30, 0, 0, 1.0f, "above the lane: 1" },
        { 3 + 5, top + 80, 0, 0, 0.0f, "below the lane: 0" },
        { 3 + 22 + 5, top + 2, 1, 0, 1.0f, "within 0.06 of the top snaps to 1" },
        { 3 + 22 + 5, top + 48, 1, 0, 0.0f, "within 0.06 of the bottom snaps to 0" },
        { 3 + 22 * 3 + 5, top + 25, 3, 0, 0.5f, "the middle" },
        { 3 + 44 + 15, top + 25, 2, 1, 0.5f, "the second half of a split step" },
        { 3 + 44 + 21, top + 10, 2, 1, 0.8f, "the gap after a split step: its last part" },
        { 600, top + 40, 15, 0, 0.2f, "right of step 16: step 16" },
        { -40, top + 40, 0, 0, 0.2f, "left of step 1: step 1's first value" },
    };
    // Several cases write the same step, the first and the last among them, so each value is read
    // back right after its own drag.
    for (const auto& c : cases)
    {
        // The lane is passed in, not found from the point, so a drag that leaves the lane goes on
        // drawing in it with the value held to 0..1 and the step to 0..15.
        lanes.dragStepValue (1, { c.x, c.y });
        EXPECT_NEAR (lane.value (c.step, c.part), c.value, 1.0e-5f) << c.what;
    }
    // laneAt, unlike the drag, does not clamp: a point outside the steps' area belongs to no lane
    // and gives -1. The lower edge is exclusive, so top + band is already outside.
    EXPECT_EQ (StepLanes::laneAt ({ 10, top + 10 }), 1);
    EXPECT_EQ (StepLanes::laneAt ({ 10, top + StepLanes::band }), -1) << "the gap between lanes";
    EXPECT_EQ (StepLanes::laneAt ({ 3 + 16 * 22 - 2, top + 10 }), -1) << "right of the last step";
}

TEST (TembrixMovePage, FillsSplitsAndButtonMenusAreOneUndoStepEach)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& page = movePage (rig);
    auto& lane = p.modulation().model().lanes()[0];
    // Clearing the history here starts the count at this test's edits. Each edit is then committed
    // by hand, as edits in quick succession would otherwise join into one step.
    p.history().clear();

    // The second argument tells which of the lane's menus the choice came from: 0 is the rate, 1
    // the length and 2 the fill. The same number therefore means different things, as 4 does for
    // rate and fill below.
    page.lanes.applyStepsChoice (0, 1, 103); // 3 steps
    p.history().commit();
    EXPECT_EQ (lane.length.load(), 3);
    EXPECT_EQ (page.laneLengthButtons[0].caption, "3 steps");
    page.lanes.applyStepsChoice (0, 0, 4); // each step 1/32
    p.history().commit();
    EXPECT_EQ (page.laneRateButtons[0].caption, "1/32");
    // Step 5 lies beyond the length of 3 and can still be split, which lets the check after the
    // fill show that a fill reaches the steps past the length too.
    page.lanes.applyStepChoice (0, 5, 103);
    p.history().commit();
    EXPECT_EQ (lane.parts[5].load(), 3);
    page.lanes.applyStepsChoice (0, 2, 4); // rising
    p.history().commit();
    // The ramp spans the lane's length and starts again after it: step s gets (s % 3 + 1) / 3, so
    // step 4 gets 2/3.
    const float rising[] = { 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f };
    for (int s = 0; s < 6; ++s)
        EXPECT_NEAR (lane.value (s, 0), rising[s], 1.0e-5f) << s;
    EXPECT_EQ (lane.parts[5].load(), 1) << "a fill makes every step whole";
    EXPECT_EQ (steps (p), 4u);

    page.laneOnButtons[1].onClick();
    p.history().commit();
    EXPECT_TRUE (p.modulation().model().lanes()[1].on.load());
    EXPECT_TRUE (panelui::isLit (page.laneOnButtons[1])) << "a running lane's button is lit";
    page.laneGlideButtons[1].onClick();
    p.history().commit();
    EXPECT_TRUE (panelui::isLit (page.laneGlideButtons[1]));
    // Four steps from the menus above, plus one each for the on and the glide button.
    EXPECT_EQ (steps (p), 6u);
}

//==============================================================================
TEST (TembrixMovePage, MappedKnobsFollowTheMacroAndASavedSetComesBack)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    auto& model = p.modulation().model();
    panel.showPage (PageId ("MACROS"));
    p.history().clear();

    // The map button is a toggle over one shared state, mappingMacro: a click maps that macro, a
    // click on another macro's button moves the mapping there, and a second click on the same
    // button ends it with -1.
    page.mapButtons[1].onClick();
    EXPECT_EQ (page.edits.mappingMacro, 1);
    EXPECT_EQ (page.mapButtons[1].caption, "mapping...");
    page.mapButtons[0].onClick();
    EXPECT_EQ (page.edits.mappingMacro, 0) << "another macro's map button switches the mapping";

    EXPECT_TRUE (page.edits.mapClick ("drive"));
    p.history().commit();
    EXPECT_TRUE (page.edits.mapClick ("cutoff"));
    p.history().commit();
    // The return value says whether the click was taken as a mapping. A refused one leaves no undo
    // step, so the count below stays at 2.
    EXPECT_FALSE (page.edits.mapClick ("macro2")) << "a macro never maps onto a macro";
    EXPECT_EQ (steps (p), 2u) << "each mapping click is one undo step";
    p.history().undo();
    EXPECT_FALSE (model.hasLink (0, "cutoff")) << "undo takes the last mapping off";
    EXPECT_TRUE (model.hasLink (0, "drive"));
    // The link has to come back, since the rest of the test counts on two links.
    p.history().redo();
    EXPECT_TRUE (model.hasLink (0, "cutoff"));
    EXPECT_EQ (panel.statusLine().text(), "cutoff follows macro 1");
    auto* drive = visibleKnob (panel, "drive");
    ASSERT_NE (drive, nullptr);
    EXPECT_TRUE (drive->slider.getProperties().contains ("learn")) << "knobs MAP can link are marked while it maps";
    EXPECT_TRUE (drive->slider.getProperties()["mods"].isArray());
    EXPECT_EQ (drive->slider.getProperties()["mods"].size(), 1);

    page.mapButtons[0].onClick();
    EXPECT_EQ (page.edits.mappingMacro, -1);
    // The caption shows how many links the macro has once mapping has ended.
    EXPECT_EQ (page.mapButtons[0].caption, "map  2");
    EXPECT_FALSE (drive->slider.getProperties().contains ("learn"));

    // Turning the macro turns both from where they sat to their links' ends.
    const auto links = model.copyMacroLinks();
    ASSERT_EQ (links.size(), 2u);
    auto* macro = p.parameters().getParameter ("macro1");
    macro->setValueNotifyingHost (1.0f);
    // The links are applied in the model's async callback, which needs a running message loop.
    // Calling it directly applies them before the values are read.
    model.handleAsyncUpdate();
    for (const auto& l : links)
        EXPECT_NEAR (p.parameters().getParameter (l.param)->getValue(), l.to, 0.02f) << l.param;

    // The part before the slash becomes a folder under the macro folder, and that folder is
    // remembered as the last one saved to.
    ASSERT_TRUE (kitui::saveMacroSetNamed (panel, "Drums/Big Room"));
    EXPECT_EQ (panel.statusLine().text(), "macros saved: LOAD SET puts them on any kit");
    EXPECT_TRUE (model.macroFolder().getChildFile ("Drums/Big Room.tbmacros").existsAsFile());
    EXPECT_EQ (settings::lastSaveFolder (kitui::macroSettingsName), "Drums");

    // With the links gone from the model, the ones found after loading can only come from the
    // file.
    model.clearMacros();
    EXPECT_TRUE (model.copyMacroLinks().empty());
    const auto saved = model.listMacroFiles();
    ASSERT_TRUE (saved.contains ("Drums/Big Room"));
    // The item id is just pathItemBase plus a place in the list, so the list passed must be the
    // one the id was made from. Listing the files again in between could make the same id mean
    // another set.
    kitui::applyChosenMacroSet (panel, saved, uikit::pathItemBase + saved.indexOf ("Drums/Big Room"), nullptr);
    EXPECT_EQ (panel.statusLine().text(), "drums/big room loaded: turn the macros");
    const auto back = model.copyMacroLinks();
    // The sizes must match before the loop, which indexes both lists. It also expects the links
    // back in the order they were saved.
    ASSERT_EQ (back.size(), 2u);
    for (size_t i = 0; i < back.size(); ++i)
    {
        EXPECT_EQ (back[i].param, links[i].param);
        EXPECT_EQ (back[i].macro, 0);
    }

    // A set that went away in between, and a save that cannot be written.
    model.macroFolder().getChildFile ("Drums/Big Room.tbmacros").deleteFile();
    kitui::applyChosenMacroSet (panel, saved, uikit::pathItemBase + saved.indexOf ("Drums/Big Room"), nullptr);
    EXPECT_EQ (panel.statusLine().text(), "couldn't load those macros");
    // A folder in the way of the file, with something in it so it cannot be replaced.
    const auto inTheWay = model.macroFolder().getChildFile ("Taken.tbmacros");
    ASSERT_TRUE (inTheWay.createDirectory());
    ASSERT_TRUE (inTheWay.getChildFile ("keep.txt").replaceWithText ("x"));
    EXPECT_FALSE (kitui::saveMacroSetNamed (panel, "Taken"));
    EXPECT_EQ (panel.statusLine().text(), "couldn't save the macros");
    EXPECT_EQ (settings::lastSaveFolder (kitui::macroSettingsName), "Drums") << "a failed save remembers nothing";
}

TEST (TembrixMovePage, LoadMenuIdsNeverMeetHoweverManySetsAreSaved)
{
    Rig rig;
    // Ids of different groups only meet once a list grows long enough to run into the next range,
    // hence 1500; 0 checks the menu with nothing saved.
    for (const int count : { 0, 3, 1500 })
    {
        juce::StringArray saved;
        // The sets are spread over up to seven folders, so neighbours in the list have different
        // folders in their names.
        for (int i = 0; i < count; ++i)
            saved.add ("folder " + juce::String (i % 7) + "/set " + juce::String (i));
        std::vector<int> ids;
        collectIds (kitui::makeLoadMacroSetMenu (rig.panel(), saved), ids);
        const std::set<int> unique (ids.begin(), ids.end());
        EXPECT_EQ (unique.size(), ids.size()) << count << " saved sets";
        // The ids are exactly the model's own moves plus the saved sets, so an entry left out or
        // offered twice fails here.
        EXPECT_EQ ((int) ids.size(), rig.processor->modulation().model().moveCount() + count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ (unique.count (uikit::pathItemBase + i), 1u);
    }
}

//==============================================================================
TEST (TembrixMovePage, TheMovesButtonsAndDepthKnobsFollowTheRoutes)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& page = movePage (rig);
    auto& model = p.modulation().model();
    rig.panel().showPage (PageId ("LFO1"));
    EXPECT_EQ (page.lfoMovesButtons[0]->caption, "moves: nothing yet");
    EXPECT_NEAR (page.lfoDepthKnobs[0]->getValue(), 0.0, 1.0e-9) << "refreshed: no route, no depth";

    page.lfoDepthKnobs[0]->onChange (0.3); // no target yet: nothing changes
    EXPECT_TRUE (model.copyLfoRoutes().empty());

    p.history().clear();
    page.edits.assignModulation (0, "cutoff");
    p.history().commit();
    page.edits.assignModulation (0, "reso");
    p.history().commit();
    page.edits.assignModulation (0, "drive");
    p.history().commit();
    EXPECT_EQ (steps (p), 3u);
    // The button names the target assigned last and counts the others: three routes read as "drive
    // +2".
    EXPECT_EQ (page.lfoMovesButtons[0]->caption, "moves: drive +2");
    // Assigning an existing route again only changes which target is shown; the route keeps its
    // depth and the history gets nothing.
    page.edits.assignModulation (0, "cutoff");
    p.history().commit();
    EXPECT_EQ (steps (p), 3u) << "a route that exists makes no step";
    EXPECT_EQ (page.lfoMovesButtons[0]->caption, "moves: cutoff +2");

    // The knob sets the depth of the shown target only, here cutoff. Nothing is committed before
    // the next removal, and the total of 5 below leaves no step for this change alone.
    page.lfoDepthKnobs[0]->onChange (-0.25);
    for (const auto& r : model.copyLfoRoutes())
        EXPECT_NEAR (r.depth, r.target == "cutoff" ? -0.25f : 0.5f, 1.0e-6f) << r.target;

    // Taking off the shown target shows the last one left, with its depth.
    page.edits.applyLfoChoice (0, { "cutoff", "reso", "drive" }, 100);
    p.history().commit();
    EXPECT_EQ (page.lfoMovesButtons[0]->caption, "moves: drive +1");
    EXPECT_NEAR (page.lfoDepthKnobs[0]->getValue(), 0.5, 1.0e-6);
    page.edits.applyLfoChoice (0, { "reso", "drive" }, 99);
    p.history().commit();
    EXPECT_EQ (page.lfoMovesButtons[0]->caption, "moves: nothing yet");
    EXPECT_EQ (steps (p), 5u) << "each removal is one undo step";

    // The shape menu sets the shape as a host gesture and names it on the button.
    page.applyLfoShape (0, 6);
    EXPECT_EQ ((int) kitui::plainValue (p, "lfo1shape"), 5);
    EXPECT_EQ (page.lfoShapeButtons[0]->caption, "random");

    // The knob's menu: the wheel's own name, not an LFO number.
    page.edits.applyKnobModChoice ("cutoff", -1, std::nullopt, -1, 33);
    page.edits.applyKnobModChoice ("cutoff", -1, std::nullopt, -1, 4);
    EXPECT_EQ (rig.panel().statusLine().text(), "cutoff no longer follows mod wheel");
    EXPECT_TRUE (model.copyLfoRoutes().empty());
}

TEST (TembrixMovePage, AKnobAStepMovesShowsOneArcPerSourceAndOneRing)
{
    Rig rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    auto& page = movePage (rig);
    panel.showPage (PageId ("LFO1"));
    auto* drive = visibleKnob (panel, "drive");
    ASSERT_NE (drive, nullptr);
    p.parameters().getParameter ("drive")->setValueNotifyingHost (0.2f);
    page.edits.assignModulation (1, "drive");
    page.edits.assignModulation (3, "drive");
    // The depth is set on the model directly, so the page has to be refreshed before the knob's
    // arcs are read.
    p.modulation().model().setLfoDepth (3, "drive", -1.0f);
    page.edits.refreshMacroMapping();

    const auto mods = drive->slider.getProperties()["mods"];
    ASSERT_EQ (mods.size(), 2);
    // Each entry holds a colour, a start and an end. The colour is kept as a signed int, so it is
    // cast back to unsigned before comparing.
    EXPECT_EQ ((juce::uint32) (int) mods[0][0], kitui::modSourceColour (1).getARGB());
    EXPECT_NEAR ((double) mods[1][1], 0.2, 1.0e-4);
    // An arc reaches half the depth from where the knob points: 0.2 - 0.5 would be -0.3 and is
    // held at 0. LFO 2 at the default 0.5 would end at 0.45.
    EXPECT_NEAR ((double) mods[1][2], 0.0, 1.0e-4) << "a depth of -1 on a knob at 0.2 draws down to 0";
    ASSERT_EQ (page.edits.ringGrabs.size(), 1);
    auto* ring = page.edits.ringGrabs[0];
    EXPECT_EQ (ring->source, 3) << "the ring is the later route's";
    ring->setDepth (0.5f);
    EXPECT_EQ (panel.statusLine().text(), "mod wheel on drive: +50 %");
    // A point one pixel below the top edge is on the band. Where hitTest says no, JUCE passes the
    // pointer on to the component beneath, so the knob can still be turned.
    EXPECT_TRUE (ring->hitTest (ring->getWidth() / 2, 1));
    EXPECT_FALSE (ring->hitTest (ring->getWidth() / 2, ring->getHeight() / 2)) << "the knob's centre stays the knob's";
}

//==============================================================================
// The main road on the private display: LFO 1's dot in the row at the lower right dragged with
// the pointer onto the cutoff knob; the route is there at depth 0.5 as one undo step, and a
// render of the starter tone gets brighter and darker at the LFO's rate.
TEST (TembrixMovePageOnScreen, DroppingLfoOneOnCutoffMovesTheBrightnessAtItsRate)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    panel.showPage (PageId ("MAIN"));
    auto* cutoff = visibleKnob (panel, "cutoff");
    ASSERT_NE (cutoff, nullptr) << "the main page shows the cutoff";
    auto& handles = *dynamic_cast<ModHandles*> (&panel.room ("mod handles"));
    auto& dot = *handles.moveHandles[0];
    // Both must be on screen before the drag, because the pointer is aimed at their screen
    // positions.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return dot.isShowing() && cutoff->isShowing(); }, 10000));

    // Sync off and a rate of 2 Hz fix the period at half a second, which the expected lag at the
    // end is worked out from.
    setPlain (p, "lfo1sync", 0.0f);
    setPlain (p, "lfo1hz", 2.0f);
    p.parameters().getParameter ("cutoff")->setValueNotifyingHost (0.5f); // 1 kHz: the sweep crosses the harmonics
    // The reference has to be rendered before the drop, while no route exists. The history is
    // cleared after the setup so that only the drop is counted.
    const auto still = brightnessOverTime (p);
    p.history().clear();

    ASSERT_TRUE (movetest::dragDotOnto (screen, dot, cutoff->slider));
    // The drop arrives through the message loop, so the route is waited for before the routes are
    // copied.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! p.modulation().model().copyLfoRoutes().empty(); }, 10000));

    const auto routes = p.modulation().model().copyLfoRoutes();
    ASSERT_EQ (routes.size(), 1u);
    EXPECT_EQ (routes[0].lfo, 0);
    EXPECT_EQ (routes[0].target, "cutoff");
    EXPECT_FLOAT_EQ (routes[0].depth, 0.5f);
    EXPECT_EQ (steps (p), 1u);
    EXPECT_EQ (panel.statusLine().text(), "lfo 1 moves cutoff: drag its ring for how far");

    const auto moving = brightnessOverTime (p);
    // Measuring against the unmodulated render allows for whatever the tone varies by itself, so
    // no fixed brightness has to be known.
    EXPECT_GT (spread (moving), 4.0f * spread (still)) << "the route moves the brightness";
    // 2 Hz: one cycle every 25 windows of 20 ms.
    EXPECT_NEAR (strongestPeriod (moving), 25, 2);
}

//==============================================================================
TEST (TembrixMovePictures, TheMovePageWithArcsTheBigViewAndRunningLanes)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        auto& p = *rig.processor;
        auto& panel = rig.panel();
        auto& page = movePage (rig);
        panel.setDarkMode (dark);
        page.edits.assignModulation (0, "drive");
        p.history().commit();
        page.edits.assignModulation (2, "volume");
        // Drive now has both an LFO route and a macro link, so the pictures show a knob with two
        // kinds of source.
        p.modulation().model().toggleMacroLink (1, "drive");
        auto& lanes = p.modulation().model().lanes();
        // The fixed seed makes random fills come out the same on each run and in both looks.
        juce::Random random (3);
        uikit::fillStepLane (lanes[0], 4, random);
        uikit::fillStepLane (lanes[1], 1, random);
        uikit::fillStepLane (lanes[2], 6, random);
        // The split comes after the fill, because a fill makes every step whole again.
        lanes[2].splitStep (3, 3);
        lanes[0].on.store (true);
        // The lanes were changed directly on the model, not through the page, so they are
        // published once, after the last change.
        p.modulation().model().publishLanes();

        panel.showPage (PageId ("LFO1"));
        const auto lfoPage = edtest::savePicture (panel, juce::String ("move lfo1 ") + (dark ? "dark" : "light"));
        ASSERT_TRUE (lfoPage.isValid());
        // LFO 1's colour on its dot and in the big view's wave.
        const auto green = kitui::modSourceColour (0);
        // The view's bounds are relative to the page, so the page's position is added to get the
        // area in the panel's picture. Only that area is counted; the dot's own green elsewhere
        // cannot satisfy the check.
        EXPECT_GT (qtest::countNear (lfoPage, page.bigView.getBoundsInParent() + page.getPosition(), green, 40), 100);

        panel.showPage (PageId ("EXPR"));
        edtest::savePicture (panel, juce::String ("move expr ") + (dark ? "dark" : "light"));
        panel.showPage (PageId ("STEPS"));
        const auto steps = edtest::savePicture (panel, juce::String ("move steps ") + (dark ? "dark" : "light"));
        // Only lane 0 is running, so the colour looked for is that of the first macro.
        EXPECT_GT (qtest::countNear (steps, page.lanes.getBoundsInParent() + page.getPosition(), kitui::macroColour (0), 40), 200) << "the running lane in its macro's colour";
    }
}
} // namespace qv::sampler

// Pictures of the window with the step view: the starter kit's sounds with a beat on them (hard
// and soft hits, a flam, rolls, a chance, a step's own swing, a row's own swing, a muted row, a
// feel), PLAY pressed and the audio thread run until it reaches a step of the shown page, in the
// dark and the light look, written under test-output/tembrix.

#include "sampler/tests/StepsViewTestSupport.h"
#include "sampler/editor/steps/StepsPaint.h"
#include "steps/Feels.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;

void writeBeat (StepsRig& rig)
{
    auto& v = rig.view();
    const auto put = [&] (int row, int s, int velocity, auto&& edit) {
        steps::Step step;
        step.velocity = velocity;
        edit (step);
        rig.store().setStep (0, v.storeRowOf (row, true), s, step);
    };
    const auto plain = [] (steps::Step&) {};
    for (int s : { 0, 4, 8, 12 })
        put (0, s, 127, plain);
    put (0, 10, 70, plain);
    put (1, 4, 110, plain);
    put (1, 12, 110, [] (steps::Step& st) { st.flam = true; });
    put (1, 15, 40, [] (steps::Step& st) { st.rolls = 3; });
    for (int s = 0; s < 16; s += 2)
        put (2, s, s % 4 == 0 ? 100 : 55, [s] (steps::Step& st) { st.chance = s == 6 ? 50 : 100; });
    put (2, 14, 90, [] (steps::Step& st) { st.rolls = 4; });
    put (3, 7, 96, [] (steps::Step& st) { st.swing = 66; });
    put (3, 11, 1, plain);
    put (4, 3, 80, plain);
    put (4, 9, 80, plain);
    rig.store().rowSwing[(size_t) v.storeRowOf (3, true)].store (0.58f);
    rig.store().mute[(size_t) v.storeRowOf (4, true)].store (true);
    rig.store().setFeel (steps::feelTable().front());
    rig.store().setChainText ("AAB");
    rig.store().grooveName = "late night";
    v.refreshRows();
}
} // namespace

TEST (TembrixStepsPictures, APatternPlayingInBothLooks)
{
    for (const bool dark : { true, false })
    {
        StepsRig rig;
        auto& v = rig.view();
        rig.panel().setDarkMode (dark);
        rig.processor->editing().pick (v.rows[1].zoneIndex);
        writeBeat (rig);
        rig.store().withDaw.store (false);
        v.header.headerClick ("play", {});
        ASSERT_TRUE (rig.store().play.load());

        // The audio thread plays on its own: blocks until its step is the seventh of the page.
        for (int i = 0; i < 400 && rig.store().playingStep.load() != 6; ++i)
            rig.play();
        ASSERT_EQ (rig.store().playingStep.load(), 6) << "the free run reached the step";
        ASSERT_EQ (rig.store().playingPattern.load(), 0);
        v.updatePlayState();
        EXPECT_EQ (v.playingCell, 6);
        uitest::hover (v, (float) StepsView::cellBounds (0, 10).getCentreX(), (float) v.rowTop (0) + 10.0f);

        const auto image = edtest::savePicture (rig.panel(), dark ? "steps-playing-dark" : "steps-playing-light");
        ASSERT_TRUE (image.isValid());
        qtest::savePicture (rig.panel(), "tembrix", dark ? "steps-view-dark-2x" : "steps-view-light-2x", 2.0f,
                            rig.panel().getLocalArea (&v, v.getLocalBounds()).withHeight (200));
        // The cursor lightens (dark) or darkens (light) the playing column's gaps between cells.
        const auto origin = rig.panel().getLocalPoint (&v, juce::Point<int> (0, 0));
        const auto gapOf = [&] (int s) {
            const auto p = origin + juce::Point<int> (v.columnBounds (s).getX() + 2, v.rowTop (2) + 1);
            return image.getPixelAt (p.x, p.y);
        };
        EXPECT_NE (gapOf (6).getARGB(), gapOf (5).getARGB()) << "the playing column is marked";
        EXPECT_EQ (gapOf (5).getARGB(), gapOf (7).getARGB()) << "and only that one";
        const float b6 = gapOf (6).getPerceivedBrightness(), b5 = gapOf (5).getPerceivedBrightness();
        EXPECT_TRUE (dark ? b6 > b5 : b6 < b5) << b6 << " " << b5;
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
// A full kit scrolled by six rows, with a sound dragged over the ninth row: the scroll thumb,
// long names cut, the drop target's outline, and a 64-step pattern's pages.
TEST (TembrixStepsPictures, AFullKitScrolledWithADropTarget)
{
    stepstest::StepsRig rig (edtest::Kit::full);
    auto& v = rig.view();
    rig.store().lengths[0].store (64);
    for (int r = 0; r < 20; ++r)
        rig.setVelocity (r, (r * 3) % 16, 40 + r * 4);
    v.refreshRows();
    v.header.headerClick ("page1", {});
    for (int r = 0; r < 20; ++r)
        rig.setVelocity (r, 16 + (r * 5) % 16, 127);
    v.firstRow = 6;
    v.updateDropRow (juce::Point<int> (300, 56 + 21 * 2 + 5));
    ASSERT_EQ (v.dropRow, 8);
    const auto image = qtest::savePicture (rig.panel(), "tembrix", "steps-full-kit-dark", 1.0f, rig.panel().getLocalArea (&v, v.getLocalBounds()));
    // The thumb: 14 of the rows' 294 pixels, at the right edge.
    const int rows = (int) v.rows.size();
    const int top = 56 + juce::roundToInt (6 * 294.0f / rows), bottom = 56 + juce::roundToInt (20 * 294.0f / rows);
    const auto thumb = stepColoursOf (v).dim;
    EXPECT_GT (qtest::countNear (image, { v.getWidth() - 3, top + 2, 2, bottom - top - 4 }, thumb.withAlpha (1.0f), 110), (bottom - top) / 2);
    EXPECT_EQ (qtest::countNear (image, { v.getWidth() - 3, 56, 2, top - 58 }, thumb.withAlpha (1.0f), 60), 0) << "nothing above it";
}
} // namespace qv::sampler

namespace qv::sampler
{
// A step's label and its velocity bar: on a short bar the label sits in the empty part above it
// (text on the cell), on a tall one inside the bar (ink on it); never across the bar's top edge.
TEST (TembrixStepsPictures, AStepsLabelKeepsToOneSideOfItsBarsEdge)
{
    struct Case { int velocity, chance, rolls; const char* label; };
    for (const auto c : { Case { 55, 50, 1, "50%" }, Case { 40, 100, 3, "3" }, Case { 90, 50, 1, "50%" }, Case { 100, 100, 4, "X4" } })
    {
        StepsRig rig;
        auto& v = rig.view();
        steps::Step step;
        step.velocity = c.velocity;
        step.chance = c.chance;
        step.rolls = c.rolls;
        rig.store().setStep (rig.store().showing.load(), v.storeRowOf (0, true), 6, step);
        v.refreshRows();
        const auto name = juce::String ("steps-label-") + juce::String (c.velocity) + "-" + c.label;
        const float scale = 2.0f;
        const auto image = qtest::savePicture (v, "tembrix", name, scale);

        const auto cell = StepsView::cellBounds (0, 6).toFloat();
        const float f = juce::jlimit (0.3f, 1.0f, (float) c.velocity / 127.0f), barTop = cell.getY() + 17.0f - 17.0f * f;
        const bool onBar = f > 0.55f;
        // Each part, clear of the rounded corners, in image pixels; a row's own colour is the one
        // at its left end, clear of the centred label, so the blended rows at the bar's top edge
        // compare with themselves.
        const auto part = [scale] (juce::Rectangle<float> r) { return (r.reduced (3.0f, 0.0f) * scale).getSmallestIntegerContainer(); };
        const auto bar = part (cell.withTop (barTop)), above = part (cell.withBottom (barTop).withTrimmedTop (1.0f));
        const auto marked = [&] (juce::Rectangle<int> r) {
            int n = 0;
            for (int y = r.getY(); y < r.getBottom(); ++y)
                n += r.getWidth() - qtest::countNear (image, { r.getX(), y, r.getWidth(), 1 }, image.getPixelAt (r.getX(), y), 40);
            return n;
        };
        const auto labelled = onBar ? bar : above, clear = onBar ? above : bar;
        EXPECT_GT (marked (labelled), 6) << name << ": the label in the " << (onBar ? "bar" : "cell above the bar");
        EXPECT_EQ (marked (clear), 0) << name << ": the label reaches " << (onBar ? "above the bar" : "into the bar");
    }
}
} // namespace qv::sampler

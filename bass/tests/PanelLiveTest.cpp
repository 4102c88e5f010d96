// The MIX page's band view, live from the panel's refresh: the spectrum of what the processor
// really rendered, each band's squeeze held and let fall, and the output ring running only while
// a view reads it.

#include "PanelMenusSupport.h"

#include "bass/editor/BandSplitView.h"

namespace qv::bass
{
using editortest::Rig;

TEST (GruntelPanelLive, TheBandViewShowsTheRenderedSpectrumAndEachBandsSqueeze)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    auto& proc = *rig.processor;
    auto* bands = dynamic_cast<bassui::BandView*> (panel.placedView ("bands"));
    ASSERT_NE (bands, nullptr);
    EXPECT_FALSE (proc.window().ring.enabled.load());

    panel.showAllPage ("MIX");
    ASSERT_TRUE (bands->isVisible());
    rig.playAndTick (20, 45); // A1, 110 Hz
    EXPECT_TRUE (proc.window().ring.enabled.load());
    const auto bandOf = [] (double hz) { return (size_t) (std::log (hz / 20.0) / std::log (1000.0) * bassui::BandView::spectrumBands); };
    EXPECT_GT (bands->spectrumDb[bandOf (110.0)], -40.0f);
    EXPECT_GT (bands->spectrumDb[bandOf (110.0)], bands->spectrumDb[bandOf (160.0)] + 20.0f) << "between the note and its octave";

    // A squeeze the compressor reports shows at once, then falls by 15 % a tick.
    proc.effects().bandComp.reductionMeter[1].store (6.0f);
    panel.timerCallback();
    EXPECT_FLOAT_EQ (bands->bandValues[1], 6.0f);
    panel.timerCallback();
    EXPECT_NEAR (bands->bandValues[1], 5.1f, 1e-4f);

    panel.showAllPage ("OSC");
    panel.timerCallback();
    EXPECT_FALSE (proc.window().ring.enabled.load()) << "nothing reads the ring now";
}

TEST (GruntelPanelLive, TheEqCardsCurveFollowsItsKnobs)
{
    Rig rig (1.0f, false, false);
    auto& panel = rig.panel();
    panel.showAllPage ("MIX");
    gtest::set (*rig.processor, "eqlow", 12.0f);
    gtest::set (*rig.processor, "eqhigh", -12.0f);
    panel.timerCallback();
    const auto image = editortest::savePicture (*rig.editor, "all-mix-eq-curve");
    // A low shelf up lifts the curve's left end above the zero line (y 440); a high shelf down
    // drops its right end below it.
    EXPECT_GT (editortest::countNear (image, { 46, 408, 40, 30 }, editortest::bassAccent, 40), 20);
    EXPECT_EQ (editortest::countNear (image, { 46, 442, 40, 30 }, editortest::bassAccent, 40), 0);
    EXPECT_GT (editortest::countNear (image, { 218, 442, 40, 30 }, editortest::bassAccent, 40), 20);
}
} // namespace qv::bass

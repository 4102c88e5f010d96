// Pictures of the ducker's window for people to look at, fed from real renders: bass with no kick
// on the side chain, a kick ducking the bass, a learn under way, the see-it views and the preset
// page, in the dark and the light palette. Each picture also carries pixel checks of what must be
// there; the text on the preset page's accent fills in its inks, off screen and in a window.

#include "NebbitEditorSupport.h"
#include "presetbrowser/tests/InkOnAccent.h"
#include "testing/OnScreen.h"
#include "ducker/processor/NebbitParameters.h"

namespace qv::ducker
{
using edtest::Rig;

namespace
{
/** The notice box's top band inside the bar view (the box is 460 x 54, centred in 272, 140, 576, 166). */
const juce::Rectangle<int> noticeBand { 340, 199, 440, 4 };
const juce::Rectangle<int> dipTrack { 1024, 402, 12, 172 };

int accentPixels (const juce::Image& image, juce::Rectangle<int> area) { return edtest::countNear (image, area, edtest::accent, 40); }
} // namespace

TEST (NebbitPictures, NoSideChainThenDuckingInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        edtest::Fresh fresh;
        Rig rig;
        rig.panel().setDarkMode (dark);
        const juce::String suffix = dark ? "dark" : "light";
        const auto back = rig.panel().look.palette.back;

        rig.play (edtest::bassLine (48000));
        const auto alone = edtest::savePicture (rig.panel(), "nebbit-no-sidechain-" + suffix);
        EXPECT_GT (edtest::countNear (alone, noticeBand, back, 12), 1500) << "the notice box covers the bars";
        EXPECT_EQ (accentPixels (alone, dipTrack), 0) << "no kick, no dip";

        rig.processor().setParameterValue (ids::depth, 12.0f);
        rig.play (edtest::bassLine (96000), edtest::kicks (96000));
        ASSERT_TRUE (rig.panel().shownBalance().kickHeard);
        const auto ducking = edtest::savePicture (rig.panel(), "nebbit-ducking-" + suffix);
        EXPECT_LT (edtest::countNear (ducking, noticeBand, back, 12), 300) << "the notice has gone";
        EXPECT_GT (accentPixels (ducking, { 278, 258, 564, 44 }), 200) << "the dip curve in the bar view";
        EXPECT_GT (accentPixels (ducking, { 1044, 592, 44, 20 }) + accentPixels (ducking, { 992, 592, 42, 20 }), 10)
            << "the dip readout";

        rig.panel().showTab ("profile");
        rig.panel().timerCallback();
        edtest::savePicture (rig.panel(), "nebbit-profile-" + suffix);
    }
}

TEST (NebbitPictures, LearningInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        edtest::Fresh fresh;
        Rig rig;
        rig.panel().setDarkMode (dark);
        rig.panel().showTab ("profile");
        rig.panel().learnReferenceButton().onClick();
        rig.play (edtest::bassLine (3 * 48000), edtest::kicks (3 * 48000));
        ASSERT_EQ (rig.panel().shownListenReport().state, 1);
        EXPECT_EQ (rig.panel().learnReferenceButton().caption, "stop");
        EXPECT_FALSE (rig.panel().matchProfileButton().enabled);
        const auto picture = edtest::savePicture (rig.panel(), juce::String ("nebbit-learning-") + (dark ? "dark" : "light"));
        EXPECT_GT (accentPixels (picture, { 300, 626, 520, 6 }), 40) << "the progress bar";
    }
}

TEST (NebbitPictures, SeeItViewsAndThePresetPage)
{
    edtest::Fresh fresh;
    Rig rig;
    auto& panel = rig.panel();
    panel.displayBand().setLive (true);
    rig.play (edtest::bassLine (48000), edtest::kicks (48000));

    auto& see = panel.duckView();
    see.setVisible (true);
    for (const bool spectrum : { false, true })
    {
        see.spectrumMode = spectrum;
        see.update();
        const auto picture = edtest::savePicture (see, spectrum ? "nebbit-see-spectrum" : "nebbit-see-levels");
        EXPECT_GT (accentPixels (picture, see.getLocalBounds().reduced (16, 30)), 60) << "the bass after the duck";
    }
    edtest::savePicture (panel, "nebbit-see-it");

    panel.presetPage().setOpen (true);
    const auto page = edtest::savePicture (panel, "nebbit-presets");
    EXPECT_GT (accentPixels (page, { 0, 117, 1120, 3 }), 2000) << "the accent rule under the header stays";
}
} // namespace qv::ducker

namespace qv::ducker
{
// The chosen folder's row and the loaded preset's row are filled with the accent. The folder
// row's name and count are in the family's dark ink of this page, 0xFF221A1E, in both looks; the
// playing row's name and "PLAYING" in the palette's background.
namespace
{
void inkOnTheAccent (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    auto& page = panel.presetPage();
    page.setOpen (true);
    const auto name = juce::String ("nebbit-presets-ink") + (dark ? "-dark" : "-light") + where;
    const auto image = edtest::savePicture (panel, name);
    const auto& palette = panel.look.palette;
    browsertest::expectInkOnTheAccent (image, panel, page, palette.accent, { juce::Colour (0xff221a1e), palette.back }, name);
    page.setOpen (false);
}
} // namespace

TEST (NebbitPictures, TextOnThePresetPagesAccentIsEachRowsInk)
{
    for (const bool dark : { true, false })
    {
        edtest::Fresh fresh;
        Rig rig;
        inkOnTheAccent (rig, dark, {});
    }
}

TEST (NebbitOnScreen, TextOnThePresetPagesAccentInAWindow)
{
    edtest::Fresh fresh;
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        inkOnTheAccent (*screen.rig, dark, "-window");
}
} // namespace qv::ducker

// Pictures of the compressor's window for people to look at, fed from real renders: no
// reduction, heavy reduction, three bands with a solo, the see-it view and the preset page, in
// the dark and the light palette. Each picture also carries pixel checks of what must be there;
// the text on the preset page's accent fills in the compressor's dark ink, off screen and in a
// window.

#include "EditorTestSupport.h"
#include "presetbrowser/tests/InkOnAccent.h"
#include "testing/OnScreen.h"

namespace qv::compressor
{
using edtest::Rig;

namespace
{
/** A drum-like loop: a decaying low thump and a noise burst every 250 ms over a quiet tone. */
std::vector<float> drums (int n, float level)
{
    std::vector<float> x ((size_t) n);
    juce::Random random (3);
    for (int i = 0; i < n; ++i)
    {
        const int t = i % 12000;
        const float env = std::exp (-(float) t / 2400.0f);
        const float thump = std::sin (2.0f * juce::MathConstants<float>::pi * 60.0f * (float) t / 48000.0f) * env;
        const float snap = (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) t / 900.0f) * 0.6f;
        const float tone = 0.1f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f);
        x[(size_t) i] = level * (thump + snap + tone);
    }
    return x;
}

int accentPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    return edtest::countNear (image, area, edtest::accent, 40);
}

/** A small box on the needle's line for a reduction, in panel pixels (the needle sits at 272, 140). */
juce::Rectangle<int> needleBox (float dB)
{
    const float a = GRNeedle::angleFor (dB);
    const auto c = GRNeedle::centre();
    const juce::Point<float> p (272.0f + c.x + 70.0f * std::cos (a), 140.0f + c.y + 70.0f * std::sin (a));
    return juce::Rectangle<int> (5, 5).withCentre (p.toInt());
}
} // namespace

TEST (SquovalPictures, NoReductionAndHeavyReductionInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        rig.panel().setDarkMode (dark);
        const juce::String suffix = dark ? "dark" : "light";

        // Threshold at the top: a quiet loop is never touched.
        rig.set ({ { "thresh", 0.0f }, { "ratio", 0.0f }, { "autogain", 0.0f } });
        rig.play (drums (48000, 0.1f));
        EXPECT_LT (rig.panel().shownReductionDb(), 0.05f);
        const auto calm = edtest::savePicture (rig.panel(), "squoval-no-reduction-" + suffix);
        EXPECT_EQ (accentPixels (calm, { 930, 420, 16, 160 }), 0) << "no reduction draws no bar";

        // Threshold far down, 10:1: the needle and the column swing over.
        rig.set ({ { "thresh", -40.0f }, { "ratio", 2.0f }, { "autogain", 1.0f } });
        rig.play (drums (96000, 0.9f));
        EXPECT_GT (rig.panel().shownReductionDb(), 6.0f);
        EXPECT_GT (rig.panel().grNeedle().maxHold, rig.panel().shownReductionDb() * 0.5f);
        const auto heavy = edtest::savePicture (rig.panel(), "squoval-heavy-reduction-" + suffix);
        EXPECT_GT (accentPixels (heavy, { 930, 420, 16, 160 }), 200) << "the column fills with the accent";
        EXPECT_GT (accentPixels (heavy, needleBox (rig.panel().shownReductionDb())), 4) << "the needle points at the reduction";
        EXPECT_EQ (accentPixels (heavy, needleBox (0.0f)), 0) << "and has left its rest";
        EXPECT_GT (accentPixels (calm, needleBox (0.0f)), 4) << "at rest it lies at 0";
        const auto label = rig.panel().grNeedle().autoGainText();
        EXPECT_TRUE (label.startsWith ("AUTO GAIN +")) << label;
    }
}

TEST (SquovalPictures, ThreeBandsWithASoloInBothPalettes)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        rig.panel().setDarkMode (dark);
        rig.set ({ { "bands", 1.0f }, { "bandsolo", 2.0f }, { "thresh1", -30.0f }, { "thresh2", -35.0f },
                   { "thresh3", -20.0f }, { "band3", 0.0f } });
        rig.panel().showPage ("BANDS");
        rig.play (drums (72000, 0.9f));
        const auto image = edtest::savePicture (rig.panel(), juce::String ("squoval-three-bands-") + (dark ? "dark" : "light"));
        EXPECT_EQ (rig.panel().grNeedle().bandsText, "LOW + MID");
        EXPECT_GT (rig.panel().bandStrip().bandReduction[0], 0.5f);
        EXPECT_TRUE (rig.panel().bandStrip().bandLabel (2, 200.0f).endsWith ("OFF"));
        EXPECT_TRUE (rig.panel().bandControls()[1].solo.colour == stateAccent (rig.panel().look.palette));
        EXPECT_TRUE (rig.panel().bandControls()[0].solo.colour.isTransparent());
        // The strip's two lit bands fill with the accent; the third stays unlit.
        const auto stripAt = rig.panel().bandStrip().getBounds();
        EXPECT_GT (accentPixels (image, stripAt.withWidth ((int) rig.panel().bandStrip().xForFrequency (200.0f))), 300);
        EXPECT_EQ (accentPixels (image, stripAt.withTrimmedLeft ((int) rig.panel().bandStrip().xForFrequency (3300.0f)).withHeight (30)), 0);
        EXPECT_NEAR (rig.panel().attackKnob().getAlpha(), 0.35f, 0.01f) << "single-band timing dims in band mode";
        EXPECT_NEAR (rig.panel().bandControls()[0].thresh->getAlpha(), 1.0f, 0.01f);
    }
}

// The input ring runs from the panel's first moment, see it only later: a hit played after see
// it opened starts in the same column of the grey input and the pink output, whatever the panel
// heard before (here half a second of a quiet tone).
TEST (SquovalPictures, SeeItLinesUpTheInputAndOutputOfAHit)
{
    Rig rig;
    rig.set ({ { "thresh", -30.0f }, { "ratio", 2.0f }, { "attack", 0.0f } });
    rig.play (qtest::sine (220.0, 48000.0, 24000, 0.004)); // about -50 dB, see it off

    rig.panel().displayBand().setLive (true);
    auto& see = rig.panel().seeDisplay();
    see.setVisible (true);
    rig.panel().spectrumView().setVisible (false);
    see.mode = 0;
    see.paramId = "attack";
    see.pull();
    std::vector<float> hit (9600, 0.0f);
    const auto burst = drums (9600, 0.9f);
    std::copy (burst.begin(), burst.begin() + 4800, hit.begin() + 2400);
    for (const auto& part : { std::vector<float> (9600, 0.0f), hit, std::vector<float> (9600, 0.0f) })
    {
        rig.play (part);
        see.pull();
    }

    const auto onset = [] (const std::vector<float>& columns) {
        return (int) (std::find_if (columns.begin(), columns.end(), [] (float dB) { return dB > -40.0f; }) - columns.begin());
    };
    const int in = onset (see.inputColumns), out = onset (see.outputColumns);
    // The view read the tone, then three parts; the hit starts 2400 samples into the second.
    const int length = SeeView::columnLength (48000.0), read = 24000 + 3 * 9600, start = 24000 + 9600 + 2400;
    EXPECT_EQ (in, SeeView::columns - 1 - (read / length - 1 - start / length)) << "the hit where it was played";
    EXPECT_LE (std::abs (out - in), 1) << "output column " << out << ", input column " << in;
    float deepest = 0.0f;
    for (int i = in; i < in + 12; ++i)
        deepest = std::min (deepest, see.outputColumns[(size_t) i] - see.inputColumns[(size_t) i]);
    EXPECT_LT (deepest, -6.0f) << "the hit is squeezed, under its own input";

    see.setVisible (true); // the panel's tick shows the spectrum while nothing is hovered
    rig.panel().spectrumView().setVisible (false);
    const auto image = edtest::savePicture (rig.panel(), "squoval-see-levels-hit");
    EXPECT_GT (accentPixels (image, { 272, 140, 576, 166 }), 80);
}

TEST (SquovalPictures, SeeItViewsAndThePresetPage)
{
    Rig rig;
    rig.set ({ { "thresh", -30.0f }, { "ratio", 1.0f } });
    rig.panel().displayBand().setLive (true);
    rig.play (drums (48000, 0.8f));
    auto& see = rig.panel().seeDisplay();
    see.setVisible (true);
    rig.panel().spectrumView().setVisible (false);
    const char* const names[] = { "levels", "curve", "spectra" };
    for (int mode = 0; mode < 3; ++mode)
    {
        see.mode = mode;
        see.paramId = mode == 0 ? "attack" : mode == 1 ? "thresh" : "hpf";
        rig.play (drums (9600, 0.8f));
        see.pull();
        const auto image = edtest::savePicture (rig.panel(), juce::String ("squoval-see-") + names[mode]);
        EXPECT_GT (accentPixels (image, { 272, 140, 576, 166 }), 80) << names[mode];
    }
    EXPECT_GT (see.levelNow, -48.0f);

    rig.panel().presetPage().setOpen (true);
    const auto page = edtest::savePicture (rig.panel(), "squoval-presets");
    EXPECT_FALSE (rig.panel().grNeedle().isVisible());
    EXPECT_GT (accentPixels (page, { 36, 250, 196, 220 }), 1000) << "the loaded preset's folder row is lit";
    EXPECT_EQ (rig.panel().presetPage().selectedGroup, "f:init");
}
} // namespace qv::compressor

namespace qv::compressor
{
TEST (SquovalPictures, TonePageSaysWhenTheSideChainIsSilent)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        rig.panel().setDarkMode (dark);
        rig.panel().showPage ("TONE");
        rig.set ({ { "extkey", 1.0f }, { "thresh", -30.0f } });
        rig.play (drums (48000, 0.6f)); // the main input only: nothing on the side chain
        EXPECT_FALSE (rig.panel().keyIsPresent());
        // The side-chain bus is off, so the detector hears the main input and squeezes it, as
        // with any key switch; a bus that is on but silent keys nothing (StagesTest).
        EXPECT_FALSE (rig.processor().getBus (true, 1)->isEnabled());
        EXPECT_GT (rig.panel().shownReductionDb(), 1.0f);
        const auto image = edtest::savePicture (rig.panel(), juce::String ("squoval-tone-") + (dark ? "dark" : "light"));
        const auto notice = dark ? edtest::accent : juce::Colour (0xffb8336f);
        EXPECT_GT (edtest::countNear (image, { 660, 500, 160, 40 }, notice, 40), 30) << "the notice in the lit colour";
        EXPECT_EQ (rig.panel().sideChainToggle().colour, stateAccent (rig.panel().look.palette));
    }
}
} // namespace qv::compressor

namespace qv::compressor
{
// The chosen folder's row and the loaded preset's row are filled with the accent; what stands on
// them is written in the compressor's dark ink, 0xFF221A1E, in both looks.
namespace
{
void inkOnTheAccent (Rig& rig, bool dark, const juce::String& where)
{
    auto& panel = rig.panel();
    panel.setDarkMode (dark);
    auto& page = panel.presetPage();
    page.setOpen (true);
    const auto name = juce::String ("squoval-presets-ink") + (dark ? "-dark" : "-light") + where;
    const auto image = edtest::savePicture (panel, name);
    const juce::Colour ink (0xff221a1e);
    browsertest::expectInkOnTheAccent (image, panel, page, panel.look.palette.accent, { ink, ink }, name);
    page.setOpen (false);
}
} // namespace

TEST (SquovalPictures, TextOnThePresetPagesAccentIsTheDarkInk)
{
    for (const bool dark : { true, false })
    {
        Rig rig;
        inkOnTheAccent (rig, dark, {});
    }
}

TEST (SquovalOnScreen, TextOnThePresetPagesAccentInAWindow)
{
    qtest::RigOnScreen<Rig> screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    for (const bool dark : { true, false })
        inkOnTheAccent (*screen.rig, dark, "-window");
}
} // namespace qv::compressor

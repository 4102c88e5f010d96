// What moves on the kick's face: the hit pad through the real audio path, the pup's hits and
// texts, the meter, the squeeze, the live view's modes and ring, the section drawings' geometry,
// "stop all sound", and the update notice's link.

#include "EditorTestSupport.h"

#include "kick/editor/KickDrawing.h"

namespace qv::kick
{
using editortest::Rig;

namespace
{
/** The number of separate hits in x: runs above the threshold at least a gap of silence apart. */
int onsets (const std::vector<float>& x, float threshold, int gap)
{
    int count = 0, quiet = gap;
    for (auto v : x)
    {
        if (std::abs (v) > threshold)
        {
            if (quiet >= gap)
                ++count;
            quiet = 0;
        }
        else
        {
            ++quiet;
        }
    }
    return count;
}
} // namespace

TEST (KickEditorLive, EachPressOfTheHitPadPlaysOneKickAndReleasePlaysNothing)
{
    Rig rig;
    rig.kick.settle();
    auto& pad = rig.panel().hitPadButton();

    pad.mouseDown (editortest::mouseAt (pad, { 100.0f, 20.0f }));
    EXPECT_TRUE (pad.pressed);
    auto out = rig.kick.render (48000);
    pad.mouseUp (editortest::mouseAt (pad, { 100.0f, 20.0f }));
    EXPECT_FALSE (pad.pressed);
    const auto after = rig.kick.render (48000);
    out.insert (out.end(), after.begin(), after.end());

    EXPECT_EQ (onsets (out, 0.05f, 4800), 1);
    EXPECT_GT (qtest::peak (out, 0, 4800), 0.1);
    EXPECT_LT (qtest::peak (after, 24000), 0.01); // the release started nothing

    pad.mouseDown (editortest::mouseAt (pad, { 100.0f, 20.0f }));
    pad.mouseUp (editortest::mouseAt (pad, { 100.0f, 20.0f }));
    EXPECT_EQ (onsets (rig.kick.render (48000), 0.05f, 4800), 1);
}

TEST (KickEditorLive, ThePupHopsOnAKickAndNamesItsLevel)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.pupFaceButton().onClick();
    ASSERT_TRUE (panel.displayBand().pup());
    EXPECT_TRUE (panel.pupView().isVisible());

    for (int i = 0; i < 10; ++i)
        panel.timerCallback(); // silence first
    rig.processor().outputPeak() = 0.5f;
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.pupLastHitSeconds(), 0.0f); // a hit
    EXPECT_EQ (panel.pupView().shownCaption(), "THUMP  -6.0 DB");

    // A second kick within 0.12 s is no hit.
    rig.processor().outputPeak() = 0.9f;
    panel.timerCallback();
    EXPECT_GT (panel.pupLastHitSeconds(), 0.0f);

    // The caption holds the hit for 3 s, then follows the (silent) output.
    for (int i = 0; i < 60; ++i)
        panel.timerCallback();
    EXPECT_EQ (panel.pupView().shownCaption(), "THUMP  -0.9 DB"); // the larger peak inside 0.25 s counts
    for (int i = 0; i < 40; ++i)
        panel.timerCallback();
    EXPECT_EQ (panel.pupView().shownCaption(), "PRESS HIT OR PLAY A NOTE");

    // The pup and the live view exclude each other.
    panel.seeItButton().onClick();
    EXPECT_TRUE (panel.displayBand().live());
    EXPECT_FALSE (panel.displayBand().pup());
    EXPECT_FALSE (panel.pupView().isVisible());
}

TEST (KickEditorLive, TheMeterJumpsFallsAndHoldsItsPeak)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.processor().outputPeak() = 1.0f;
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.outputMeter().leftPos, 1.0f);
    EXPECT_FLOAT_EQ (panel.outputMeter().peakDb, 0.0f);
    for (int i = 0; i < 10; ++i)
        panel.timerCallback();
    EXPECT_NEAR (panel.outputMeter().leftPos, 0.7f, 1e-4);
    for (int i = 0; i < 19; ++i)
        panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.outputMeter().peakDb, 0.0f); // held 30 ticks
    panel.timerCallback();
    panel.timerCallback();
    EXPECT_NEAR (panel.outputMeter().peakDb, -1.2f, 0.05f);
}

TEST (KickEditorLive, TheSqueezeBarShowsTheCompressorsReduction)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.pickSection ("punch");
    rig.processor().compReductionDb() = 6.0f;
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.squeezeShownDb(), 6.0f);
    auto image = editortest::savePicture (panel, "section-punch-squeeze", { 320, 500, 480, 110 });
    // The bar (340, 548, 220, 16) is accent up to x 560 and track after.
    EXPECT_GT (editortest::countNear (image, { 540 - 320, 552 - 500, 10, 8 }, editortest::kickAccent), 60);
    EXPECT_EQ (editortest::countNear (image, { 575 - 320, 552 - 500, 10, 8 }, editortest::kickAccent), 0);

    // It falls by 15 % a tick; 0.04 dB reads 0.0 dB and draws no bar.
    rig.processor().compReductionDb() = 0.04f;
    for (int i = 0; i < 60; ++i)
        panel.timerCallback();
    EXPECT_LT (panel.squeezeShownDb(), 0.05f);
    image = editortest::savePicture (panel, "section-punch-quiet", { 320, 500, 480, 110 });
    EXPECT_EQ (editortest::countNear (image, { 20, 48, 440, 16 }, editortest::kickAccent), 0);
}

TEST (KickEditorLive, TheLiveViewFollowsTheKnobUnderTheMouseAndWatchesTheRing)
{
    struct Case { const char* id; int mode; };
    const Case cases[] = { { "lsgain", live::View::Spectrum }, { "hsfreq", live::View::Spectrum },
                           { "toptone", live::View::Spectrum }, { "decay", live::View::Hits },
                           { "compratio", live::View::Hits }, { "volume", live::View::Waterfall },
                           { "tune", live::View::Waterfall } };
    for (const auto& c : cases)
        EXPECT_EQ (ThumporaPanel::liveModeFor (c.id).mode, c.mode) << c.id;
    EXPECT_STREQ (ThumporaPanel::liveModeFor ("decay").title, "THE KICK, HIT BY HIT");

    Rig rig;
    auto& panel = rig.panel();
    EXPECT_FALSE (rig.processor().ring().enabled.load());
    panel.seeItButton().onClick();
    EXPECT_TRUE (rig.processor().ring().enabled.load());
    EXPECT_EQ (panel.seeItButton().caption, "models");
    EXPECT_EQ (panel.live().mode, live::View::Waterfall);
    EXPECT_FALSE (panel.displayBand().isFollowing());

    // The kick reaches the view through the ring.
    rig.kick.render (512, { kicktest::noteOn (0, 36) });
    for (int i = 0; i < 12; ++i)
    {
        rig.kick.render (1600);
        panel.timerCallback();
    }
    EXPECT_GT (panel.live().flowRowCount(), 0);

    panel.seeItButton().onClick();
    EXPECT_FALSE (rig.processor().ring().enabled.load());
    panel.seeItButton().onClick();
    rig.editor.reset(); // closing the editor stops the ring
    EXPECT_FALSE (rig.processor().ring().enabled.load());
}

TEST (KickEditorLive, AfterAModelPickTheLiveViewComesBackOnceTheMouseIsAway)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.pickModel (2);
    panel.displayBand().followMouse (true, false, 1.0f);
    EXPECT_FALSE (panel.displayBand().live());
    for (int i = 0; i < 10; ++i)
        panel.displayBand().followMouse (false, false, 1.0f / 30.0f);
    EXPECT_FALSE (panel.displayBand().live()); // 0.33 s away
    panel.displayBand().followMouse (false, false, 1.0f / 30.0f);
    EXPECT_TRUE (panel.displayBand().live());
    panel.displayBand().followMouse (true, false, 1.0f / 30.0f);
    EXPECT_FALSE (panel.displayBand().live());
}

TEST (KickEditorLive, SectionDrawingsFollowTheirParameters)
{
    // EQ with both gains flat: a flat line on the dashed 0 dB line.
    for (const auto& p : kick::eqCurve (60.0f, 0.0f, 6000.0f, 0.005f))
        EXPECT_NEAR (p.y, 531.6f, 1e-3);
    const auto cut = kick::eqCurve (60.0f, -24.0f, 6000.0f, 0.0f);
    EXPECT_GT (cut.front().y, 580.0f);           // deep cut at 20 Hz
    EXPECT_NEAR (cut.back().y, 531.6f, 0.5f);    // nothing at 20 kHz

    // The shelf: full gain far inside, none far outside, and a zero denominator is not a number.
    EXPECT_NEAR (20.0 * std::log10 (kick::shelfMagnitude (48000.0, 100.0, 12.0, true, 10.0)), 12.0, 0.1);
    EXPECT_NEAR (20.0 * std::log10 (kick::shelfMagnitude (48000.0, 100.0, 12.0, true, 5000.0)), 0.0, 0.1);
    EXPECT_NEAR (20.0 * std::log10 (kick::shelfMagnitude (48000.0, 6000.0, -6.0, false, 20000.0)), -6.0, 0.3);

    // ENV: kick mode ends at 1.2 decay + attack; bass mode with decay 100 and attack 0 lets go at 250 ms.
    const auto kickShape = kick::envelopeShape (20.0f, 300.0f, 0.5f, 100.0f, false);
    EXPECT_FLOAT_EQ (kickShape.totalMs, 1.2f * 300.0f + 20.0f);
    EXPECT_LT (kickShape.keyUpX, 0.0f);
    EXPECT_FLOAT_EQ (kickShape.points.front().y, 570.0f);
    const auto bassShape = kick::envelopeShape (0.0f, 100.0f, 0.5f, 200.0f, true);
    EXPECT_FLOAT_EQ (bassShape.keyUpMs, 250.0f);
    EXPECT_NEAR (bassShape.keyUpX, 332.0f + 456.0f * 250.0f / (1.1f * 200.0f + 250.0f), 1e-3);
    EXPECT_NEAR (bassShape.points.back().y, 570.0f, 2.0f); // the release has died out

    // The checksum moves with a parameter only in the sections that draw them.
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.sectionChecksum(), -1.0);
    panel.pickSection ("top");
    const auto before = panel.sectionChecksum();
    rig.set ("toptone", 900.0f);
    EXPECT_NE (panel.sectionChecksum(), before);
}

TEST (KickEditorLive, StopAllSoundResetsTheVoicesAndLiftsEveryKey)
{
    Rig rig;
    rig.processor().keyboardState().noteOn (3, 40, 0.8f);
    rig.processor().keyboardState().noteOn (1, 36, 0.8f);
    rig.panel().stopAllSound();
    EXPECT_TRUE (rig.processor().resetRequested().load());
    for (int note : { 36, 40 })
        EXPECT_FALSE (rig.processor().keyboardState().isNoteOnForChannels (0xffff, note));
}

TEST (KickEditorLive, TheUpdateNoticeShowsWhenNewerAndOpensOnlyHttps)
{
    editortest::StubOpener opener;
    Rig rig;
    auto& panel = rig.panel();
    ASSERT_NE (panel.updates, nullptr);

    panel.updates->apply (juce::JSON::parse (R"({"version": "9.9.9", "url": "http://example.net/get"})"));
    panel.timerCallback();
    EXPECT_TRUE (panel.updateTag.isVisible());
    EXPECT_EQ (panel.updateTag.getX(), panel.aboutButton.getRight() + 8);

    panel.updateTag.onClick();
    const auto opened = opener.waitFor (1);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_TRUE (opened[0].startsWith ("https://")) << opened[0];

    panel.updates->apply (juce::JSON::parse (R"({"version": "0.0.1"})"));
    panel.timerCallback();
    EXPECT_FALSE (panel.updateTag.isVisible());
}
} // namespace qv::kick

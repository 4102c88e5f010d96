// The compressor's window: its size and scale, opening and closing while audio runs, every
// control on its parameter, the small views' rules and texts as tables, the needle and band
// strip fed from the published values, the note detector, see-it and the pup, solo, the
// preset name line, and a settled tick that allocates nothing.

#include "EditorTestSupport.h"
#include "compressor/editor/PitchDetect.h"
#include "compressor/processor/SquovalPresets.h"
#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"

#include <functional>
#include <thread>

namespace qv::compressor
{
using edtest::Rig;

// Resizing the window is what sets the scale, 1680 / 1120 = 1035 / 690 = 1.5. The processor holds
// that number, so it outlives the editor and the next window opens with it.
TEST (SquovalEditor, OpensAtTheStoredScaleAndKeepsItsShape)
{
    Rig rig;
    EXPECT_EQ (rig.editor->getWidth(), 1120);
    EXPECT_EQ (rig.editor->getHeight(), 690);
    EXPECT_EQ (rig.panel().getWidth(), 1120);

    rig.editor->setSize (1680, 1035);
    EXPECT_FLOAT_EQ (rig.processor().uiScale().load(), 1.5f);
    EXPECT_FLOAT_EQ (rig.panel().getTransform().mat00, 1.5f);
    // The old editor is destroyed first. The assignment alone would build the new one while the
    // old was still alive on the same processor.
    rig.editor.reset();
    rig.editor = std::make_unique<SquovalEditor> (rig.processor());
    EXPECT_EQ (rig.editor->getWidth(), 1680);
    EXPECT_EQ (rig.editor->getHeight(), 1035);

    auto* limits = rig.editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The limits are 0.6 and 2 times the base width of 1120.
    EXPECT_EQ (limits->getMinimumWidth(), 672);
    EXPECT_EQ (limits->getMaximumWidth(), 2240);
    EXPECT_NEAR (limits->getFixedAspectRatio(), 1120.0 / 690.0, 1e-6);
    // Far too wide and far too flat at once, so the constrainer has to apply the width limit and
    // the aspect ratio together. The flags after the display area say that the bottom and right
    // edges are being dragged.
    auto wanted = juce::Rectangle<int> (0, 0, 4000, 300);
    limits->checkBounds (wanted, rig.editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
    EXPECT_LE (wanted.getWidth(), 2240);
    // Window sizes are whole pixels, so the height may miss the exact ratio slightly.
    EXPECT_NEAR ((double) wanted.getHeight(), wanted.getWidth() * 690.0 / 1120.0, 2.0);
}

// Editors are opened and closed twenty times on this thread while another keeps calling
// processBlock. The scopes are the link under test: an open editor turns the input scope on, the
// live view turns the output scope on, and closing must turn both off.
TEST (SquovalEditor, OpensAndClosesWhileAudioRuns)
{
    sqtest::Rig audio (48000.0, 256, {}, false);
    auto& p = *audio.processor;
    // Both threads touch these two, hence the atomics: the test thread clears the flag that ends
    // the loop, and the player reports its progress through the counter.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread player ([&] {
        const auto noise = qtest::toBuffer (qtest::noise (256, 0.5, 5), 4);
        juce::AudioBuffer<float> io (4, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            // processBlock works in place, so the input is restored for each block. Otherwise the
            // processor would be fed its own output again and again.
            io.makeCopyOf (noise, true);
            p.processBlock (io, midi);
            ++blocks;
        }
    });
    for (int i = 0; i < 20; ++i)
    {
        auto editor = std::unique_ptr<juce::AudioProcessorEditor> (p.createEditor());
        auto& panel = dynamic_cast<SquovalEditor&> (*editor).panel;
        EXPECT_TRUE (p.inputScope().enabled.load());
        // Even rounds run live and odd ones do not, so closing is tried with the output scope on
        // as well as off.
        panel.displayBand().setLive (i % 2 == 0);
        EXPECT_EQ (p.outputScope().enabled.load(), i % 2 == 0);
        const int before = blocks.load();
        // Waits for at least five further blocks, so audio has really run against the open editor
        // before it is ticked and closed. The limit keeps a stalled player from hanging the test.
        qtest::pumpUntil ([&] { return blocks.load() > before + 4; }, 20000);
        for (int t = 0; t < 5; ++t)
            panel.timerCallback();
        editor.reset();
        EXPECT_FALSE (p.inputScope().enabled.load());
        EXPECT_FALSE (p.outputScope().enabled.load());
    }
    running = false;
    // The player uses the processor by reference, so it must have ended before the rig goes. A
    // thread still joinable at its destructor would also end the program.
    player.join();
    EXPECT_GT (blocks.load(), 20);
}

TEST (SquovalEditor, EveryControlIsBoundToItsParameter)
{
    Rig rig;
    auto& panel = rig.panel();
    // The arrays count bands from 0 and the parameter ids from 1, so bandControls()[2] belongs to
    // "attack3". Each band contributes at least one knob, which would show up a shift between the
    // two.
    const std::pair<uikit::Knob*, const char*> knobs[] = {
        { &panel.thresholdKnob(), "thresh" }, { &panel.mixKnob(), "mix" },         { &panel.attackKnob(), "attack" },
        { &panel.releaseKnob(), "release" },  { &panel.makeupKnob(), "makeup" },   { &panel.rangeKnob(), "range" },
        { &panel.warmthKnob(), "warmth" },    { &panel.ignoreLowsKnob(), "hpf" },  { &panel.outputKnob(), "output" },
        { panel.bandControls()[0].thresh.get(), "thresh1" }, { panel.bandControls()[1].makeup.get(), "makeup2" },
        { panel.bandControls()[2].attack.get(), "attack3" }, { panel.bandControls()[2].release.get(), "release3" },
    };
    for (const auto& [knob, id] : knobs)
    {
        ASSERT_NE (knob->param, nullptr) << id;
        EXPECT_EQ (knob->param->getParameterID(), juce::String (id));
    }
    // A knob's slider moves the parameter, the parameter moves the slider.
    panel.thresholdKnob().slider.setValue (-24.0, juce::sendNotificationSync);
    // The synchronous notification has run the slider's listeners before setValue returns, so the
    // parameter can be read at once. The tolerance covers the steps of slider and parameter.
    EXPECT_NEAR (rig.processor().plainValue ("thresh"), -24.0f, 0.05f);
    rig.set ({ { "mix", 40.0f } });
    EXPECT_NEAR (panel.mixKnob().slider.getValue(), 40.0, 0.5);

    ASSERT_NE (panel.softClipSeg().param, nullptr);
    EXPECT_EQ (panel.softClipSeg().param->getParameterID(), "softclip");
    EXPECT_EQ (panel.threeBandsSeg().param->getParameterID(), "bands");
    // Calls what the switch uses to write its choice. The parameter must take index 2, and the
    // switch must then report that index too.
    panel.ratioSwitch().setter (2);
    EXPECT_EQ ((int) rig.processor().plainValue ("ratio"), 2);
    EXPECT_EQ (panel.ratioSwitch().selectedIndex(), 2);
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (panel.bandControls()[(size_t) b].ratio.paramId, "ratio" + juce::String (b + 1));

    // auto and side chain toggle their parameters and light up.
    const float autogain = rig.processor().plainValue ("autogain");
    // Compared with the state before the press, so the test holds whichever way auto gain starts.
    // The side chain below is expected to go on, so it has to start off.
    panel.autoGainButton().onClick();
    EXPECT_NE (rig.processor().plainValue ("autogain") > 0.5f, autogain > 0.5f);
    panel.sideChainToggle().onClick();
    EXPECT_GT (rig.processor().plainValue ("extkey"), 0.5f);
    EXPECT_EQ (panel.sideChainToggle().colour, stateAccent (panel.look.palette));
    panel.power.setVisible (true);
    EXPECT_EQ (rig.processor().getBypassParameter(), rig.processor().parameters().getParameter ("bypass"));
}

TEST (SquovalEditor, SoloMovesAndClears)
{
    Rig rig;
    auto& panel = rig.panel();
    // The presses run in sequence on one processor, each starting from the last state. Pressing 2
    // twice solos and clears it, while 1 followed by 3 moves the solo without a clear in between.
    const std::pair<int, int> presses[] = { { 2, 2 }, { 2, 0 }, { 1, 1 }, { 3, 3 }, { 3, 0 } };
    for (const auto& [band, expected] : presses)
    {
        panel.bandControls()[(size_t) band - 1].solo.onClick();
        EXPECT_EQ ((int) rig.processor().plainValue ("bandsolo"), expected) << "after pressing " << band;
        // A solo button is lit when its colour is not transparent. With an expected value of 0 no
        // band matches, so all three must be dark.
        for (int b = 1; b <= 3; ++b)
            EXPECT_EQ (panel.bandControls()[(size_t) b - 1].solo.colour.isTransparent(), b != expected);
    }
}

// Live view and pup share the place of the needle, so turning one on turns the other off. The
// output scope has to follow the live view, including when the pup ends it, or the processor would
// go on filling a ring nobody reads.
TEST (SquovalEditor, SeeItAndThePupExcludeEachOther)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.displayBand().setPup (true);
    EXPECT_TRUE (panel.pupView().isVisible());
    EXPECT_FALSE (panel.grNeedle().isVisible());
    panel.displayBand().setLive (true);
    EXPECT_FALSE (panel.displayBand().pup());
    EXPECT_FALSE (panel.pupView().isVisible());
    EXPECT_TRUE (rig.processor().outputScope().enabled.load());
    EXPECT_TRUE (panel.spectrumView().isVisible()) << "nothing hovered: the spectrum";
    panel.displayBand().setPup (true);
    EXPECT_FALSE (panel.displayBand().live());
    EXPECT_FALSE (rig.processor().outputScope().enabled.load());
    panel.displayBand().setPup (false);
    // The live view was already ended by the pup, so with the pup gone too the needle comes back.
    EXPECT_TRUE (panel.grNeedle().isVisible());
}

TEST (SquovalEditor, PagesShowTheirControlsAndThePresetPageHidesTheMainPage)
{
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.shownPage(), "TIMING");
    EXPECT_TRUE (panel.attackKnob().isVisible());
    EXPECT_FALSE (panel.warmthKnob().isVisible());
    panel.pageTabs()[1].onClick();
    EXPECT_EQ (panel.shownPage(), "TONE");
    EXPECT_TRUE (panel.warmthKnob().isVisible() && panel.sideChainToggle().isVisible());
    EXPECT_FALSE (panel.attackKnob().isVisible());
    panel.pageTabs()[2].onClick();
    EXPECT_TRUE (panel.bandStrip().isVisible() && panel.bandControls()[1].ratio.isVisible());
    // Centred on the panel: 280 + 560 / 2 = 560, half of 1120.
    EXPECT_EQ (panel.bandStripArea(), juce::Rectangle<int> (280, 398, 560, 50));

    panel.presetPage().setOpen (true);
    // Checks the main page's own list of controls, so a control added to the panel is covered only
    // if it is in that list too.
    for (auto* c : panel.mainPageControls())
        EXPECT_FALSE (c->isVisible());
    EXPECT_EQ (panel.hintBox, presetbrowser::PresetPage::hintBox());
    panel.presetPage().setOpen (false);
    // Closing returns to the tab that was open before, BANDS here, and not to the first one. The
    // hint line goes back to its own box, which ends at the panel's bottom edge, 646 + 44 = 690.
    EXPECT_TRUE (panel.bandStrip().isVisible() && panel.thresholdKnob().isVisible());
    EXPECT_EQ (panel.hintBox, juce::Rectangle<int> (265, 646, 590, 44));

    // Tabs: each its caption's width and 40, 10 apart, the row centred on the panel.
    const int left = panel.pageTabs()[0].getX(), right = panel.pageTabs()[2].getRight();
    // The 10 added to the right edge is one more gap: the row is centred as if a gap followed the
    // last tab too, so the visible captions sit 5 pixels left of the middle.
    EXPECT_NEAR ((left + right + 10) / 2, 560, 2);
    EXPECT_EQ (panel.pageTabs()[1].getX() - panel.pageTabs()[0].getRight(), 10);
}

TEST (SquovalEditor, DimmingFollowsTheBandMode)
{
    Rig rig;
    auto& panel = rig.panel();
    // On comes first, so the second round also shows that the dimming is taken back. The controls
    // that do not apply fade to 0.35 but are not hidden.
    for (const bool on : { true, false })
    {
        rig.set ({ { "bands", on ? 1.0f : 0.0f } });
        // The parameter is set without touching the panel, and a tick brings the look up to date
        // before it is read.
        panel.timerCallback();
        const float single = on ? 0.35f : 1.0f, banded = on ? 1.0f : 0.35f;
        for (juce::Component* c : { (juce::Component*) &panel.attackKnob(), (juce::Component*) &panel.releaseKnob(),
                                    (juce::Component*) &panel.ratioSwitch(), (juce::Component*) &panel.ignoreLowsKnob() })
            EXPECT_NEAR (c->getAlpha(), single, 0.01f);
        EXPECT_NEAR (panel.bandControls()[2].ratio.getAlpha(), banded, 0.01f);
        EXPECT_NEAR (panel.bandControls()[0].solo.getAlpha(), banded, 0.01f);
        EXPECT_EQ (panel.ratioDescriptor(), on ? "set per band" : "gentle glue");
    }
}

//==============================================================================
TEST (SquovalViews, Texts)
{
    // Reductions are positive numbers shown with a minus. 0.04 rounds to nothing and must read
    // "0.0", never "-0.0", while 0.05 is the first value with a sign.
    const std::pair<float, const char*> reductions[] = { { 0.0f, "0.0" }, { 0.04f, "0.0" }, { 0.05f, "-0.1" }, { 3.24f, "-3.2" }, { 25.0f, "-25.0" } };
    for (const auto& [db, text] : reductions)
        EXPECT_EQ (reductionText (db), text) << db;
    const std::pair<float, const char*> frequencies[] = { { 200.0f, "200 HZ" }, { 999.0f, "999 HZ" }, { 1000.0f, "1.0 KHZ" }, { 3000.0f, "3.0 KHZ" } };
    for (const auto& [hz, text] : frequencies)
        EXPECT_EQ (frequencyText (hz), text) << hz;
    // -70 is still written as a number, anything below it becomes dashes. -3.25 lies exactly
    // between two tenths and comes out as -3.2.
    const std::pair<float, const char*> levels[] = { { -70.0f, "-70.0" }, { -70.1f, "--" }, { -3.25f, "-3.2" } };
    for (const auto& [db, text] : levels)
        EXPECT_EQ (GRNeedle::levelText (db), text) << db;
    // Index 7 has no ratio of its own and gets the last label, so an index out of range does not
    // read past the list.
    const std::pair<int, const char*> ratios[] = { { 0, "2:1" }, { 1, "4:1" }, { 2, "10:1" }, { 7, "10:1" } };
    for (const auto& [index, text] : ratios)
        EXPECT_EQ (ratioLabelOf (index), text);

    GRNeedle needle;
    // The sign is written for gains too, with zero counted as positive. When auto gain is off the
    // value is ignored, even 5 dB.
    const std::tuple<bool, float, const char*> gains[] = { { true, 3.5f, "AUTO GAIN +3.5" }, { true, -1.2f, "AUTO GAIN -1.2" },
                                                           { true, 0.0f, "AUTO GAIN +0.0" }, { false, 5.0f, "AUTO GAIN OFF" } };
    for (const auto& [on, db, text] : gains)
    {
        needle.autoGainOn = on;
        needle.autoGain = db;
        EXPECT_EQ (needle.autoGainText(), text);
    }

    // The number is a set of bits: 1, 2 and 4 for low, mid and high, and 8 for the band mode
    // itself. Without the 8 the text is empty even with all bands set (7), and 8 | 1 | 4 gives
    // "LOW + HIGH".
    const std::pair<int, const char*> sets[] = { { 0, "" }, { 7, "" }, { 8 | 7, "ALL BANDS" }, { 8, "NO BANDS ON" },
                                                 { 8 | 1 | 4, "LOW + HIGH" }, { 8 | 2, "MID" } };
    for (const auto& [set, text] : sets)
        EXPECT_EQ (SquovalPanel::bandsTextFor (set), text) << set;
    // Picks the picture for the control under the pointer: 0 for attack, release and side chain, 1
    // for what bends the input to output curve, 2 for what is best seen before and after in the
    // spectrum.
    const std::pair<const char*, int> modes[] = { { "attack", 0 }, { "release", 0 }, { "extkey", 0 }, { "thresh", 1 },
                                                  { "ratio", 1 },  { "range", 1 },   { "makeup", 1 }, { "autogain", 1 },
                                                  { "hpf", 2 },    { "mix", 2 },     { "bands", 2 },  { "warmth", 2 } };
    for (const auto& [id, mode] : modes)
        EXPECT_EQ (SquovalPanel::seeModeFor (id), mode) << id;
}

TEST (SquovalViews, NeedleScale)
{
    // Zero rests at -30 degrees and 20 dB at -150, with values beyond either end held there. The
    // scale is not linear: 5 dB already stands halfway at -90, which fits -30 - 120 * sqrt (5 /
    // 20).
    const std::pair<float, float> angles[] = { { -3.0f, -30.0f }, { 0.0f, -30.0f }, { 5.0f, -90.0f }, { 20.0f, -150.0f }, { 40.0f, -150.0f } };
    for (const auto& [db, degrees] : angles)
        EXPECT_NEAR (juce::radiansToDegrees (GRNeedle::angleFor (db)), degrees, 1e-3) << db;
    GRNeedle needle;
    const auto arc = needle.arcPath (0.0f, 20.0f, 112.0f);
    // The arc starts at the 0 dB angle, its rightmost point. With the centre at x = 288 and a
    // radius of 112 that is 288 + 112 * 0.866, about 385.
    EXPECT_NEAR (arc.getBounds().getRight(), 288.0f + 112.0f * std::cos (juce::degreesToRadians (-30.0f)), 0.5f);
    needle.maxHold = 6.0f;
    needle.mouseUp (edtest::mouseAt (needle, { 10.0f, 10.0f }));
    // Releasing the mouse on the needle clears the held maximum.
    EXPECT_EQ (needle.maxHold, 0.0f);
}

TEST (SquovalViews, RatioWordSteps)
{
    Rig rig;
    auto& word = rig.panel().bandControls()[0].ratio;
    int clicks = 0;
    // Replaces the word's own click handler with a counter, so from here on a click is only
    // counted and does not change the ratio.
    word.onClick = [&] { ++clicks; };
    const auto ratio = [&] { return (int) rig.processor().plainValue ("ratio1"); };

    // A drag upward of 45 pixels steps at 20 and 40 and ends at 10:1, without a click.
    rig.set ({ { "ratio1", 0.0f } });
    word.mouseDown (edtest::mouseAt (word, { 20.0f, 30.0f }));
    std::vector<int> seen;
    // Moves one pixel at a time, as a slow hand would, and notes the ratio only when it changes. A
    // jump from 2:1 straight to 10:1 would leave the 1 out of the list.
    for (int dy = 1; dy <= 45; ++dy)
    {
        word.mouseDrag (edtest::mouseAt (word, { 20.0f, 30.0f - (float) dy }, { 20.0f, 30.0f }));
        if (seen.empty() || seen.back() != ratio())
            seen.push_back (ratio());
    }
    word.mouseUp (edtest::mouseAt (word, { 20.0f, 10.0f }, { 20.0f, 30.0f }));
    EXPECT_EQ (seen, (std::vector<int> { 0, 1, 2 })) << "from 2:1 first to 4:1, then to 10:1";
    EXPECT_EQ (ratio(), 2);
    EXPECT_EQ (clicks, 0);

    // The drag rule as a table: offsets of one press, the step each gives.
    RatioWord rule;
    // The rows form one sequence, since the rule remembers the offset of its last step and needs
    // 20 pixels from there. After the step at -40, -21 is only 19 away. -1 is 39 away, gives a
    // single step down and becomes the new start, so 20 steps again (21 away) and 21 does not.
    const std::pair<int, int> drags[] = { { -5, 0 }, { -19, 0 }, { -20, 1 }, { -39, 0 }, { -40, 1 }, { -21, 0 }, { -1, -1 }, { 20, -1 }, { 21, 0 } };
    for (const auto& [dy, stepTaken] : drags)
        EXPECT_EQ (rule.dragStepFor (dy), stepTaken) << dy;

    // Sideways travel alone is still a click.
    word.mouseDown (edtest::mouseAt (word, { 5.0f, 20.0f }));
    // 35 pixels across but only 2 down. Since only vertical travel counts as a drag, the release
    // that follows is a click.
    word.mouseDrag (edtest::mouseAt (word, { 40.0f, 22.0f }, { 5.0f, 20.0f }));
    word.mouseUp (edtest::mouseAt (word, { 40.0f, 22.0f }, { 5.0f, 20.0f }));
    EXPECT_EQ (clicks, 1);

    // At the top a step changes nothing; the wheel steps once per 0.12 of travel.
    word.step (+1);
    EXPECT_EQ (ratio(), 2);
    juce::MouseWheelDetails wheel {};
    // Two moves add up to -0.10, short of 0.12, so nothing happens. The third reaches -0.15 and
    // steps down once, after which the accumulator is exactly 0: the surplus 0.03 is dropped, not
    // carried over.
    wheel.deltaY = -0.05f;
    for (int i = 0; i < 2; ++i)
        word.mouseWheelMove (edtest::mouseAt (word, { 5.0f, 5.0f }), wheel);
    EXPECT_EQ (ratio(), 2);
    word.mouseWheelMove (edtest::mouseAt (word, { 5.0f, 5.0f }), wheel);
    EXPECT_EQ (ratio(), 1);
    EXPECT_EQ (word.wheelAccumulator, 0.0f);
}

TEST (SquovalViews, BandStripAxisDragsAndClicks)
{
    Rig rig;
    auto& strip = rig.panel().bandStrip();
    rig.panel().showPage ("BANDS");
    // The positions in this test are worked out for this width, so a change of layout stops it
    // here and not in a row of odd numbers.
    ASSERT_EQ (strip.getWidth(), 396);
    const float w = 396.0f;
    // The axis is logarithmic from 20 to 20000 Hz, three decades of 132 pixels each. Its middle is
    // the geometric mean, sqrt (20 * 20000) = 632.456. Frequencies outside are held at the ends.
    const std::pair<float, float> axis[] = { { 20.0f, 0.0f }, { 10.0f, 0.0f }, { 632.456f, w * 0.5f }, { 20000.0f, w }, { 40000.0f, w } };
    for (const auto& [hz, x] : axis)
    {
        EXPECT_NEAR (strip.xForFrequency (hz), x, 0.05f) << hz;
        // Only frequencies on the axis survive the way back: 10 Hz and 40 kHz were held at an end
        // and would return as 20 and 20000.
        if (hz >= 20.0f && hz <= 20000.0f)
        {
            EXPECT_NEAR (strip.frequencyForX (x), hz, hz * 1e-3f);
        }
    }

    rig.set ({ { "xlow", 200.0f }, { "xhigh", 3000.0f }, { "bands", 0.0f }, { "band2", 0.0f } });
    const float lo = strip.xForFrequency (200.0f), hi = strip.xForFrequency (3000.0f);
    // A divider can be grabbed within about 10 pixels: 9.5 beside it hits and 10.5 misses. The
    // dividers stand near x = 132 and x = 287, far enough apart not to compete for a press.
    const std::pair<float, int> hits[] = { { lo, 1 }, { lo + 9.5f, 1 }, { lo + 10.5f, 0 }, { hi - 9.0f, 2 }, { 5.0f, 0 } };
    for (const auto& [x, divider] : hits)
        EXPECT_EQ (strip.dividerAt (x), divider) << x;

    // Dragging the low divider past the high one stops at xhigh / 1.5, and the reverse.
    strip.mouseDown (edtest::mouseAt (strip, { lo, 10.0f }));
    strip.mouseDrag (edtest::mouseAt (strip, { w - 5.0f, 10.0f }, { lo, 10.0f }));
    strip.mouseUp (edtest::mouseAt (strip, { w - 5.0f, 10.0f }, { lo, 10.0f }));
    EXPECT_NEAR (rig.processor().plainValue ("xlow"), 1000.0f, 1.0f) << "3000 / 1.5 = 2000, the range stops it at 1000";
    // The rule itself still gives 3000 / 1.5 = 2000 for that pointer position. The stop at 1000
    // above comes from the parameter's range, applied after the rule.
    EXPECT_NEAR (strip.dragFrequency (1, w - 5.0f), 2000.0f, 1.0f);
    // The reverse case: the high divider pulled to the left edge stops at 1.5 times the low one,
    // here 1000 * 1.5 = 1500.
    EXPECT_NEAR (strip.dragFrequency (2, 0.0f), rig.processor().plainValue ("xlow") * 1.5f, 1.0f);

    // A click on MID with bands off switches band2 and the band mode on.
    rig.set ({ { "xlow", 200.0f } });
    // Halfway between the dividers, near x = 210, is more than 70 pixels from each, so the press
    // takes hold of neither and can count as a click on the band.
    const float mid = (strip.xForFrequency (200.0f) + strip.xForFrequency (3000.0f)) * 0.5f;
    strip.mouseDown (edtest::mouseAt (strip, { mid, 10.0f }));
    strip.mouseUp (edtest::mouseAt (strip, { mid, 10.0f }));
    EXPECT_GT (rig.processor().plainValue ("band2"), 0.5f);
    EXPECT_GT (rig.processor().plainValue ("bands"), 0.5f);
    EXPECT_EQ (strip.bandAt (5.0f), 1);
    EXPECT_EQ (strip.bandAt (w - 5.0f), 3);

    // Labels: the reduction of a squeezing band, OFF for a band that is off, the bare name when it does not fit.
    rig.set ({ { "band1", 1.0f }, { "band3", 0.0f } });
    strip.bandReduction = { 3.24f, 0.0f, 0.0f };
    EXPECT_EQ (strip.bandLabel (0, 200.0f), "LOW  -3.2");
    EXPECT_EQ (strip.bandLabel (1, 200.0f), "MID");
    EXPECT_EQ (strip.bandLabel (2, 200.0f), "HIGH  OFF");
    // At 30 pixels there is no room for the reduction, so the number goes and the name stays.
    EXPECT_EQ (strip.bandLabel (0, 30.0f), "LOW");
    rig.set ({ { "bands", 0.0f } });
    // band3 is still off, but with the band mode off that no longer means anything and the label
    // drops its OFF.
    EXPECT_EQ (strip.bandLabel (2, 200.0f), "HIGH");
}

TEST (SquovalViews, SeeViewCurveAndColumns)
{
    Rig rig;
    auto& see = rig.panel().seeDisplay();
    rig.set ({ { "thresh", -20.0f }, { "ratio", 1.0f }, { "range", 40.0f }, { "makeup", 0.0f }, { "autogain", 0.0f } });
    see.band = -1;
    // With 4:1 at -20 dB and a knee 6 dB wide, bending starts at -23. At the threshold the knee
    // takes 0.75 * 3 * 3 / 12 = 0.5625 dB, and well above it the straight line holds: -20 + 10 / 4
    // = -17.5.
    const std::pair<float, float> curve[] = { { -30.0f, -30.0f }, { -23.0f, -23.0f }, { -20.0f, -20.5625f }, { -10.0f, -17.5f } };
    for (const auto& [in, out] : curve)
        EXPECT_NEAR (see.curveOutput (in), out, 1e-4f) << in;
    rig.set ({ { "range", 3.0f } });
    // Without a limit 0 dB would come out at -20 + 20 / 4 = -15, a reduction of 15 dB. The range
    // allows 3, so the output is -3.
    EXPECT_NEAR (see.curveOutput (0.0f), -3.0f, 1e-4f);

    // A band's -12 dB threshold lies on the main one; its own makeup adds.
    rig.set ({ { "thresh2", -12.0f }, { "ratio2", 1.0f }, { "makeup2", 2.0f }, { "range", 40.0f } });
    see.band = 1;
    EXPECT_NEAR (see.threshold(), -20.0f, 1e-4f);
    // The same point as on the main curve, -17.5, plus the band's own 2 dB of makeup.
    EXPECT_NEAR (see.curveOutput (-10.0f), -15.5f, 1e-3f);
    see.band = -1;

    // A column is 8 ms long, cut to whole samples: 44100 * 0.008 = 352.8 gives 352. A rate of 0,
    // before one is known, falls back to the length at 48 kHz.
    const std::pair<double, int> lengths[] = { { 44100.0, 352 }, { 48000.0, 384 }, { 96000.0, 768 }, { 0.0, 384 } };
    for (const auto& [rate, n] : lengths)
        EXPECT_EQ (SeeView::columnLength (rate), n) << rate;

    // A view behind by more than the ring lets it read (at 48 kHz 24576 samples: the ring cannot
    // hold the second the rule would take) jumps ahead and reads exactly that much, 64 columns of
    // 384 with nothing left over; a view less far behind reads all it missed.
    rig.panel().displayBand().setLive (true);
    // Played only after the live view is on, because that is what enables the output scope; before
    // that only the input ring would be filled.
    rig.play (qtest::sine (1000.0, 48000.0, 48000 * 2, 0.5));
    const int written = rig.processor().outputScope().writeIndex.load();
    ASSERT_EQ (written, rig.processor().inputScope().writeIndex.load()) << "the two rings advance together";
    // The rows give samples missed, columns expected and samples left over. 30000 exceeds what may
    // be read, so 64 * 384 = 24576 are taken. 20000 fits and is read whole: 52 * 384 = 19968, with
    // 32 left for the next column.
    const std::tuple<int, int, int> behind[] = { { 30000, 64, 0 }, { 20000, 52, 32 } };
    for (const auto& [missed, columns, left] : behind)
    {
        // The mask wraps the index into the ring, also when the subtraction goes below zero.
        see.readIndex = (written - missed) & audio::Ring::mask;
        // A half-filled column from the ticks during playback would shift the counts, so the
        // running count and both sums start at zero.
        see.columnCount = 0;
        see.inputSum = see.outputSum = 0.0f;
        std::fill (see.inputColumns.begin(), see.inputColumns.end(), 1.0f); // no level reads +1 dB
        see.pull();
        EXPECT_EQ (see.readIndex, written) << missed;
        EXPECT_EQ ((int) std::count_if (see.inputColumns.begin(), see.inputColumns.end(), [] (float v) { return v != 1.0f; }), columns)
            << missed;
        EXPECT_EQ (see.columnCount, left) << missed;
    }
    // Columns hold RMS levels, not peaks: a sine of 0.5 has 0.5 / sqrt (2) = 0.354, about -9 dB.
    EXPECT_NEAR (see.inputColumns.back(), 20.0f * std::log10 (0.5f / std::sqrt (2.0f)), 0.5f);
    EXPECT_NEAR (see.levelNow, 20.0f * std::log10 (0.5f / std::sqrt (2.0f)), 0.5f);

    // The rows are mode, control, band and text. Band -1 leaves the prefix out. Within one mode a
    // few controls have a caption of their own, as the side chain and the crossovers do, and the
    // rest share the general one.
    const std::tuple<int, const char*, int, const char*> captions[] = {
        { 0, "attack", 0, "LOW BAND: ATTACK + RELEASE" },   { 0, "extkey", -1, "SIDE CHAIN: THE TRACK DIPS WHEN IT HITS" },
        { 1, "thresh", 2, "HIGH BAND: IN -> OUT" },         { 1, "thresh", -1, "IN -> OUT" },
        { 2, "xhigh", -1, "BANDS: BEFORE + AFTER, SPLIT AT THE WHITE LINES" },
        { 2, "hpf", -1, "IGNORE LOWS: WHAT THE DETECTOR HEARS (WHITE LINE)" }, { 2, "output", -1, "BEFORE + AFTER" },
    };
    for (const auto& [mode, id, band, text] : captions)
    {
        see.mode = mode;
        see.paramId = id;
        see.band = band;
        EXPECT_EQ (see.caption (true), text) << id;
    }
}

//==============================================================================
TEST (SquovalPanelTimer, ReductionFallsTwelvePercentATickAndMaxHolds)
{
    Rig rig;
    auto& panel = rig.panel();
    panel.timerCallback();
    // The peak is published only once. For the reading to fall on the next tick, a tick has to
    // take the value away as it reads it; a peak left in place would hold the needle at 6.
    rig.processor().published().grPeak = 6.0f;
    std::vector<float> shown;
    for (int t = 0; t < 4; ++t)
    {
        panel.timerCallback();
        shown.push_back (panel.grNeedle().reduction);
    }
    // Each quiet tick keeps 88 percent of the last reading: 6 * 0.88 = 5.28, then 4.6464, then
    // 4.088832. A peak is shown at once and in full.
    const float expected[] = { 6.0f, 5.28f, 4.6464f, 4.088832f };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR (shown[i], expected[i], 1e-4f);
    EXPECT_EQ (panel.grNeedle().maxHold, 6.0f);
    EXPECT_EQ (panel.shownReductionDb(), panel.grNeedle().reduction);

    rig.set ({ { "bands", 1.0f } });
    panel.timerCallback();
    EXPECT_EQ (panel.grNeedle().maxHold, 0.0f) << "a new band set starts MAX again";
    EXPECT_EQ (panel.grNeedle().bandsText, "ALL BANDS");

    // Bands follow the same rule.
    rig.processor().published().bandGrPeak[1] = 4.0f;
    panel.timerCallback();
    panel.timerCallback();
    // Two ticks after one peak: the first shows 4, the second 4 * 0.88 = 3.52.
    EXPECT_NEAR (panel.bandStrip().bandReduction[1], 3.52f, 1e-4f);
}

TEST (SquovalPanelTimer, SideChainPresenceDropsAfterThirtyQuietTicks)
{
    Rig rig;
    auto& panel = rig.panel();
    rig.processor().published().keyPeak = 0.01f;
    panel.timerCallback();
    EXPECT_TRUE (panel.keyIsPresent());
    int ticks = 0;
    // The bound of 100 turns a presence that never drops into a failed comparison instead of an
    // endless loop.
    while (panel.keyIsPresent() && ticks < 100)
    {
        panel.timerCallback();
        ++ticks;
    }
    // The key is kept through thirty quiet ticks and dropped on the thirty-first, so short gaps
    // between hits do not make the display flicker. Coming back needs only one tick with a signal.
    EXPECT_EQ (ticks, 31);
    rig.processor().published().keyPeak = 0.01f;
    panel.timerCallback();
    EXPECT_TRUE (panel.keyIsPresent());
}

TEST (SquovalPanelTimer, ASteadyToneIsNamedAndTheNameExpires)
{
    // Octave numbers change at C, not at A: 30.87 Hz is still B0, while 261.63 Hz begins octave 4.
    const std::pair<float, const char*> names[] = { { 440.0f, "A4" }, { 261.63f, "C4" }, { 55.0f, "A1" }, { 466.16f, "A#4" }, { 30.87f, "B0" } };
    for (const auto& [hz, name] : names)
        EXPECT_EQ (noteNameOf (hz), name) << hz;

    // One scratch buffer serves all calls. The window changes with the sample rate, so the
    // detector has to cope with a buffer left over from a different length.
    std::vector<float> work;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const float hz : { 82.4f, 220.0f, 440.0f })
        {
            const auto tone = qtest::sine (hz, rate, pitchWindow (rate), 0.5);
            // One percent is well inside a semitone, which is about six percent, so a result
            // within it still leads to the right name.
            EXPECT_NEAR (detectPitch (tone.data(), (int) tone.size(), rate, work), hz, hz * 0.01f) << hz << " at " << rate;
        }
    const std::vector<float> silence ((size_t) pitchWindow (48000.0), 0.0f);
    // 0 is the answer for "no pitch", given for silence and also for noise, which is loud enough
    // but does not repeat.
    EXPECT_EQ (detectPitch (silence.data(), (int) silence.size(), 48000.0, work), 0.0f);
    const auto noise = qtest::noise (pitchWindow (48000.0), 0.5, 9);
    EXPECT_EQ (detectPitch (noise.data(), (int) noise.size(), 48000.0, work), 0.0f);

    // The tone peaks at 20 * log10 (0.3), about -10.5 dB, which stays below a threshold of 0 dB.
    Rig rig (1.0f, { { "thresh", 0.0f } });
    rig.play (qtest::sine (440.0, 48000.0, 48000, 0.3));
    EXPECT_EQ (rig.panel().grNeedle().note.name, "A4");
    EXPECT_NEAR (rig.panel().grNeedle().note.hz, 440.0f, 2.0f);
    EXPECT_EQ (rig.panel().seeDisplay().note.name, "A4");
    // Ages the shown note by hand, so the test does not have to wait. The silence that follows
    // lets the panel notice that it has run out and finds no new note to replace it.
    rig.panel().letShownNoteExpire();
    rig.play (std::vector<float> (1600, 0.0f));
    EXPECT_TRUE (rig.panel().grNeedle().note.name.isEmpty());
    EXPECT_LE (rig.panel().grNeedle().note.hz, 0.0f);
}

namespace
{
// Forty ticks on each page with audio between them, as the host plays it; only the ticks are
// watched. restOn is called once on each page, before its ticks (the on-screen run rests the
// pointer on one of the page's knobs there).
void expectSettledTicksAllocateNothing (Rig& rig, const std::function<void (bool bandsPage)>& restOn)
{
    // A failed ASSERT leaves only this function, not the calling test. It also needs the function
    // to return void.
    ASSERT_TRUE (host::rt::available());
    // The watch sees what this program allocates on this thread, so a zero below means something.
    juce::String made;
    const auto control = host::rt::watch (nullptr, false, [&] { made = juce::String ("not a literal kept") + juce::String (7); });
    // Joining two strings has to take memory from the heap, so a count of 0 here would mean the
    // watch is blind and not that the code is frugal.
    ASSERT_GE (control.counts.allocations, 1u);

    auto& panel = rig.panel();
    // Forty blocks of 1600 samples, each 1/30 of a second at 48 kHz. The loop below starts again
    // after the fortieth, so the sixty ticks need no more audio than this.
    const auto loop = qtest::noise (1600 * 40, 0.5, 11);
    rig.play (loop);
    for (const bool bandsPage : { false, true })
    {
        if (bandsPage)
        {
            // The page and the band mode change outside the watch and are followed by a full pass
            // of audio, because building up a new page may well allocate.
            panel.showPage ("BANDS");
            rig.set ({ { "bands", 1.0f } });
            rig.play (loop);
        }
        restOn (bandsPage);
        host::rt::Counts total;
        // Twenty ticks with the window's drawing between them, as in a window in use (the first
        // ticks of a window grow the lists its marks are merged in, once), then forty watched.
        for (int t = 0; t < 60; ++t)
        {
            // The block's own buffer is created outside the watched call, as are processing and
            // painting, so none of their allocations can be charged to the tick.
            juce::AudioBuffer<float> io (4, 1600);
            for (int c = 0; c < 2; ++c)
                io.copyFrom (c, 0, loop.data() + 1600 * (t % 40), 1600);
            juce::MidiBuffer midi;
            rig.processor().processBlock (io, midi);
            qtest::paintNow (*rig.editor);
            if (t < 20)
                panel.timerCallback();
            else
                total += host::rt::watch (nullptr, false, [&] { panel.timerCallback(); }).counts;
        }
        // Adds up forty ticks, so even one allocation in one of them fails the page. The size of
        // the last one helps to find it.
        EXPECT_EQ (total.allocations, 0u) << (bandsPage ? "bands page" : "timing page") << ", last size " << total.lastAllocationSize;
    }
}
} // namespace

TEST (SquovalPanelTimer, ASettledTickAllocatesNothing)
{
    // A threshold of -30 dB puts the noise well above it, so the reduction keeps moving and the
    // ticks have real work to do.
    Rig rig (1.0f, { { "thresh", -30.0f } });
    expectSettledTicksAllocateNothing (rig, [] (bool) {});
}

// On a real display the pointer rests on a knob: the hint line shows its value on every tick, and
// nothing in the tick may ask the window system where the pointer is. With audio moving the
// views, the areas one tick marks are merged by the window, which allocates when one of them
// lies partly over another.
TEST (SquovalOnScreen, ASettledTickWithThePointerOnAKnobAllocatesNothing)
{
    qtest::RigOnScreen<Rig> screen (1.0f, sqtest::Values { { "thresh", -30.0f } });
    // Where no display or pointer input can be had, the test counts as skipped and not as passed.
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    expectSettledTicksAllocateNothing (*screen.rig, [&] (bool bandsPage) {
        auto& knob = bandsPage ? *panel.bandControls()[1].attack : panel.attackKnob();
        // Inside the lambda a failed ASSERT returns only to the tick helper, which then carries on
        // with its watch.
        ASSERT_TRUE (screen.restOn (knob.slider));
        // One tick lets the hint pick up the knob under the pointer. The checks after it prove
        // that the hint is really showing a value, otherwise the watched ticks would measure an
        // idle line.
        panel.timerCallback();
        EXPECT_EQ (panel.hint.name, knob.label);
        EXPECT_EQ (panel.hint.value, knob.param->getCurrentValueAsText());
    });
}

TEST (SquovalPanel, PresetNameLineAndThePage)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& page = panel.presetPage();
    EXPECT_EQ (page.pillDetail, "factory  .  init  .  1 / 1");
    EXPECT_EQ (presetCategories(), (juce::StringArray { "init", "drums", "mix bus", "bass", "vocals" }));
    // Names are matched with their capitals, and a name not in the factory table falls back to
    // "init" instead of an empty category.
    EXPECT_EQ (categoryOf ("Bass Level"), "bass");
    EXPECT_EQ (categoryOf ("bass level"), "init");

    page.loadFactoryPreset (3);
    panel.timerCallback();
    EXPECT_EQ (page.pillName, "Snappy Drums");
    // Index 3 is third among the drums because one init preset, at index 0, comes before them: 3 -
    // 1 + 1 = 3.
    EXPECT_EQ (page.pillDetail, "factory  .  drums  .  3 / 4");
    rig.set ({ { "thresh", -33.0f } });
    panel.timerCallback();
    EXPECT_TRUE (page.pillDetail.endsWith ("  .  edited"));

    // A saved preset in a folder: the name and "yours  .  folder"; on the page among yours.
    const auto folder = presetsFolder().getChildFile ("drums");
    // This test has no guard that clears the presets folder, so it removes the one folder it uses
    // before saving and again at the end.
    folder.deleteRecursively();
    ASSERT_TRUE (rig.processor().savePresetFile ("drums/Tight"));
    panel.timerCallback();
    EXPECT_EQ (page.pillName, "Tight");
    // Saving also settles the change to the threshold: the new preset holds it, so "edited" is
    // gone.
    EXPECT_EQ (page.pillDetail, "yours  .  drums");
    page.setOpen (true);
    // The page opens on the group of the loaded preset, so the preset just saved is in view
    // without a search.
    EXPECT_EQ (page.selectedGroup, "u:drums");
    ASSERT_FALSE (page.presetRows().empty());
    EXPECT_EQ (page.presetRows().back().relPath, "drums/Tight");
    page.setOpen (false);
    folder.deleteRecursively();
}
} // namespace qv::compressor

namespace qv::compressor
{
TEST (SquovalPanel, ThePanelsEditsAreUndoSteps)
{
    Rig rig;
    auto& panel = rig.panel();
    auto& history = rig.processor().history();
    // Empties the history, so the count of 2 below covers only the two edits made here.
    history.clear();
    const bool autogainBefore = rig.processor().plainValue ("autogain") > 0.5f;

    panel.autoGainButton().onClick();
    // Closes the step. The second commit does the same for the solo, which keeps the two presses
    // as separate steps to undo.
    history.commit();
    panel.bandControls()[1].solo.onClick();
    history.commit();
    ASSERT_EQ (history.undoSteps().size(), 2u);

    // The header's arrows: left half undoes, right half redoes.
    auto& arrows = panel.undoButtons;
    // Only the half matters, so the points lie 4 pixels inside either end, at mid height.
    const auto left = edtest::mouseAt (arrows, { 4.0f, (float) arrows.getHeight() * 0.5f });
    const auto right = edtest::mouseAt (arrows, { (float) arrows.getWidth() - 4.0f, (float) arrows.getHeight() * 0.5f });
    arrows.mouseUp (left);
    // Steps come off in reverse order: the first undo takes back the solo, made last, and the
    // second the auto gain. The single redo then brings back only the auto gain.
    EXPECT_EQ ((int) rig.processor().plainValue ("bandsolo"), 0);
    arrows.mouseUp (left);
    EXPECT_EQ (rig.processor().plainValue ("autogain") > 0.5f, autogainBefore);
    arrows.mouseUp (right);
    EXPECT_NE (rig.processor().plainValue ("autogain") > 0.5f, autogainBefore);
}
} // namespace qv::compressor

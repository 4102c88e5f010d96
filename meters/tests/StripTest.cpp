// Meter strips, the trim strip and the readout list: scale, levels and holds, number texts and
// colours, clicks, the marker menu's edits, the trim's drag, wheel and double click.

#include "meters/editor/LumetraPanel.h"
#include "meters/processor/LumetraProcessor.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::meters
{
using meters::MeterStrip;

namespace
{
/** A strip inside a component with the meters' look, so it paints and finds its palette. */
struct Host
{
    explicit Host (int meter, int w = 60, int h = 300) : strip (&processor, meter)
    {
        look.setPalette (uikit::makePalette (true, juce::Colour (0xff42c87a)));
        parent.setLookAndFeel (&look);
        parent.setSize (w + 20, h + 20);
        parent.addAndMakeVisible (strip);
        strip.setBounds (10, 10, w, h);
    }
    ~Host() { parent.setLookAndFeel (nullptr); }

    void paint() { parent.createComponentSnapshot (parent.getLocalBounds()); }

    LumetraProcessor processor;
    uikit::Look look;
    juce::Component parent;
    MeterStrip strip;
};

juce::MouseEvent click (juce::Component& c, juce::Point<float> at, int clicks, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), at,
                             juce::Time::getCurrentTime(), clicks, false);
}
} // namespace

TEST (LumetraStrip, ScaleIsStretchedAtTheTop)
{
    Host peak (meters::peakMeter), st (meters::shortTermMeter), corr (meters::correlationMeter);
    EXPECT_NEAR (peak.strip.position (-6.0f), 0.812f, 0.001f);
    EXPECT_NEAR (st.strip.position (-18.0f), 0.530f, 0.001f);
    EXPECT_EQ (peak.strip.position (-100.0f), 0.0f);
    EXPECT_EQ (peak.strip.position (10.0f), 1.0f);
    EXPECT_NEAR (corr.strip.position (0.0f), 0.5f, 1.0e-6f);

    // valueAt inverts position across the painted bar area.
    peak.paint();
    const auto bar = peak.strip.barArea;
    ASSERT_FALSE (bar.isEmpty());
    const float half = peak.strip.valueAt ({ bar.getCentreX(), bar.getCentreY() });
    EXPECT_NEAR (half, -60.0f + 63.0f * std::pow (0.5f, 1.0f / 1.35f), 0.01f);
    EXPECT_NEAR (std::round (half * 2.0f) / 2.0f, -22.5f, 1.0e-6f);
    for (const float v : { -48.0f, -12.0f, -1.0f })
    {
        const float y = bar.getBottom() - peak.strip.position (v) * bar.getHeight();
        EXPECT_NEAR (peak.strip.valueAt ({ bar.getCentreX(), y }), v, 0.01f);
    }
    MeterStrip unpainted (&peak.processor, 0);
    EXPECT_EQ (unpainted.valueAt ({ 5, 5 }), -200.0f);
}

// The peak bar falls at 20 dB/s; its hold stays 1.5 s after the last higher peak, then falls at
// 30 dB/s; the peak number only rises until cleared.
TEST (LumetraStrip, PeakFallAndHold)
{
    Host h (meters::peakMeter);
    auto& a = h.processor.analyserOut();
    a.peakLeft.store (-6.0f);
    a.peakRight.store (-12.0f);
    EXPECT_TRUE (h.strip.tick (0.125f));
    EXPECT_EQ (h.strip.level[0], -6.0f);
    EXPECT_EQ (h.strip.hold[0], -6.0f);
    a.peakLeft.store (-200.0f);
    a.peakRight.store (-200.0f);
    for (int i = 0; i < 12; ++i)
        h.strip.tick (0.125f);
    EXPECT_FLOAT_EQ (h.strip.level[0], -36.0f); // 1.5 s at 20 dB/s
    EXPECT_EQ (h.strip.hold[0], -6.0f);         // held for 1.5 s
    h.strip.tick (0.125f);
    EXPECT_FLOAT_EQ (h.strip.hold[0], -9.75f);  // then falling at 30 dB/s
    EXPECT_FLOAT_EQ (h.strip.hold[1], -15.75f);
    EXPECT_EQ (h.strip.number, -6.0f);
    EXPECT_EQ (h.strip.valueText(), "-6.0");

    for (int i = 0; i < 100; ++i)
        h.strip.tick (0.125f);
    EXPECT_FALSE (h.strip.tick (0.125f)); // all at the floor: nothing to repaint
    h.strip.clearHolds();
    EXPECT_EQ (h.strip.number, -6.0f);
    h.strip.tick (0.125f);
    EXPECT_EQ (h.strip.valueText(), "--");
}

TEST (LumetraStrip, NumberTextsAndColours)
{
    const auto palette = uikit::makePalette (true, juce::Colour (0xff42c87a));
    struct Case
    {
        int meter;
        float number;
        int target;
        std::vector<meters::Marker> markers;
        const char* text;
        juce::uint32 colour;
    };
    const auto main = palette.text.getARGB();
    const Case cases[] = {
        { meters::peakMeter, 1.2f, 0, {}, "+1.2", 0xffe5484d },
        { meters::peakMeter, -0.04f, 0, {}, "-0.0", 0xffe5484d },
        { meters::peakMeter, -0.06f, 0, { { -1.0f, "", 1 } }, "-0.1", 0xff3d8fd1 },
        { meters::peakMeter, -0.06f, 0, {}, "-0.1", main },
        { meters::shortTermMeter, 1.2f, 0, {}, "1.2", main },
        { meters::shortTermMeter, -15.5f, 1, { { -14.0f, "", 1 } }, "-15.5", 0xff3d8fd1 },
        { meters::shortTermMeter, -16.5f, 3, { { -14.0f, "", 1 } }, "-16.5", 0xff42c87a }, // within 2 of -16
        { meters::shortTermMeter, -16.5f, 0, { { -14.0f, "", 1 } }, "-16.5", main },
        { meters::integratedMeter, -200.0f, 0, {}, "--", main },
        { meters::rangeMeter, 7.25f, 0, {}, "7.2", main },
        { meters::correlationMeter, -0.3f, 0, {}, "-0.30", 0xffe5484d },
        { meters::correlationMeter, 0.85f, 0, {}, "+0.85", main },
        { meters::correlationMeter, -2.0f, 0, {}, "--", main },
        { meters::vuMeter, 2.0f, 0, {}, "+2.0", main },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "meter " << c.meter << " at " << c.number);
        LumetraProcessor p;
        p.view().target = c.target;
        p.view().markers[(size_t) c.meter] = c.markers;
        MeterStrip s (&p, c.meter);
        s.number = c.number;
        EXPECT_EQ (s.valueText(), c.text);
        EXPECT_EQ (s.valueColour (palette).getARGB(), c.colour);
    }
}

TEST (LumetraStrip, MarkerIndexForTheHighestReached)
{
    LumetraProcessor p;
    p.view().markers[2] = { { -12.0f, "", 0 }, { -18.0f, "", 1 }, { -12.0f, "twin", 2 } };
    MeterStrip s (&p, 2);
    EXPECT_EQ (s.markerIndexFor (-21.0f), -1);
    EXPECT_EQ (s.markerIndexFor (-20.0f), 1);
    EXPECT_EQ (s.markerIndexFor (-14.0f), 0); // equal values: the first
    EXPECT_EQ (s.markerIndexFor (0.0f), 0);
}

// A single click clears after 420 ms unless a second click comes; a double click toggles focus
// instead. On the true-peak strip the click restarts only the true-peak maximum; on the
// integrated strip only the loudness.
TEST (LumetraStrip, ClicksClearHoldsOrToggleFocus)
{
    struct Case
    {
        int meter;
        bool truePeakRestarts, loudnessRestarts;
    };
    for (const auto& c : { Case { meters::truePeakMeter, true, false }, Case { meters::integratedMeter, false, true },
                           Case { meters::peakMeter, false, false } })
    {
        SCOPED_TRACE (c.meter);
        Host h (c.meter);
        auto& a = h.processor.analyserOut();
        h.strip.hold[0] = -3.0f;
        h.strip.peakMax = -3.0f;
        int toggles = 0;
        h.strip.onToggleFocus = [&] { ++toggles; };

        h.strip.mouseUp (click (h.strip, { 30, 150 }, 1));
        h.strip.mouseUp (click (h.strip, { 30, 150 }, 2));
        h.strip.mouseDoubleClick (click (h.strip, { 30, 150 }, 2));
        // A delay of the same length started after the clicks ends after the single click's.
        bool delayOver = false;
        juce::Timer::callAfterDelay (420, [&delayOver] { delayOver = true; });
        ASSERT_TRUE (qtest::pumpUntil ([&delayOver] { return delayOver; }, 10000));
        EXPECT_EQ (toggles, 1);
        EXPECT_EQ (h.strip.hold[0], -3.0f); // the pending single click was dropped
        EXPECT_EQ (a.resetRequest.load(), 0);

        // A single click acts, later (a second click may still come); JUCE's timers can fire a
        // little early on a busy machine, so "later" is all that is measured.
        h.strip.mouseUp (click (h.strip, { 30, 150 }, 1));
        EXPECT_EQ (h.strip.hold[0], -3.0f);
        ASSERT_TRUE (qtest::pumpUntil ([&h] { return h.strip.hold[0] == -200.0f; }, 10000));
        EXPECT_EQ (h.strip.peakMax, -200.0f);
        const int request = a.resetRequest.load();
        EXPECT_EQ ((request & meters::MeterAnalyser::resetTruePeak) != 0, c.truePeakRestarts);
        EXPECT_EQ ((request & meters::MeterAnalyser::resetLoudness) != 0, c.loudnessRestarts);
    }
}

TEST (LumetraStrip, ClicksOnMarkersAndOnAFocusedStrip)
{
    Host h (meters::shortTermMeter);
    h.processor.view().markers[5] = { { -14.0f, "KICK", 1 } };
    h.processor.view().target = 5; // broadcast -23
    h.paint();
    ASSERT_EQ (h.strip.markerBoxes.size(), 2u);
    int chosen = -99, left = 0;
    h.strip.onFocusMarker = [&] (int k) { chosen = k; };
    h.strip.onLeaveFocus = [&] { ++left; };
    for (const auto& box : h.strip.markerBoxes)
    {
        h.strip.mouseUp (click (h.strip, box.box.getCentre(), 1));
        EXPECT_EQ (chosen, box.index);
    }
    EXPECT_EQ (h.strip.markerBoxes[0].index, 0);
    EXPECT_EQ (h.strip.markerBoxes[1].index, -2);

    h.strip.focused = true;
    h.strip.mouseUp (click (h.strip, { 5, 5 }, 1));
    EXPECT_EQ (left, 1);
}

// The marker menu's edits: add here and from the offered values (the lowest free colour, orange
// again once all six are used), move, colour, name, remove, remove all; at most eight.
TEST (LumetraStrip, MarkerMenuEdits)
{
    Host h (meters::peakMeter);
    auto& list = h.processor.view().markers[0];
    std::vector<int> asked;
    h.strip.askForName = [&] (int k, const juce::String&) { asked.push_back (k); };
    h.paint();
    h.strip.menuValue = -22.5f;
    h.strip.markerMenuChosen (1);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0], (meters::Marker { -22.5f, "", 0 }));

    for (int i = 0; i < 4; ++i)
        h.strip.markerMenuChosen (10 + i); // -6, -10, -12, -18
    ASSERT_EQ (list.size(), 5u);
    EXPECT_EQ (list[4].value, -18.0f);
    EXPECT_EQ (list[4].colour, 4);
    h.strip.markerMenuChosen (10);
    h.strip.markerMenuChosen (11);
    EXPECT_EQ (list[5].colour, 5);
    EXPECT_EQ (list[6].colour, 0); // all six in use: orange again
    h.strip.markerMenuChosen (12);
    h.strip.markerMenuChosen (13); // a ninth: refused
    EXPECT_EQ (list.size(), 8u);
    EXPECT_EQ (asked, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7 })); // each new marker is named at once
    h.strip.markerMenuChosen (101 + 20 * 2);
    EXPECT_EQ (asked.back(), 2);

    h.strip.menuValue = -3.0f;
    h.strip.markerMenuChosen (100 + 20 * 2); // move marker 2 here
    EXPECT_EQ (list[2].value, -3.0f);
    h.strip.markerMenuChosen (1000 + 20 * 2 + 3); // marker 2 pink
    EXPECT_EQ (list[2].colour, 3);
    h.strip.nameChosen (2, 1, "  lead vocal part two ");
    EXPECT_EQ (list[2].name, "LEAD VOCAL P");
    h.strip.nameChosen (2, 0, "ignored");
    EXPECT_EQ (list[2].name, "LEAD VOCAL P");
    h.strip.nameChosen (2, 2, "ignored");
    EXPECT_EQ (list[2].name, "");
    h.strip.nameChosen (42, 1, "nobody"); // no such marker: nothing

    h.strip.markerMenuChosen (102 + 20 * 0); // remove marker 0: the later ones move up
    EXPECT_EQ (list.size(), 7u);
    EXPECT_EQ (list[0].value, -6.0f);
    h.strip.markerMenuChosen (102 + 20 * 30); // a marker that no longer exists: nothing
    EXPECT_EQ (list.size(), 7u);
    h.strip.markerMenuChosen (3);
    EXPECT_TRUE (list.empty());

    // Number meters and correlation have no marker menu.
    Host tile (meters::integratedMeter);
    tile.strip.menuValue = -10.0f;
    tile.strip.markerMenuChosen (1);
    EXPECT_TRUE (tile.processor.view().markers[6].empty());
}

TEST (LumetraStrip, ReadingPerMeter)
{
    LumetraProcessor p;
    MeterStrip peak (&p, 0), rms (&p, 2), integrated (&p, 6);
    peak.hold[0] = -3.0f;
    peak.hold[1] = -1.0f;
    peak.level[0] = -20.0f;
    EXPECT_EQ (peak.reading(), -1.0f);
    rms.level[0] = -9.0f;
    rms.level[1] = -11.0f;
    rms.hold[0] = 0.0f;
    EXPECT_EQ (rms.reading(), -9.0f);
    integrated.number = -14.2f;
    EXPECT_EQ (integrated.reading(), -14.2f);
}

//==============================================================================
namespace
{
struct TrimHost
{
    explicit TrimHost (bool horizontal, int w, int h) : strip (processor)
    {
        look.setPalette (uikit::makePalette (true, juce::Colour (0xff42c87a)));
        parent.setLookAndFeel (&look);
        parent.setSize (w, h);
        parent.addAndMakeVisible (strip);
        strip.horizontal = horizontal;
        strip.setBounds (0, 0, w, h);
    }
    ~TrimHost() { parent.setLookAndFeel (nullptr); }
    float trim() const { return processor.parameters().getRawParameterValue ("trim")->load(); }
    void setTrim (float db)
    {
        auto* p = processor.parameters().getParameter ("trim");
        p->setValueNotifyingHost (p->convertTo0to1 (db));
    }

    LumetraProcessor processor;
    uikit::Look look;
    juce::Component parent;
    meters::TrimStrip strip;
};

void wheel (juce::Component& c, float dy)
{
    juce::MouseWheelDetails d {};
    d.deltaY = dy;
    c.mouseWheelMove (click (c, { 5, 5 }, 1), d);
}
} // namespace

TEST (LumetraTrimStrip, WheelStepsHalfDecibels)
{
    TrimHost h (false, 40, 300);
    const float expected[] = { 0.0f, 0.0f, 0.5f, 0.5f, 1.0f };
    for (const float e : expected)
    {
        wheel (h.strip, 0.03f);
        EXPECT_FLOAT_EQ (h.trim(), e);
    }
    h.setTrim (23.8f);
    wheel (h.strip, 0.07f);
    EXPECT_FLOAT_EQ (h.trim(), 24.0f);
    h.setTrim (-23.9f);
    wheel (h.strip, -0.14f);
    EXPECT_FLOAT_EQ (h.trim(), -24.0f);
}

// A side-to-side strip 300 wide takes 260 pixels for the whole range, one 100 wide takes 60; an
// upright one counts upwards; shift divides by five; a drag stops at the ends.
TEST (LumetraTrimStrip, DragScale)
{
    struct Case
    {
        bool horizontal;
        int w, h;
        juce::Point<float> to;
        bool shift;
        float expected;
    };
    const Case cases[] = {
        { true, 300, 40, { 65.0f + 150.0f, 20.0f }, false, 12.0f },  // 65 px of 260 = a quarter of 48
        { true, 100, 40, { 15.0f + 150.0f, 20.0f }, false, 12.0f },  // 15 px of 60
        { false, 40, 300, { 20.0f, 150.0f - 65.0f }, false, 12.0f }, // upwards
        { true, 300, 40, { 65.0f + 150.0f, 20.0f }, true, 2.4f },
        { true, 300, 40, { 900.0f, 20.0f }, false, 24.0f },
        { false, 40, 300, { 20.0f, 2000.0f }, false, -24.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << "x" << c.h << " to " << c.to.x << "," << c.to.y);
        TrimHost h (c.horizontal, c.w, c.h);
        const juce::Point<float> start (c.horizontal ? 150.0f : 20.0f, c.horizontal ? 20.0f : 150.0f);
        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier)
                                  : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        h.strip.mouseDown (juce::MouseEvent (source, start, mods, 0, 0, 0, 0, 0, &h.strip, &h.strip, now, start, now, 1, false));
        h.strip.mouseDrag (juce::MouseEvent (source, c.to, mods, 0, 0, 0, 0, 0, &h.strip, &h.strip, now, start, now, 1, false));
        h.strip.mouseUp (juce::MouseEvent (source, c.to, mods, 0, 0, 0, 0, 0, &h.strip, &h.strip, now, start, now, 1, false));
        EXPECT_NEAR (h.trim(), c.expected, 0.051f);
    }
}

TEST (LumetraTrimStrip, DoubleClickSetsZeroAndTexts)
{
    TrimHost h (true, 300, 40);
    h.setTrim (-12.0f);
    EXPECT_EQ (meters::TrimStrip::valueText (h.trim()), "-12.0");
    h.strip.mouseDoubleClick (click (h.strip, { 10, 10 }, 2));
    EXPECT_EQ (h.trim(), 0.0f);
    EXPECT_EQ (meters::TrimStrip::valueText (h.trim()), "0");
    EXPECT_EQ (meters::TrimStrip::valueText (3.0f), "+3.0");
    EXPECT_EQ (meters::TrimStrip::valueText (0.04f), "0");
}

// Trim -12 dB: the green bar covers the quarter of the track next to its middle, on the low side.
TEST (LumetraTrimStrip, BarFromTheMiddle)
{
    TrimHost h (true, 300, 40);
    h.setTrim (-12.0f);
    const auto image = h.parent.createComponentSnapshot (h.parent.getLocalBounds());
    // Track: x from 52 to 52 + (296 - 44 - 50 - 12) = 242, middle 147; -12 dB reaches 99.5.
    const int y = 20;
    const auto green = juce::Colour (0xff42c87a);
    const auto isGreen = [&] (int x) { return image.getPixelAt (x, y).getARGB() == green.getARGB(); };
    EXPECT_TRUE (isGreen (110));
    EXPECT_TRUE (isGreen (140));
    EXPECT_FALSE (isGreen (160));
    EXPECT_FALSE (isGreen (70));
}

TEST (LumetraReadoutList, RowsShowTheStripsNumbers)
{
    LumetraProcessor p;
    uikit::Look look;
    look.setPalette (uikit::makePalette (true, juce::Colour (0xff42c87a)));
    juce::Component parent;
    parent.setLookAndFeel (&look);
    meters::ReadoutList list;
    parent.setSize (120, 100);
    parent.addAndMakeVisible (list);
    list.setBounds (0, 0, 120, 100);
    MeterStrip a (&p, 0), b (&p, 5);
    a.number = -3.0f;
    b.number = -14.0f;
    b.boardIndex = 2;
    list.strips = { &a, &b };
    const auto image = parent.createComponentSnapshot (parent.getLocalBounds());
    // Something is written in each row (text pixels brighter than the background).
    int lit[2] = { 0, 0 };
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                ++lit[y / 50];
    EXPECT_GT (lit[0], 20);
    EXPECT_GT (lit[1], 20);
    parent.setLookAndFeel (nullptr);
}
} // namespace qv::meters

// The editor and panel: size and scale, pictures of the face fed by a rendered signal, the drag
// maths of the scope and the band selector, and what the controls do.

#include "ClipTestSupport.h"
#include "clipper/editor/RazzekEditor.h"
#include "clipper/processor/FactoryPresets.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
using clipper::ClipBand;
using clipper::ClipScope;

namespace
{
// A drum-bus-like signal: a kick every half second, a snare-ish noise burst between, a bass note.
std::vector<float> drumLoop (double rate, int n)
{
    std::vector<float> x ((size_t) n);
    // The fixed seed gives the same noise on every run, so the pixel counts checked further down
    // do not vary with the signal.
    juce::Random random (3);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double beat = std::fmod (t, 0.5);
        // The factor on the beat falls from 170 towards 50 as the hit goes on, which gives the
        // kick its drop in pitch. By the end of the half second the envelope is down to exp (-9),
        // about 0.0001, so the restart at the next beat makes no audible jump.
        const double kick = std::exp (-beat * 18.0) * std::sin (juce::MathConstants<double>::twoPi * (50.0 + 120.0 * std::exp (-beat * 30.0)) * beat);
        // The quarter-second offset puts the bursts at 0.25 s, 0.75 s and so on, halfway between
        // the kicks.
        const double snareT = std::fmod (t + 0.25, 0.5);
        const double snare = std::exp (-snareT * 25.0) * (random.nextDouble() * 2.0 - 1.0);
        const double bass = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t);
        // The sum is not limited to 1: the three parts may reach up to 0.9 + 0.6 + 0.25 = 1.75
        // where they coincide.
        x[(size_t) i] = (float) (0.9 * kick + 0.6 * snare + bass);
    }
    return x;
}

// Paints the component off screen at its own size and writes the picture for a person to look at.
// Nothing compares the files; the checks in the tests work on snapshots of their own. A failed
// assertion in here ends only this helper, and the calling test runs on.
void savePng (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    auto file = qtest::outputFolder ("clipper").getChildFile (name + ".png");
    // A juce::FileOutputStream opens an existing file at its end, so without the delete a second
    // run would append its picture after the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Paints just the one pixel asked for, in the component's own coordinates, so each call costs a
// paint of its own. Tests that look at many pixels take one snapshot and read from that.
juce::Colour pixelAt (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot ({ x, y, 1, 1 }, true, 1.0f).getPixelAt (0, 0);
}

// A processor with its editor, driven by hand: audio and display ticks advance together in play(),
// so what the panel shows depends on the rendered signal and not on the speed of the machine.
struct Face
{
    explicit Face (int program = 5)
    {
        // The program is chosen before the editor exists, so the panel is built on the program's
        // values and needs no tick to catch up.
        rig.processor->setCurrentProgram (program);
        editor = std::make_unique<RazzekEditor> (*rig.processor);
    }

    RazzekPanel& panel() { return editor->panel; }

    /** Renders seconds of the drum loop, ticking the panel's timer every 33 ms of audio. */
    void play (double seconds)
    {
        // The loop is made afresh for each call, so every play() starts again at time zero with a
        // kick, while the processor and panel carry on from where they were.
        const auto x = drumLoop (48000.0, (int) (seconds * 48000.0));
        // 33 ms at 48 kHz is 1584 samples, which is exactly three of the rig's 528-sample blocks.
        const int tick = 1584;
        // Only whole ticks are played and the remainder is dropped: 3 seconds are 144000 samples,
        // which gives 90 ticks and leaves 1440 samples unplayed.
        for (int pos = 0; pos + tick <= (int) x.size(); pos += tick)
        {
            rig.render (qtest::toBuffer (std::vector<float> (x.begin() + pos, x.begin() + pos + tick), 2));
            panel().timerCallback();
        }
    }

    // Must stay declared before the editor. Members are destroyed in reverse order, so the editor,
    // which was handed a reference to the rig's processor, goes first.
    cliptest::Rig rig { 48000.0, 528 };
    std::unique_ptr<RazzekEditor> editor;
};
} // namespace

TEST (RazzekEditor, OpensAtTheStoredScaleAndKeepsTheScaleItIsResizedTo)
{
    struct Case
    {
        float stored;
        int width, height;
    };
    // The window is the 1120 x 690 face times the stored scale, for example 1120 * 1.5 = 1680 and
    // 690 * 1.5 = 1035.
    for (const auto& c : { Case { 1.0f, 1120, 690 }, Case { 1.5f, 1680, 1035 }, Case { 0.6f, 672, 414 } })
    {
        RazzekProcessor p;
        p.uiScale() = c.stored;
        RazzekEditor editor (p);
        EXPECT_EQ (editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (editor.getHeight(), c.height) << c.stored;
        // The panel keeps its 1120-wide layout at every scale and only its transform grows or
        // shrinks. That is why the other tests can use fixed panel coordinates.
        EXPECT_EQ (editor.panel.getWidth(), 1120);
        EXPECT_FLOAT_EQ (editor.panel.getTransform().mat00, c.stored);
        EXPECT_FLOAT_EQ (editor.panel.getTransform().mat11, c.stored);
    }

    RazzekProcessor p;
    RazzekEditor editor (p);
    // Both sides are 0.8 of the full face (896 / 1120 and 552 / 690). The resize alone has to
    // write the new scale back to the processor.
    editor.setSize (896, 552);
    EXPECT_FLOAT_EQ (p.uiScale().load(), 0.8f);
    ASSERT_NE (editor.getConstrainer(), nullptr);
    EXPECT_NEAR (editor.getConstrainer()->getFixedAspectRatio(), 1120.0 / 690.0, 1e-9);
    // The limits are scales as well: 672 is 0.6 of 1120, while 2240 and 1380 are twice the full
    // width and height.
    EXPECT_EQ (editor.getConstrainer()->getMinimumWidth(), 672);
    EXPECT_EQ (editor.getConstrainer()->getMaximumWidth(), 2240);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 1380);
}

TEST (RazzekEditor, PicturesOfTheFaceInDarkAndLightFedByARenderedSignal)
{
    Face face (5); // "Punchy Drums": hard clip, 120 Hz .. 4 kHz, 8 dB of drive
    face.play (3.0);
    auto& panel = face.panel();
    EXPECT_GT (panel.shavedShownDb(), 1.0f);
    EXPECT_GT (panel.shavedHeldDb(), panel.shavedShownDb() * 0.5f);
    EXPECT_LE (panel.outputLevel().peakDb, 0.0f);
    EXPECT_GT (panel.outputLevel().peakDb, -20.0f);
    savePng (*face.editor, "razzek-dark");

    // The scope drew columns: grey (what passed) and accent (what was shaved) pixels left of the
    // ceiling label, and the ceiling's grip sits on the -8 dB line. Columns are under a pixel
    // wide, so their pixels are blends: told apart by hue, not by exact colour.
    const auto& pal = panel.look.palette;
    int accentPixels = 0, greyPixels = 0;
    const auto scopeImage = panel.clipScope().createComponentSnapshot (panel.clipScope().getLocalBounds(), true, 1.0f);
    // The margins leave out the rows at the top and bottom and the 200 columns on the right where
    // the ceiling label is drawn, so that text does not count as signal.
    for (int y = 20; y < scopeImage.getHeight() - 14; ++y)
        for (int x = 4; x < scopeImage.getWidth() - 200; ++x)
        {
            const auto c = scopeImage.getPixelAt (x, y);
            accentPixels += c.getRed() > c.getGreen() + 60 ? 1 : 0;
            // Nearly equal red and green means grey, but the scope's background may pass that test
            // too. Asking for 10 more than the field's green keeps the background out of the
            // count.
            greyPixels += std::abs (c.getRed() - c.getGreen()) < 8 && c.getGreen() > pal.field.getGreen() + 10 ? 1 : 0;
        }
    EXPECT_GT (accentPixels, 300);
    EXPECT_GT (greyPixels, 3000);
    // The scale is 4 pixels per dB from y 16, so -8 dB lies at 16 + 8 * 4 = 48.
    const float yc = ClipScope::yOf (-8.0f, 150.0f);
    EXPECT_EQ (scopeImage.getPixelAt (576 - 14, juce::roundToInt (yc)), pal.text); // the grip

    panel.setDarkMode (false);
    EXPECT_FALSE (face.rig.processor->darkMode().load());
    face.play (0.5);
    savePng (*face.editor, "razzek-light");
    EXPECT_EQ (pixelAt (panel, 5, 200), uikit::makePalette (false, juce::Colour (RazzekPanel::accent)).back);
    EXPECT_EQ (pixelAt (panel, 5, 118), juce::Colour (RazzekPanel::accent));

    // The live view and the pup take the display's middle, one at a time: the live view draws
    // its trace in the accent there, the pup only its greys.
    const juce::Rectangle<int> display { 272, 136, 576, 170 };
    // Counts the pixels whose red exceeds their green by more than 60, the same hue test as used
    // on the scope above. The area is in the coordinates of the image, so a snapshot of the whole
    // panel takes panel coordinates.
    const auto accentHued = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += c.getRed() > c.getGreen() + 60 ? 1 : 0;
            }
        return n;
    };
    panel.setDarkMode (true);
    panel.displayBand().setLive (true);
    // The live view needs signal and ticks after it is switched on, or there would be no trace to
    // count.
    face.play (1.0);
    savePng (*face.editor, "razzek-see-it");
    auto shot = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_GT (accentHued (shot, display), 200);
    EXPECT_FALSE (panel.clipScope().isVisible());

    panel.displayBand().setPup (true);
    face.play (1.0);
    savePng (*face.editor, "razzek-pup");
    shot = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    // The area is drawn in by 4 pixels on each side so that what is painted around the display's
    // edge cannot spoil a check for exactly zero.
    EXPECT_EQ (accentHued (shot, display.reduced (4)), 0);
    int greys = 0;
    // Every second pixel both ways gives 288 * 85 = 24480 samples, so the 2000 asked for below is
    // roughly a twelfth of the display.
    for (int y = display.getY(); y < display.getBottom(); y += 2)
        for (int x = display.getX(); x < display.getRight(); x += 2)
        {
            const auto c = shot.getPixelAt (x, y);
            greys += c.getBrightness() > 0.5f && std::abs (c.getRed() - c.getBlue()) < 8 ? 1 : 0;
        }
    EXPECT_GT (greys, 2000); // the pup's light scene, not the dark scope

    // Limit mode and a band that leaves the label no room inside: the release knob shows and
    // the shape picture's box gives way to it.
    const juce::Rectangle<int> shapeBox { 33, 503, 96, 70 };
    // Row 538 is halfway down the box (503 + 35), away from its corners. The same pixel is read
    // twice: first it must look like the box's line, then, with the release knob showing, like
    // plain background. The first check is what gives the second its meaning.
    const auto boxEdge = [] (const juce::Image& image) { return image.getPixelAt (33, 538); }; // its left side
    EXPECT_GT (accentHued (shot, shapeBox), 30); // hard clip's curve, before
    EXPECT_LE (std::abs (boxEdge (shot).getBrightness() - pal.line.getBrightness()), 0.05f);
    face.rig.processor->setCurrentProgram (12);
    panel.displayBand().setPup (false);
    // Set after the program, so that these values replace the program's own. 900 to 1200 Hz is a
    // ratio of 1.33, just wider than the 1.2 the selector insists on, and would be about 22 pixels
    // on a selector 564 wide.
    face.rig.set ({ { ids::bandlo, 900.0f }, { ids::bandhi, 1200.0f }, { ids::density, 70.0f } });
    // The program was changed on the processor and not through the panel, so the panel needs these
    // ticks to take up the new mode before the picture is taken.
    face.play (0.5);
    savePng (*face.editor, "razzek-limit-narrow-band");
    ASSERT_EQ (panel.clipMode(), 2);
    shot = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE (panel.releaseKnob().isVisible());
    EXPECT_GT (accentHued (shot, panel.releaseKnob().getBounds()), 30); // its value arc
    EXPECT_EQ (boxEdge (shot), pal.back);
}

TEST (RazzekEditor, ScopeDragMaths)
{
    // Height 150: 0 dB at y 16, -30 dB at y 136.
    struct Case
    {
        float y, drive;
    };
    // At 4 pixels per dB, y 76 gives (76 - 16) / 4 = 15 dB. The last two cases show that driveAt
    // itself does not clamp: above the 0 dB line it goes negative and below the -30 dB line it
    // passes 30.
    const Case cases[] = { { 16.0f, 0.0f }, { 136.0f, 30.0f }, { 76.0f, 15.0f }, { 64.0f, 12.0f }, { 0.0f, -4.0f }, { 150.0f, 33.5f } };
    for (const auto& c : cases)
        EXPECT_NEAR (ClipScope::driveAt (c.y, 150.0f), c.drive, 1.0e-4f) << c.y;
    // The way there and back only holds between 0 and -30 dB. Outside that range yOf pins the
    // position, so the level cannot be recovered.
    for (float db : { 0.0f, -6.0f, -18.0f, -30.0f })
        EXPECT_NEAR (ClipScope::dbAt (ClipScope::yOf (db, 150.0f), 150.0f), db, 1.0e-4f);
    EXPECT_FLOAT_EQ (ClipScope::yOf (5.0f, 150.0f), 16.0f);   // above 0 dB pinned to the top
    EXPECT_FLOAT_EQ (ClipScope::yOf (-50.0f, 150.0f), 136.0f); // below -30 dB to the bottom

    // Through the real component: a drag to the -12 dB line sets 12 dB, past the top 0, far
    // below 18 (the end of the range); a double-click is "no drive".
    RazzekProcessor p;
    // With the link off a drag changes the drive alone and leaves the volume where it is.
    p.setParameterValue (ids::link, 0.0f);
    ClipScope scope (p);
    scope.setSize (576, 150);
    // Builds the event for a given height. The handlers are called directly, so no window is
    // needed. The x of 300 is the same for all of them, since only the height sets the drive.
    auto drag = [&] (float y)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 300.0f, y }, {}, 1.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &scope, &scope, juce::Time::getCurrentTime(), { 300.0f, y },
                                  juce::Time::getCurrentTime(), 1, false);
        return e;
    };
    scope.mouseDown (drag (ClipScope::yOf (-12.0f, 150.0f)));
    EXPECT_NEAR (p.plainValue (ids::drive), 12.0f, 0.051f);
    // y 2 works out as (2 - 16) / 4 = -3.5 dB and y 149 below as 33.25 dB. The parameter has to
    // hold both within its range, at 0 and 18.
    scope.mouseDrag (drag (2.0f));
    EXPECT_EQ (p.plainValue (ids::drive), 0.0f);
    scope.mouseDrag (drag (149.0f));
    EXPECT_EQ (p.plainValue (ids::drive), 18.0f);
    scope.mouseUp (drag (149.0f));
    // A press at y 60 would mean 11 dB, so the 0 expected here shows that a double-click ignores
    // where it lands.
    scope.mouseDoubleClick (drag (60.0f));
    EXPECT_EQ (p.plainValue (ids::drive), 0.0f);
}

TEST (RazzekEditor, BandDragMathsAndWords)
{
    // 564 less a margin of 22 on each side leaves 520 pixels for 20 Hz to 20 kHz, or about 173.3
    // per decade. Frequencies beyond the ends are pinned to the margins.
    const float W = 564.0f;
    // Three decades across x = 22 .. W - 22.
    struct Place
    {
        float hz, x;
    };
    for (const auto& c : { Place { 20.0f, 22.0f }, Place { 200.0f, 22.0f + 520.0f / 3.0f }, Place { 2000.0f, 22.0f + 2.0f * 520.0f / 3.0f },
                           Place { 20000.0f, 542.0f }, Place { 5.0f, 22.0f }, Place { 50000.0f, 542.0f } })
        EXPECT_NEAR (ClipBand::xOf (c.hz, W), c.x, 1.0e-3f) << c.hz;
    // The tolerance is a share of the frequency because the axis is logarithmic: the same error in
    // pixels is far more Hz at 20 kHz than at 20 Hz.
    for (float hz : { 20.0f, 120.0f, 4000.0f, 20000.0f })
        EXPECT_NEAR (ClipBand::hzAt (ClipBand::xOf (hz, W), W), hz, hz * 1.0e-4f);

    // Which end a press takes: the nearer, the low end on a tie.
    const float lo = 120.0f, hi = 4000.0f;
    // Nearness is measured in pixels, not in Hz. The ends lie at about x 156.9 and 420.9, so the
    // middle is near 288.9. That is some 693 Hz, the geometric mean of 120 and 4000, and not their
    // average of 2060.
    const float mid = 0.5f * (ClipBand::xOf (lo, W) + ClipBand::xOf (hi, W));
    EXPECT_EQ (ClipBand::endNearest (mid, W, lo, hi), ClipBand::low);
    EXPECT_EQ (ClipBand::endNearest (mid + 1.0f, W, lo, hi), ClipBand::high);
    EXPECT_EQ (ClipBand::endNearest (0.0f, W, lo, hi), ClipBand::low);

    // Where a drag puts the end: free, or stopped 1.2 times short of the other end.
    struct Drag
    {
        ClipBand::Grab end;
        float toHz, expected;
    };
    // Going too far stops the low end at 4000 / 1.2 = 3333 Hz and the high end at 120 * 1.2 = 144
    // Hz, so the two never meet or cross.
    const Drag drags[] = {
        { ClipBand::low, 300.0f, 300.0f },  { ClipBand::low, 10000.0f, hi / 1.2f }, { ClipBand::low, 20.0f, 20.0f },
        { ClipBand::high, 1000.0f, 1000.0f }, { ClipBand::high, 50.0f, lo * 1.2f }, { ClipBand::high, 20000.0f, 20000.0f },
    };
    for (const auto& d : drags)
        EXPECT_NEAR (ClipBand::dragTo (d.end, ClipBand::xOf (d.toHz, W), W, lo, hi), d.expected, d.expected * 1.0e-4f)
            << d.end << " to " << d.toHz;

    struct Words
    {
        float lo, hi;
        const char* text;
    };
    // An end counts as open slightly before its limit, as 20.5 and 19500 Hz show, and an open end
    // is left out of the words. Low kHz values carry one decimal, 12 kHz carries none.
    const Words words[] = {
        { 20.0f, 20000.0f, "CLIPS EVERYTHING" },       { 20.5f, 19500.0f, "CLIPS EVERYTHING" },
        { 200.0f, 20000.0f, "CLIPS 200 HZ AND UP" },   { 20.0f, 5000.0f, "CLIPS UP TO 5.0 KHZ" },
        { 150.0f, 6000.0f, "CLIPS 150 HZ TO 6.0 KHZ" }, { 120.0f, 12000.0f, "CLIPS 120 HZ TO 12 KHZ" },
    };
    for (const auto& w : words)
        EXPECT_EQ (ClipBand::label (w.lo, w.hi), w.text);

    // Through the component: a press near the high end moves it to the mouse; a double-click
    // opens the band to everything.
    RazzekProcessor p;
    p.setParameterValue (ids::bandlo, lo);
    p.setParameterValue (ids::bandhi, hi);
    ClipBand band (p);
    band.setSize ((int) W, 110);
    auto at = [&] (float x)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 40.0f }, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &band, &band, juce::Time::getCurrentTime(), { x, 40.0f },
                                 juce::Time::getCurrentTime(), 1, false);
    };
    // 3000 Hz is at about x 399, some 22 pixels from the high end and 242 from the low one. The
    // press alone already moves the end, without any drag.
    band.mouseDown (at (ClipBand::xOf (3000.0f, W)));
    EXPECT_EQ (band.grabbed(), ClipBand::high);
    EXPECT_NEAR (p.plainValue (ids::bandhi), 3000.0f, 3.0f);
    // x 0 is nearest to the low end, but the grab made by the press holds until the mouse is
    // released. The high end therefore follows and stops at 144 Hz.
    band.mouseDrag (at (0.0f));
    EXPECT_NEAR (p.plainValue (ids::bandhi), lo * 1.2f, 0.5f);
    band.mouseUp (at (0.0f));
    EXPECT_EQ (band.grabbed(), ClipBand::none);
    band.mouseDrag (at (400.0f)); // nothing grabbed: nothing moves
    EXPECT_NEAR (p.plainValue (ids::bandhi), lo * 1.2f, 0.5f);
    band.mouseDoubleClick (at (100.0f));
    EXPECT_FLOAT_EQ (p.plainValue (ids::bandlo), 20.0f);
    EXPECT_NEAR (p.plainValue (ids::bandhi), 20000.0f, 0.5f);
}

TEST (RazzekPanel, ModeSwitchShapeWordsAndBandCaption)
{
    RazzekProcessor p;
    RazzekEditor editor (p);
    auto& panel = editor.panel;

    // The mode is kept in two parameters, not one. Mode 2 sets limit and clears hard, mode 1 does
    // the reverse, so each switch has to undo the flag left by the one before.
    panel.setClipMode (2);
    EXPECT_EQ (p.plainValue (ids::hard), 0.0f);
    EXPECT_EQ (p.plainValue (ids::limit), 1.0f);
    panel.timerCallback();
    EXPECT_TRUE (panel.releaseKnob().isVisible());
    panel.setClipMode (1);
    EXPECT_EQ (p.plainValue (ids::hard), 1.0f);
    EXPECT_EQ (p.plainValue (ids::limit), 0.0f);
    panel.setClipMode (0);
    panel.timerCallback();
    EXPECT_EQ (panel.clipMode(), 0);
    EXPECT_FALSE (panel.releaseKnob().isVisible());

    struct Word
    {
        int mode;
        float density;
        const char* word;
    };
    // Above the middle density of 50 the word is the same in both modes. At 50 the density adds
    // nothing and the clip mode picks the word.
    for (const auto& w : { Word { 0, 60.0f, "fuller" }, Word { 1, 60.0f, "fuller" }, Word { 0, 50.0f, "rounded" }, Word { 1, 50.0f, "flat cut" } })
    {
        panel.setClipMode (w.mode);
        p.setParameterValue (ids::density, w.density);
        EXPECT_EQ (panel.shapeWord(), w.word) << w.mode << " " << w.density;
    }

    // 20.5 and 19500 Hz still count as full range. The other two rows each move a single end past
    // its limit, so one end alone is enough to fail.
    const std::tuple<float, float, bool> bands[] = { { 20.5f, 19500.0f, true }, { 20.6f, 19500.0f, false }, { 20.0f, 19000.0f, false } };
    for (const auto& [lo, hi, full] : bands)
    {
        p.setParameterValue (ids::bandlo, lo);
        p.setParameterValue (ids::bandhi, hi);
        EXPECT_EQ (panel.bandIsFullRange(), full) << lo << " " << hi;
    }
}

TEST (RazzekPanel, ProgramPillNamesAndSteps)
{
    RazzekProcessor p;
    RazzekEditor editor (p);
    auto& pill = editor.panel.presetPill;
    EXPECT_EQ (pill.title, "Init");
    EXPECT_EQ (pill.subtitle, "factory");

    editor.panel.stepProgram (-1); // wraps from the first to the last
    EXPECT_EQ (p.getCurrentProgram(), 16);
    EXPECT_EQ (pill.title, "Full Sub");
    // The last part is the place within the program's group, here the fourth of four bass
    // programs, and not its number among all 17.
    EXPECT_EQ (pill.subtitle, "factory  .  bass  .  4 / 4");
    editor.panel.stepProgram (1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    editor.panel.stepProgram (2);
    EXPECT_EQ (pill.subtitle, "factory  .  master  .  2 / 5");

    // A change made by the host shows within a tick.
    p.setCurrentProgram (10);
    // The host's change does not go through stepProgram, which updates the pill at once, so the
    // pill learns of it on the next tick.
    editor.panel.timerCallback();
    EXPECT_EQ (pill.title, "Vocal Peaks");
    EXPECT_EQ (pill.subtitle, "factory  .  vocals  .  1 / 1");
}

TEST (RazzekPanel, SeeItPupAndScopeShareTheDisplayAndTheRingsFollowTheLiveView)
{
    RazzekProcessor p;
    // Held by pointer so that the editor can be closed below while the processor lives on to be
    // checked.
    auto editor = std::make_unique<RazzekEditor> (p);
    auto& panel = editor->panel;
    EXPECT_TRUE (panel.clipScope().isVisible());

    panel.displayBand().setLive (true);
    EXPECT_TRUE (panel.live().isVisible());
    EXPECT_FALSE (panel.clipScope().isVisible());
    EXPECT_TRUE (p.outputRing().enabled.load());
    EXPECT_TRUE (p.inputRing().enabled.load());
    EXPECT_EQ (panel.displayCaption(), "hover a control to see what it's doing to the sound");

    panel.displayBand().setPup (true); // turns "see it" off first
    EXPECT_FALSE (panel.displayBand().live());
    EXPECT_FALSE (panel.seeItButton().on);
    EXPECT_FALSE (p.outputRing().enabled.load());
    EXPECT_TRUE (panel.pupView().isVisible());
    EXPECT_FALSE (panel.live().isVisible());
    EXPECT_FALSE (panel.clipScope().isVisible());
    EXPECT_EQ (panel.displayCaption(), "the pup gets squashed when it clips");

    panel.displayBand().setLive (true); // hides the pup
    EXPECT_FALSE (panel.displayBand().pup());
    EXPECT_FALSE (panel.pupFaceButton().on);
    EXPECT_FALSE (panel.pupView().isVisible());
    panel.displayBand().setLive (false);
    EXPECT_TRUE (panel.clipScope().isVisible());
    EXPECT_EQ (panel.displayCaption(), "drag the line onto the peaks  .  colour gets shaved");

    // Closing the editor leaves the rings unwatched.
    panel.displayBand().setLive (true);
    // From here on `panel` refers to a destroyed object, so only the processor may be used.
    editor.reset();
    EXPECT_FALSE (p.outputRing().enabled.load());
    EXPECT_FALSE (p.inputRing().enabled.load());
}

TEST (RazzekPanel, ShavedDisplayJumpsFallsAndHoldsUntilClicked)
{
    RazzekProcessor p;
    RazzekEditor editor (p);
    auto& panel = editor.panel;
    // Stands in for the audio side, which publishes the peak. The first tick picks it up and the
    // later ones find nothing new, so the shown value falls to nine tenths each time: 3, 2.7,
    // 2.43.
    clipper::raiseMax (p.published().shavedDb, 3.0f);
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.shavedShownDb(), 3.0f);
    EXPECT_FLOAT_EQ (panel.shavedHeldDb(), 3.0f);
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.shavedShownDb(), 2.7f);
    panel.timerCallback();
    EXPECT_NEAR (panel.shavedShownDb(), 2.43f, 1.0e-5f);
    EXPECT_FLOAT_EQ (panel.shavedHeldDb(), 3.0f);

    auto clickAt = [&] (int x, int y)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, (float) y }, {}, 1.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(),
                                  { (float) x, (float) y }, juce::Time::getCurrentTime(), 1, false);
        panel.mouseUp (e);
    };
    // The clickable area starts at x 880 and ends before 998. The first two clicks land just
    // outside it on either side and must leave the held value alone.
    clickAt (879, 380);
    clickAt (998, 380);
    EXPECT_FLOAT_EQ (panel.shavedHeldDb(), 3.0f);
    clickAt (880, 380);
    EXPECT_EQ (panel.shavedHeldDb(), 0.0f);
}

TEST (RazzekPanel, AboutOverlayOpensOverThePanelAndClosesAfterItsCallback)
{
    RazzekProcessor p;
    RazzekEditor editor (p);
    auto& panel = editor.panel;
    panel.aboutButton.onClick();
    ASSERT_NE (panel.about.get(), nullptr);
    EXPECT_EQ (panel.about.get()->getBounds(), panel.getLocalBounds());
    EXPECT_EQ (panel.about.get()->info().id, "clip");
    EXPECT_EQ (panel.about.get()->info().name, "Razzek");
    // The callback belongs to the overlay it closes. Deleting the overlay in there would destroy
    // the function while it is still running, hence the wait in the next lines.
    panel.about.get()->onClose();
    EXPECT_NE (panel.about.get(), nullptr); // deleted a moment later, not inside its own callback
    EXPECT_TRUE (qtest::pumpUntil ([&] { return panel.about.get() == nullptr; }, 10000));
}

TEST (RazzekPanel, LiveViewModeAndCaptionFollowTheControlBeingWorkedWith)
{
    struct Case
    {
        const char* control;
        int clipMode;
        int mode;
        const char* caption;
    };
    // The control picks the view. The clip mode only words the caption when drive or mode is being
    // worked with: rounded for 0, cut flat for 1, lowered for 2. With no control the waterfall
    // shows.
    const Case cases[] = {
        { "volume", 0, live::View::Levels, "THE LEVEL, LIVE" },
        { "release", 2, live::View::Levels, "THE LIMITER, LIVE" },
        { "band", 1, live::View::Spectrum, "WHERE IT CLIPS" },
        { "density", 0, live::View::Scope, "THE SHAPE, LIVE: QUIET PARTS COME UP" },
        { "drive", 2, live::View::Scope, "THE SHAPE, LIVE: THE PEAKS GET LOWERED" },
        { "mode", 1, live::View::Scope, "THE SHAPE, LIVE: THE PEAKS GET CUT FLAT" },
        { "drive", 0, live::View::Scope, "THE SHAPE, LIVE: THE PEAKS GET ROUNDED" },
        { "", 1, live::View::Waterfall, "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE" },
    };
    for (const auto& c : cases)
    {
        const auto choice = RazzekPanel::liveChoiceFor (c.control, c.clipMode);
        EXPECT_EQ (choice.mode, c.mode) << c.control;
        // Compares the text. EXPECT_EQ on two char pointers would compare their addresses.
        EXPECT_STREQ (choice.caption, c.caption) << c.control;
    }
}

TEST (RazzekPanel, TheUpdateLinkOpensOnlyAnHttpsAddressAsOneArgument)
{
    // A stand-in for the desktop's opener that writes the arguments it got, one per line.
    const auto dir = qtest::testHome().getChildFile ("opener");
    dir.createDirectory();
    const auto log = dir.getChildFile ("args.txt");
    const auto script = dir.getChildFile ("open.sh");
    // One line per argument makes the log tell how the address arrived: if it were split on the
    // way there would be more than one line, and if it were altered the text would differ.
    script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + log.getFullPathName() + "'; done\n", false, false, "\n");
    script.setExecutePermission (true);
    platform::setOpenerForTesting (script.getFullPathName());

    RazzekProcessor p;
    RazzekEditor editor (p);
    auto& panel = editor.panel;
    ASSERT_NE (panel.updates, nullptr);

    // A newer version whose download address is not ours: the check keeps its own https site.
    panel.updates->apply (juce::JSON::parse (R"json({"version": "9.9.9", "url": "http://elsewhere.example/$(touch x)"})json"));
    panel.timerCallback();
    EXPECT_TRUE (panel.updateTag.isVisible());
    EXPECT_EQ (panel.updateTag.getX(), panel.aboutButton.getRight() + 8);

    panel.updateTag.onClick();
    // The opener runs as a process of its own, so the click returns before the log is there and
    // the test has to wait for it.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return log.existsAsFile() && log.loadFileAsString().isNotEmpty(); }, 20000));
    // echo ends its line with a newline, which trim() takes off so that it cannot count as a
    // second, empty argument.
    const auto args = juce::StringArray::fromLines (log.loadFileAsString().trim());
    ASSERT_EQ (args.size(), 1);
    EXPECT_EQ (args[0], UpdateCheck::siteAddress());
    EXPECT_TRUE (args[0].startsWith ("https://"));
    platform::setOpenerForTesting ({});
}
} // namespace qv::clipper

// The wave view: the hit test's edge cases, every drag handle's maths as a table, a handle drag
// and a cut drag through the mouse as one undo step each, the zoom that follows the pick, and the
// waveform image that is rendered only when what it shows changes.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/kits/tests/KitsTestSupport.h"
#include "testing/OnScreen.h"
#include "tools/vst3host/RtWatch.h"
#include "uikit/tests/UiTestSupport.h"

namespace qv::sampler
{
namespace
{
using edtest::Rig;

WaveView& waveOf (Rig& rig) { return *dynamic_cast<WaveView*> (rig.panel().room ("wave view").findChildWithID ("wave")); }

/** The starter tone picked, playing 0.2 .. 0.8 of its sample, the whole sample shown. */
struct ToneRig : Rig
{
    // Zooming by itself is switched off before syncToZone(), or the view could close in on 0.2 ..
    // 0.8. The view and its target are then set alike: the timer eases the view towards the
    // target, so with only one of them set the next tick would move it and shift the pixel
    // positions the tests work out.
    ToneRig()
    {
        processor->editing().pick (0);
        processor->editing().editZone (0, [] (Zone& z) {
            z.start = 0.2f;
            z.end = 0.8f;
            z.loopStart = 0.3f;
            z.loopEnd = 0.7f;
        });
        wave().autoZoom = false;
        wave().syncToZone();
        wave().viewStart = wave().targetStart = 0.0;
        wave().viewEnd = wave().targetEnd = 1.0;
    }
    WaveView& wave() { return waveOf (*this); }
    // Looked up anew on each call, so a test reads the zone as it is after its latest edit, drag
    // or undo.
    const Zone& tone() { return processor->editing().zones()[0]; }
    // Frames over the sample's own rate, in milliseconds. It turns a fraction of the sample into
    // the unit the fades are held in.
    double lengthMs() { return tone().sample->getNumFrames() / tone().sample->sampleRate * 1000.0; }
};
} // namespace

TEST (TembrixWaveView, TheHitTestPrefersTheNearestLineAndSkipsTheLoopWhileFrozen)
{
    ToneRig rig;
    auto& w = rig.wave();
    ASSERT_EQ (w.getWidth(), 612);
    // A height between the fade handles (tested at 36) and the overview strip (tested 10 above the
    // bottom edge), so only the lines are in reach.
    const float y = 90.0f;
    // Start and end 14 pixels apart: the middle is 7 from both, and the start line wins.
    rig.processor->editing().editZone (0, [&] (Zone& z) {
        z.start = 0.5f;
        // With the whole sample shown, dividing pixels by the wave's width gives a fraction of the
        // sample, so the two lines stand exactly 14 pixels apart at any width.
        z.end = 0.5f + 14.0f / w.waveWidth();
        z.loop = false;
    });
    EXPECT_EQ (w.elementAt ({ w.px (0.5) + 7.0f, y }), WaveView::startLine);
    rig.processor->editing().editZone (0, [&] (Zone& z) { z.end = 0.5f + 16.0f / w.waveWidth(); });
    EXPECT_EQ (w.elementAt ({ w.px (0.5) + 9.0f, y }), WaveView::endLine) << "7 from the end, 9 from the start";

    // The played part is opened to the whole sample, which takes the start and end lines far away
    // from the points tested next. The loop is on as well, so it is the freeze alone that keeps
    // its lines from being grabbed.
    rig.processor->editing().editZone (0, [] (Zone& z) {
        z.start = 0.0f;
        z.end = 1.0f;
        z.loop = true;
        z.freeze = true;
        z.freezeAt = 0.5f;
        z.loopStart = 0.3f;
        z.loopEnd = 0.7f;
    });
    EXPECT_EQ (w.elementAt ({ w.px (0.3), y }), WaveView::none) << "frozen: the loop lines cannot be grabbed";
    // Seven pixels away still grabs the line and nine does not, so the reach ends between the two.
    EXPECT_EQ (w.elementAt ({ w.px (0.5) + 7.0f, y }), WaveView::freezePoint);
    EXPECT_EQ (w.elementAt ({ w.px (0.5) + 9.0f, y }), WaveView::none);
    // The loop's own values were not touched, so its lines answer again as soon as the freeze is
    // off.
    rig.processor->editing().editZone (0, [] (Zone& z) { z.freeze = false; });
    EXPECT_EQ (w.elementAt ({ w.px (0.3), y }), WaveView::loopStart);
    EXPECT_EQ (w.elementAt ({ w.px (0.7) - 3.0f, y }), WaveView::loopEnd);
    const auto handles = w.fadeHandles (rig.tone());
    EXPECT_EQ (w.elementAt ({ handles.x, 36.0f }), WaveView::fadeIn);
    EXPECT_EQ (w.elementAt ({ 100.0f, (float) w.getHeight() - 10.0f }), WaveView::overviewStrip);
}

TEST (TembrixWaveView, EveryHandleDragsByItsMaths)
{
    ToneRig rig;
    auto& w = rig.wave();
    const double len = rig.lengthMs();
    const double u = w.waveWidth(); // pixels per whole sample at the full view
    // One drag: the handle (mode), where the pointer is (x), which member of the zone to read
    // afterwards (field) and the value it should have.
    struct Case
    {
        const char* what;
        int mode;
        bool reversed;
        float x;
        std::function<float (const Zone&)> field;
        double expected;
    };
    const auto at = [&w] (double p) { return w.px (p); };
    const auto start = [] (const Zone& z) { return z.start; };
    const auto end = [] (const Zone& z) { return z.end; };
    const auto ls = [] (const Zone& z) { return z.loopStart; };
    const auto le = [] (const Zone& z) { return z.loopEnd; };
    // Fades are in milliseconds, and a fade's handle sits 12 pixels inside its line, so those 12
    // are taken off first: x at 0.2 plus 12 pixels plus a tenth of the width gives 0.1 * len.
    // Reversed, the sound plays from the end line, so the fade in is measured leftwards from 0.8.
    const auto fin = [] (const Zone& z) { return z.fadeIn; };
    const auto fout = [] (const Zone& z) { return z.fadeOut; };
    // The freeze point is a fraction of the played part, not of the sample: with 0.2 .. 0.8
    // played, 0.5 gives (0.5 - 0.2) / 0.6 = 0.5. Reversed it counts from the other end: 0.35 gives
    // 0.25, then 1 - 0.25 = 0.75.
    const auto frz = [] (const Zone& z) { return z.freezeAt; };
    // All cases start from 0.2 .. 0.8 played and 0.3 .. 0.7 looped. Start and end keep 0.005
    // between them (0.8 - 0.005 = 0.795, 0.2 + 0.005 = 0.205). The loop points keep 0.002 (0.7 -
    // 0.002 = 0.698, 0.3 + 0.002 = 0.302) and stay inside the played part, so 0.1 becomes 0.2 and
    // 0.9 becomes 0.8. A fade in is held at 2000 ms and a fade out at 5000; jmin keeps the
    // expected value right on either side of that limit, whatever the tone's length.
    const std::vector<Case> cases {
        { "start inside", WaveView::startLine, false, at (0.5), start, 0.5 },
        { "start past the end", WaveView::startLine, false, at (0.95), start, 0.795 },
        { "end inside", WaveView::endLine, false, at (0.6), end, 0.6 },
        { "end onto the start", WaveView::endLine, false, at (0.2), end, 0.205 },
        { "loop start before the start", WaveView::loopStart, false, at (0.1), ls, 0.2 },
        { "loop start inside", WaveView::loopStart, false, at (0.5), ls, 0.5 },
        { "loop start past the loop end", WaveView::loopStart, false, at (0.75), ls, 0.698 },
        { "loop end before the loop start", WaveView::loopEnd, false, at (0.25), le, 0.302 },
        { "loop end past the end", WaveView::loopEnd, false, at (0.9), le, 0.8 },
        { "fade in within 12 pixels", WaveView::fadeIn, false, at (0.2) + 11.0f, fin, 0.0 },
        { "fade in a tenth along", WaveView::fadeIn, false, at (0.2) + 12.0f + (float) (u * 0.1), fin, juce::jmin (2000.0, 0.1 * len) },
        { "fade in held at 2000 ms", WaveView::fadeIn, false, at (0.8), fin, juce::jmin (2000.0, 0.6 * len - 12.0 / u * len) },
        { "fade in reversed, from the end", WaveView::fadeIn, true, at (0.8) - 12.0f - (float) (u * 0.05), fin, juce::jmin (2000.0, 0.05 * len) },
        { "fade out a tenth along", WaveView::fadeOut, false, at (0.8) - 12.0f - (float) (u * 0.1), fout, juce::jmin (5000.0, 0.1 * len) },
        { "fade out beyond the line", WaveView::fadeOut, false, at (0.9), fout, 0.0 },
        { "freeze in the middle", WaveView::freezePoint, false, at (0.5), frz, 0.5 },
        { "freeze before the start", WaveView::freezePoint, false, at (0.05), frz, 0.0 },
        { "freeze reversed", WaveView::freezePoint, true, at (0.35), frz, 0.75 },
    };
    for (const auto& c : cases)
    {
        // A fresh copy for each case, so no drag carries over into the next and the processor's
        // zone keeps the values the table counts on.
        Zone z = rig.tone();
        z.reversed = c.reversed;
        z.fadeIn = z.fadeOut = 0.0f;
        w.applyHandle (z, c.mode, c.x);
        // The tolerance is 0.001 for values up to 1 and a thousandth of the value above that: 2 ms
        // for a fade of 2000 ms, where 0.001 would be too strict for a position made from float
        // pixels.
        EXPECT_NEAR (c.field (z), c.expected, 1.0e-3 * juce::jmax (1.0, c.expected)) << c.what;
    }
    // A fade shorter than 0.3 ms is none.
    Zone z = rig.tone();
    // 0.2 / len * u is 0.2 ms in pixels, added after the 12 the handle is set in. The result must
    // be exactly 0, not merely small.
    w.applyHandle (z, WaveView::fadeIn, at (0.2) + 12.0f + (float) (0.2 / len * u));
    EXPECT_EQ (z.fadeIn, 0.0f);
}

TEST (TembrixWaveView, AHandleDragIsOneUndoStepAndClampedByTheProcessor)
{
    ToneRig rig;
    auto& w = rig.wave();
    auto& p = *rig.processor;
    // The rig's own setup edits the zone, so the history is emptied before steps are counted.
    p.history().clear();
    const float y = 90.0f;
    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.8), y }));
    EXPECT_EQ (w.dragMode, WaveView::endLine);
    // Three moves within one press, the last of them to the left of the start line at 0.2. The end
    // stops at 0.2 + 0.005 = 0.205 and does not cross it.
    for (const double to : { 0.7, 0.5, 0.1 })
        w.mouseDrag (uitest::leftButtonEvent (w, { w.px (to), y }));
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.1), y }));
    // Closes the edit, so that the step can be counted and undone.
    p.history().commit();
    EXPECT_NEAR (rig.tone().end, 0.205f, 1.0e-5f) << "the end line dragged onto the start";
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
    // One undo goes back to 0.8, the value before the press, and not to 0.7 or 0.5 on the way.
    p.history().undo();
    EXPECT_NEAR (p.editing().zones()[0].end, 0.8f, 1.0e-6f);
}

TEST (TembrixWaveView, HandMadeCutsMoveAndGoWhenDraggedOff)
{
    ToneRig rig;
    auto& w = rig.wave();
    auto& p = *rig.processor;
    // The loop is off so that its line at 0.3 does not take the press made there at the end of the
    // test.
    p.editing().editZone (0, [] (Zone& z) {
        z.chopBy = ChopBy::byHand;
        z.cuts = { 0.4f, 0.6f };
        z.loop = false;
    });
    ASSERT_TRUE (w.handCutMode());
    p.history().clear();
    const float y = 90.0f;
    // cutAt returns the cut's index, or -1 when none is near enough. Its reach ends between 4 and
    // 7 pixels, shorter than that of the lines, which answer at 7.
    EXPECT_EQ (w.cutAt (w.px (0.4) + 4.0f), 0);
    EXPECT_EQ (w.cutAt (w.px (0.4) + 7.0f), -1);

    // Cut 0 is dragged from 0.4 past its neighbour at 0.6. The list is kept in order, so the moved
    // cut ends up at index 1.
    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.4), y }));
    w.mouseDrag (uitest::leftButtonEvent (w, { w.px (0.7), y }));
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.7), y }));
    p.history().commit();
    ASSERT_EQ (rig.tone().cuts.size(), 2u);
    EXPECT_NEAR (rig.tone().cuts[0], 0.6f, 1.0e-6f) << "kept sorted";
    // On a view about 600 pixels wide one pixel is roughly 0.0017 of the sample, so this allows
    // little more than one pixel.
    EXPECT_NEAR (rig.tone().cuts[1], 0.7f, 2.0e-3f);
    EXPECT_EQ (p.history().undoSteps().size(), 1u);

    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.6), y }));
    // Only y changes: dragging a cut up out of the wave marks it to go, and the hint says so while
    // the button is still down. The cut at 0.7 is the one that remains.
    w.mouseDrag (uitest::leftButtonEvent (w, { w.px (0.6), 5.0f }));
    EXPECT_EQ (w.getProperties()["hint"].toString(), "let go: this cut goes");
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.6), 5.0f }));
    ASSERT_EQ (rig.tone().cuts.size(), 1u);

    // A click (no drag) in hand-cut mode adds a cut at the press.
    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.3), y }));
    // Two pixels of movement still count as a click, so a slightly unsteady hand adds a cut and
    // does not mark a part.
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.3) + 2.0f, y }));
    EXPECT_EQ (rig.tone().cuts.size(), 2u);
    EXPECT_FALSE (w.partFrom < w.partTo) << "no part is left marked";
}

TEST (TembrixWaveView, MarkingAPartAndZoomingFollowThePick)
{
    ToneRig rig;
    auto& w = rig.wave();
    const float y = 90.0f;
    // What a drag does is settled at the press, so it starts at 0.4, clear of every line, and may
    // end on the loop start at 0.3. It runs leftwards, and the part still comes out with the
    // smaller position first.
    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.4), y }));
    w.mouseDrag (uitest::leftButtonEvent (w, { w.px (0.3), y }));
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.3), y }));
    EXPECT_NEAR (w.partFrom, 0.3, 2.0e-3);
    EXPECT_NEAR (w.partTo, 0.4, 2.0e-3);
    // The new press also does away with the part marked before: 0.3 .. 0.4 is gone, though this
    // drag was too short to mark another.
    w.mouseDown (uitest::leftButtonEvent (w, { w.px (0.6), y }));
    w.mouseUp (uitest::leftButtonEvent (w, { w.px (0.6) + 3.0f, y }));
    EXPECT_FALSE (w.partFrom < w.partTo) << "a drag under 4 pixels leaves no part";

    // Picking a sound whose played part is 0.4 .. 0.5 shows 0.392 .. 0.508.
    w.autoZoom = true;
    rig.processor->editing().editZone (0, [] (Zone& z) {
        z.start = 0.4f;
        z.end = 0.5f;
    });
    // The edit leaves the sound's id as it was, and syncToZone() fits the view when the id differs
    // from the last one seen. An id of -1 makes the tone count as newly picked.
    w.lastSoundId = -1;
    w.syncToZone();
    EXPECT_NEAR (w.viewStart, 0.392, 1.0e-6);
    EXPECT_NEAR (w.viewEnd, 0.508, 1.0e-6);

    // The overview's double click eases back to the whole sound over a few ticks, then rests.
    w.mouseDoubleClick (uitest::leftButtonEvent (w, { 100.0f, (float) w.getHeight() - 10.0f }));
    int ticks = 0;
    // The limit of 100 ticks makes a view that never arrives fail the check below instead of
    // hanging the test.
    while ((w.viewStart > 1.0e-6 || w.viewEnd < 1.0 - 1.0e-6) && ticks < 100)
    {
        w.timerCallback();
        ++ticks;
    }
    // More than three ticks shows that the view eases and does not jump; fewer than 60 shows that
    // it gets there.
    EXPECT_GT (ticks, 3);
    EXPECT_LT (ticks, 60);

    // Zooming keeps the position under the mouse in place.
    const float x = w.px (0.25);
    // Halving the span around 0.25, which lies a quarter along the view, gives 0.125 .. 0.625.
    // Neither end meets the edge of the sample, so no limit shifts the result.
    w.zoomAt (x, 0.5f);
    EXPECT_NEAR (w.posAt (x), 0.25, 1.0e-6);
    EXPECT_NEAR (w.viewEnd - w.viewStart, 0.5, 1.0e-5);
}

TEST (TembrixWaveView, TheWaveformIsRenderedOnlyWhenWhatItShowsChanges)
{
    ToneRig rig;
    auto& w = rig.wave();
    juce::Image canvas (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
    // Paints the component straight into an image, so a test can repaint when it wants, without a
    // window or the message loop.
    const auto paint = [&] {
        juce::Graphics g (canvas);
        w.paintEntireComponent (g, false);
    };
    paint();
    // The number of renders the first paint takes is left open; the checks below compare with it.
    const int first = w.waveCache.renders;
    EXPECT_GE (first, 1);
    for (int i = 0; i < 5; ++i)
    {
        // The hover changes on every round, so each paint has something new to draw over the
        // waveform. The ticks leave the view alone because the rig set view and target alike.
        w.hover = i % 2 == 0 ? WaveView::startLine : WaveView::none; // a hover repaint
        w.timerCallback();
        rig.panel().timerCallback();
        paint();
    }
    EXPECT_EQ (w.waveCache.renders, first) << "hover, handles and ticks reuse the image";
    w.zoomAt (w.px (0.5), 0.5f);
    paint();
    EXPECT_EQ (w.waveCache.renders, first + 1);
}

TEST (TembrixWaveView, PlayHeadsFollowTheVoicesOfThePickedSoundAndGoWithThem)
{
    ToneRig rig;
    auto& w = rig.wave();
    // With the loop on, the head could jump back to the loop start, and the checks below need it
    // to move only to the right.
    rig.processor->editing().editZone (0, [] (Zone& z) { z.loop = false; });
    const int key = rig.tone().root;
    ASSERT_TRUE (key >= rig.tone().keyLow && key <= rig.tone().keyHigh);
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);

    // The audio block comes first and the panel's timer second, so the heads are worked out from
    // the voices as that block left them.
    const auto tick = [&] (const juce::MidiBuffer& notes) {
        rig.play (notes);
        rig.panel().timerCallback();
    };
    tick (on);
    ASSERT_EQ (w.headPixels.size(), 1u) << "one voice, one head";
    const int first = w.headPixels[0];
    EXPECT_GE (first, juce::roundToInt (w.px (0.2)));
    EXPECT_LT (first, juce::roundToInt (w.px (0.8)));

    // The head moves on as the voice plays, and following it allocates nothing.
    int last = first;
    for (int i = 0; i < 3; ++i)
    {
        rig.play();
        // The block is played outside the watch, so the count covers refreshPlayHeads() alone.
        const auto counts = host::rt::watch (nullptr, false, [&] { w.refreshPlayHeads(); });
        ASSERT_EQ (w.headPixels.size(), 1u);
        EXPECT_GT (w.headPixels[0], last) << "the head moved right";
        last = w.headPixels[0];
        // Where allocations cannot be watched the count means nothing, so only the movement is
        // checked there.
        if (host::rt::available())
        {
            EXPECT_EQ (counts.counts.allocations, 0u) << "following the head";
        }
    }

    edtest::savePicture (w, "wave-view-play-head");
    // The head is drawn: its column differs from the same view once the voice has gone.
    juce::Image withHead (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
    {
        // Painted while the voice still sounds: once the note is off, the head is gone and there
        // is nothing left to compare.
        juce::Graphics g (withHead);
        w.paintEntireComponent (g, false);
    }

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, key), 0);
    tick (off);
    // A voice may sound on for a while after its note off, so empty blocks are played until it
    // ends, 200 at most. Each tick also runs the panel's timer, so the heads are up to date when
    // the loop stops.
    for (int i = 0; i < 200 && rig.processor->live().soundingVoices() > 0; ++i)
        tick ({});
    ASSERT_EQ (rig.processor->live().soundingVoices(), 0);
    EXPECT_TRUE (w.headPixels.empty()) << "no voice, no head";
    juce::Image without (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
    {
        juce::Graphics g (without);
        w.paintEntireComponent (g, false);
    }
    const int y = 32; // above the waveform's bars, inside the wave area
    EXPECT_NE (withHead.getPixelAt (last, y), without.getPixelAt (last, y)) << "the head's line";
    EXPECT_EQ (withHead.getPixelAt (last + 30, y), without.getPixelAt (last + 30, y)) << "nothing else";
}

TEST (TembrixWaveView, TheHeaderNamesTheSoundsMusicalKeyLeftOfTheLength)
{
    ToneRig rig;
    auto& w = rig.wave();
    const auto header = [&] (const char* label) {
        rig.processor->editing().editZone (0, [label] (Zone& z) { z.label = label; });
        juce::Image image (juce::Image::ARGB, w.getWidth(), w.getHeight(), true);
        juce::Graphics g (image);
        w.paintEntireComponent (g, false);
        return image;
    };
    // The declarators run from left to right, so "Pad F#m" is the label the zone keeps, and the
    // key read below is F# minor: pitch class 6, counted in semitones from C = 0.
    const auto am = header ("Pad Am"), fsharp = header ("Pad F#m");
    const auto key = rig.processor->kitEdits().keyOfZone (0);
    EXPECT_EQ (key.pitchClass, 6);
    EXPECT_TRUE (key.minor);
    // The label ends 112 pixels in from the right edge (no tempo box): its text differs there,
    // while the length at the right edge reads the same.
    const float right = 12.0f + w.waveWidth() - 112.0f;
    // Compares the two pictures inside one box only, since the label changed between them and
    // other parts of the header may differ as well.
    const auto differs = [&] (juce::Rectangle<int> r) {
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (am.getPixelAt (x, y) != fsharp.getPixelAt (x, y))
                    return true;
        return false;
    };
    EXPECT_TRUE (differs ({ (int) right - 60, 6, 60, 20 })) << "the key label";
    // This box starts 12 pixels to the right of where the key label ends, so it holds none of the
    // label's text.
    EXPECT_FALSE (differs ({ (int) (12.0f + w.waveWidth() - 100.0f), 6, 96, 20 })) << "the length";
    edtest::savePicture (w, "wave-view-key");
}

TEST (TembrixWaveView, AFiveMinuteStereoSoundReadsOverviewsWideAndSamplesClose)
{
    const auto s = kitstest::makeSample (300.0, 48000.0, [] (int c, double t) { return kitstest::sine (c == 0 ? 110.0 : 220.0, t); }, 2);
    // Built before anything is read, since the wider views below draw on the overviews.
    s->buildOverviews();
    // 300 s at 48 kHz are 14,400,000 frames. Over 588 columns that is about 24,500 frames a column
    // for the whole sound, 2,450 for a tenth and 245 for a hundredth, and source 2, the closest,
    // reads the samples themselves.
    struct Zoom { double span; int source; };
    for (const auto c : { Zoom { 1.0, 0 }, Zoom { 0.1, 1 }, Zoom { 0.01, 2 } })
        EXPECT_EQ (waveSourceFor (*s, 0.5, 0.5 + c.span, 588), c.source) << c.span;

    // Close in, the columns are the channels' mean: 110 and 220 Hz sines average below either.
    const auto r = columnRange (*s, 2, 0.5, 0.5 + 1.0 / 110.0 / 300.0);
    EXPECT_GT (r.hi, 0.3f);
    EXPECT_LT (r.hi, 0.5f);

    WaveImage image;
    const WaveLook look { true, juce::Colours::orange, juce::Colours::grey };
    const juce::Rectangle<float> area (12.0f, 30.0f, 588.0f, 82.0f);
    // The same arguments three times: the first call renders, the other two get the kept image.
    for (int i = 0; i < 3; ++i)
        image.get (*s, 0.0, 1.0, 0.0f, 1.0f, area, { 612, 134 }, look, 1.0f);
    EXPECT_EQ (image.renders, 1);
    image.get (*s, 0.0, 0.5, 0.0f, 1.0f, area, { 612, 134 }, look, 1.0f);
    image.get (*s, 0.0, 0.5, 0.0f, 1.0f, area, { 612, 134 }, look, 2.0f);
    EXPECT_EQ (image.renders, 3) << "a new range and a new display scale each render once";
}
} // namespace qv::sampler

namespace qv::sampler
{
// A real drag on the private display: the pointer takes the loop start of the starter tone and
// moves it; the processor's zone has it, as one undo step.
TEST (TembrixWaveViewOnScreen, DraggingTheLoopStartMovesItInTheProcessorAsOneUndoStep)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    p.editing().pick (0);
    auto& w = waveOf (rig);
    // This rig zooms by itself, so the test waits until the view has taken up the tone and shows
    // the whole of it. Pixel positions worked out earlier could move before the pointer gets
    // there.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return w.lastSoundId == p.editing().zones()[0].id && w.viewEnd - w.viewStart > 0.999; }, 10000));
    // The drag needs a loop line to take hold of, so the starter tone has to come with its loop
    // on.
    ASSERT_TRUE (p.editing().zones()[0].loop);
    const float before = p.editing().zones()[0].loopStart;
    p.history().clear();

    // The position is turned into pixels at each call, then into whole screen pixels, because the
    // pointer moves in the display's coordinates.
    const auto screenAt = [&w] (double pos) { return w.localPointToGlobal (juce::Point<float> (w.px (pos), 90.0f)).roundToInt(); };
    ASSERT_TRUE (screen.input.moveTo (screenAt (before)));
    ASSERT_TRUE (screen.input.press (true));
    EXPECT_EQ (w.dragMode, WaveView::loopStart);
    // A short move first, then the long one: several moves with the button held must still end as
    // a single step.
    ASSERT_TRUE (screen.input.dragTo (screenAt (before + 0.05)));
    ASSERT_TRUE (screen.input.dragTo (screenAt (0.45)));
    ASSERT_TRUE (screen.input.press (false));
    // Nothing here calls commit(): the step has to close by itself while messages are pumped, as
    // it does in use.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.history().canUndo() && ! p.history().isPending(); }, 10000));

    // The pointer lands on whole pixels, so the result may be off by up to one and a half of them.
    EXPECT_NEAR (p.editing().zones()[0].loopStart, 0.45f, 1.5f / w.waveWidth()) << "the loop start lands where the pointer let go";
    EXPECT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    EXPECT_NEAR (p.editing().zones()[0].loopStart, before, 1.0e-6f);
}
} // namespace qv::sampler

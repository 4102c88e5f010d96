// Pictures of the live view in each mode, drawn from real signals written into its rings the way a
// processor does, pulled at the panel's 30 Hz. They land in test-output/uikit for people to look
// at; the checks here are on pixels that must differ between what is drawn and what is not.

#include "uikit/Look.h"
#include "uikit/live/View.h"

#include "testing/Signals.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;
constexpr int tick = 1600; // samples per 30 Hz tick

// A kick-like hit every 0.5 s: a falling sine with a fast decay, on a quiet pad.
std::vector<float> beatSignal (int n, float kickLevel = 0.9f)
{
    std::vector<float> x ((size_t) n);
    double phase = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // A hit lasts 0.5 * 48000 = 24000 samples, and the time within it restarts at 0 with each
        // new one.
        const int inBeat = i % (int) (0.5 * rate);
        const double t = inBeat / rate;
        // The pitch falls from 200 Hz at the onset towards 50 Hz; after 0.1 s it is 50 + 150 * exp
        // (-3), about 57 Hz.
        const double f = 50.0 + 150.0 * std::exp (-t * 30.0);
        // The phase is summed sample by sample because the frequency keeps changing; multiplying
        // the current frequency by the time would give a different pitch.
        phase += juce::MathConstants<double>::twoPi * f / rate;
        x[(size_t) i] = (float) (kickLevel * std::exp (-t * 9.0) * std::sin (phase)
                                 + 0.05 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / rate));
    }
    return x;
}

// A soft clipper, so the output differs visibly from the input.
std::vector<float> clipped (const std::vector<float>& in, float drive)
{
    std::vector<float> out (in.size());
    // Dividing by tanh (drive) makes an input of 1 come out at 0.6 whatever the drive, which must
    // not be 0. With drive 4, a quiet 0.05 rises to about 0.12 while 0.9 is held just under 0.6,
    // so the shape changes as well as the level.
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = 0.6f * std::tanh (drive * in[i]) / std::tanh (drive);
    return out;
}

// Owns a view together with the look and the rings it works from. The view is declared last and so
// is destroyed first, before the rings it reads. The destructor also takes the look off the view
// while both still exist, as JUCE requires. The order of use is construct, set the view's options,
// feed, then save.
struct Rig
{
    uikit::Look look;
    audio::Ring in, out;
    std::unique_ptr<live::View> view;

    Rig (bool withInput, int mode, const juce::String& title)
    {
        view = std::make_unique<live::View> (withInput ? &in : nullptr, out, [] { return rate; });
        view->mode = mode;
        view->title = title;
        view->setLookAndFeel (&look);
        view->setSize (720, 240);
        view->clearTraces();
    }
    ~Rig() { view->setLookAndFeel (nullptr); }

    void feed (const std::vector<float>& input, const std::vector<float>& output)
    {
        // The first pull finds nothing written, so the view is already reading when the signal
        // begins. A view first pulled after a long write picks up just the last quarter second.
        view->pull();
        for (size_t i = 0; i < output.size(); i += tick)
        {
            // The last block may be shorter than a tick: 25440 samples make 15 full ticks and one
            // of 1440. The output's length drives the loop, so a non-empty input must be at least
            // as long.
            const int n = (int) juce::jmin ((size_t) tick, output.size() - i);
            if (! input.empty())
                in.write (input.data() + i, input.data() + i, n);
            out.write (output.data() + i, output.data() + i, n);
            view->pull();
        }
    }

    juce::Image save (const juce::String& name) { return uitest::save (uitest::snapshot (*view), name); }
};

int countColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 24)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The comparison is strict and per channel: with a tolerance of 24, a difference of 23
            // counts and 24 doesn't. Alpha is ignored.
            const auto c = image.getPixelAt (x, y);
            if (std::abs (c.getRed() - colour.getRed()) < tolerance && std::abs (c.getGreen() - colour.getGreen()) < tolerance
                && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
                ++n;
        }
    return n;
}

// The plot inside the 720 by 240 view: 16 pixels are left at either side, and it ends at y 34 +
// 192 = 226. The title lies above it, so title pixels don't enter the trace counts.
const juce::Rectangle<int> plotArea { 16, 34, 688, 192 };
} // namespace

TEST (LiveViewRender, EveryModeDrawsItsTraceInTheAccent)
{
    const auto input = beatSignal ((int) (2.0 * rate));
    const auto output = clipped (input, 4.0f);
    const auto accent = uikit::Look().palette.accent;

    struct Case { int mode; const char* title; const char* file; };
    const Case cases[] = {
        { live::View::Levels, "LEVEL, IN AND OUT", "live-levels" },
        { live::View::Scope, "THE SHAPE OF THE SOUND", "live-scope" },
        { live::View::Hits, "THE KICK, HIT BY HIT", "live-hits" },
        { live::View::Spectrum, "THE SOUND'S FREQUENCIES, LIVE", "live-spectrum" },
        { live::View::Waterfall, "THE SOUND'S FREQUENCIES AS THEY MOVE, LIVE", "live-waterfall" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        Rig rig (true, c.mode, c.title);
        if (c.mode == live::View::Spectrum)
        {
            rig.view->band = [] { return juce::Range<float> (60.0f, 250.0f); };
            rig.view->bandLabel = "LOW BAND";
        }
        if (c.mode == live::View::Scope)
        {
            // Stop inside a hit, where the clipper changes the shape: the grey input shows.
            const auto n = (size_t) (0.53 * rate);
            rig.feed ({ input.begin(), input.begin() + (long) n }, { output.begin(), output.begin() + (long) n });
        }
        else
        {
            rig.feed (input, output);
        }
        const auto image = rig.save (c.file);
        EXPECT_GT (countColour (image, accent, plotArea), 300);
        EXPECT_GT (countColour (image, rig.look.palette.text, { 16, 8, 320, 16 }), 20); // the title
    }
}

TEST (LiveViewRender, ShavedAndEmptyHitsAndNoInput)
{
    {
        Rig rig (false, live::View::Shaved, "HOW MUCH COMES OFF");
        float t = 0.0f;
        // Every call moves the time on by one tick, so the amount swings between 1 and 7 dB as the
        // view is pulled.
        rig.view->shavedDb = [&t] { t += 1.0f / 30.0f; return 4.0f + 3.0f * std::sin (t * 5.0f); };
        rig.view->removedWord = "CLIPPED";
        // 150 pulls are more than the 120 values the view keeps, so the history is full when the
        // picture is taken.
        for (int i = 0; i < 150; ++i)
            rig.view->pull();
        const auto image = rig.save ("live-shaved");
        EXPECT_GT (countColour (image, rig.look.palette.accent, plotArea), 500);
    }
    {
        // Silence: nothing to show but the prompt, no bars.
        Rig rig (false, live::View::Hits, "THE KICK, HIT BY HIT");
        rig.feed ({}, qtest::silence ((int) rate));
        const auto image = rig.save ("live-hits-empty");
        // The accent must be missing altogether, while the dim prompt shows that the view did
        // paint.
        EXPECT_EQ (countColour (image, rig.look.palette.accent, plotArea), 0);
        EXPECT_GT (countColour (image, rig.look.palette.dim, plotArea), 20); // "PLAY A NOTE"
    }
    {
        Rig rig (false, live::View::Spectrum, "OUTPUT ONLY");
        rig.view->spectrumLowHz = 100.0;
        rig.view->spectrumHighHz = 5000.0;
        rig.feed ({}, clipped (beatSignal ((int) rate), 3.0f));
        rig.save ("live-spectrum-no-input");
        EXPECT_EQ (rig.view->caption(), "");
    }
}

TEST (LiveViewRender, WithoutALookNothingIsDrawn)
{
    audio::Ring out;
    // No look is set, so the view gets JUCE's default one, which has no palette to draw with.
    live::View view (nullptr, out, [] { return rate; });
    view.setSize (200, 100);
    // The image starts out cleared to transparent, so any alpha found later was put there by the
    // view.
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        // The inner scope ends the Graphics before the pixels are read.
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    }
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 200; x += 7)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (LiveViewRender, SpectrumGridLinesFollowTheRange)
{
    struct Case { double lo, hi; std::vector<int> shown, hidden; };
    // Lines belong strictly inside the range: 100 and 5000 are shown in the wide range but hidden
    // when they are its ends.
    const Case cases[] = {
        { 20.0, 20000.0, { 50, 100, 200, 500, 1000, 2000, 5000, 10000 }, {} },
        { 100.0, 5000.0, { 200, 500, 1000, 2000 }, { 100, 5000 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lo);
        Rig rig (false, live::View::Spectrum, "");
        rig.view->spectrumLowHz = c.lo;
        rig.view->spectrumHighHz = c.hi;
        const auto image = rig.save ("live-spectrum-grid-" + juce::String ((int) c.lo));
        const float b = 688.0f;
        // A grid line lifts the plot's colour in its column; a column away from any line does not.
        const auto columnSum = [&] (int x) {
            int sum = 0;
            for (int y = 60; y < 180; ++y)
                sum += image.getPixelAt (x, y).getGreen();
            return sum;
        };
        // Maps a frequency to x on a log axis across the 688-pixel plot. From 20 to 20000 Hz, 200
        // Hz is a third of the way: 16 + 688 / 3 = 245.3.
        const auto xOf = [&] (int f) { return 16.0f + b * (float) (std::log (f / c.lo) / std::log (c.hi / c.lo)); };
        // Six pixels to the right of the first line is clear of it and well short of the next. The
        // rig is never fed, so no trace disturbs the sums.
        const int plain = columnSum ((int) xOf (c.shown.front()) + 6);
        for (int f : c.shown)
        {
            const int x = (int) std::floor (xOf (f));
            // A line at a fractional x may land in either of two columns, so the brighter one
            // counts. Over 120 rows, a rise of 60 is half a green level per pixel.
            EXPECT_GT (juce::jmax (columnSum (x), columnSum (x + 1)), plain + 60) << f;
        }
        for (int f : c.hidden)
        {
            // The upper end falls at x 704, just outside the plot, so it is moved back to the last
            // column, 703.
            const int x = juce::jlimit (16, 703, (int) std::floor (xOf (f)));
            EXPECT_LE (juce::jmax (columnSum (x), columnSum (x + 1)), plain + 10) << f;
        }
    }
}

TEST (LiveViewRender, WaterfallPictureIsRedrawnOnAPaletteChangeButNotFasterThanItsRate)
{
    Rig rig (false, live::View::Waterfall, "");
    rig.feed ({}, beatSignal ((int) (0.5 * rate)));
    const auto more = beatSignal (tick);
    // Taken before the first render, so the measured time covers both. The limit of 50 ms leaves a
    // margin below the 60 ms slot.
    const auto started = juce::Time::getMillisecondCounterHiRes();
    rig.save ("live-waterfall-a");
    // A copy is needed because flowImage returns a reference to the view's own picture, which
    // later renders may redraw.
    const auto picture = rig.view->flowImage().createCopy();

    // New rows straight after a render wait for the next 60 ms slot.
    rig.out.write (more.data(), more.data(), tick);
    rig.view->pull();
    rig.save ("live-waterfall-b");
    const bool quick = juce::Time::getMillisecondCounterHiRes() - started < 50.0;
    const auto& now = rig.view->flowImage();
    bool same = true;
    for (int y = 0; y < now.getHeight() && same; y += 3)
        for (int x = 0; x < now.getWidth() && same; x += 3)
            same = now.getPixelAt (x, y) == picture.getPixelAt (x, y);
    if (quick) // a machine too busy to paint twice within 50 ms cannot tell
    {
        EXPECT_TRUE (same);
    }

    // A new palette redraws at once, with no new rows.
    rig.look.setPalette (uikit::makePalette (true, juce::Colour (0xff42c87a)));
    const auto recoloured = rig.save ("live-waterfall-c");
    int green = 0;
    for (int y = 34; y < 226; ++y)
        for (int x = 16; x < 704; ++x)
        {
            const auto c = recoloured.getPixelAt (x, y);
            // The new accent has green 200 and red 66, a gap of 134, so pixels drawn faintly in it
            // still count once the gap exceeds 60.
            green += (c.getGreen() > c.getRed() + 60) ? 1 : 0;
        }
    EXPECT_GT (green, 200);
}
} // namespace qv

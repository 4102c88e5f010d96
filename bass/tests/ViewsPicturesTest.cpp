// Pictures of the window's views alone, at their design sizes, in the dark and the light palette,
// fed from real renders: the fit view after a bass on the side chain and a played note, the step
// lanes, the MIX page's cards with the band view over the spectrum of a rendered note, a knob an
// LFO and a macro move, and the LFO dock and depth knob. Each picture also carries pixel checks of
// what must be there; the files go to test-output/gruntel-views for people to look at.

#include "bass/editor/BandSplitView.h"
#include "bass/editor/FitView.h"
#include "bass/editor/LfoPage.h"
#include "bass/editor/MacrosUi.h"
#include "bass/editor/ModulationUi.h"
#include "GruntelTestSupport.h"
#include "testing/TestSupport.h"
#include "uikit/Look.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::bass
{
using namespace bassui;

namespace
{
// One constant feeds both the palette given to Holder and the pixel counts in the tests, so a
// check looks for the same colour the views were painted with.
const juce::Colour accent (0xFFF0913A);

/** A window-like holder with our look, the given palette and design size. */
struct Holder : juce::Component
{
    Holder (bool dark, int w, int h)
    {
        // The palette is in place before the look is attached, so children added later find the
        // finished colours when they paint.
        look.setPalette (uikit::makePalette (dark, accent));
        setLookAndFeel (&look);
        setSize (w, h);
    }
    // The members, look among them, are destroyed before the Component base, so the base must let
    // go of the look here or it would be left pointing at a dead one.
    ~Holder() override { setLookAndFeel (nullptr); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (look.palette.back);
        // An empty painter is allowed: the holder is then a plain background, and only the MIX
        // card test draws on it directly.
        if (painter != nullptr)
            painter (g, look.palette);
    }
    uikit::Look look;
    std::function<void (juce::Graphics&, const uikit::Palette&)> painter;
};

// Renders c, or just `area` of it, writes the PNG and returns the image for the checks. The
// snapshot is at twice the size and starts at the area's corner, so a check's region is (component
// position - area position) * 2, in pixels.
juce::Image save (juce::Component& c, const juce::String& name, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = c.getLocalBounds();
    const auto image = c.createComponentSnapshot (area, true, 2.0f);
    const auto file = qtest::outputFolder ("gruntel-views").getChildFile (name + ".png");
    // A FileOutputStream appends to a file that exists, so without this a second run would leave
    // the old picture at the front of the file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

// Counts the pixels whose red, green and blue each lie within `tolerance` of the colour; alpha is
// ignored. With 30, the accent (240, 145, 58) matches red from 210, green 115 to 175 and blue 28
// to 88.
int countNear (const juce::Image& image, juce::Rectangle<int> region, juce::Colour colour, int tolerance = 30)
{
    int n = 0;
    // Clipping keeps the loops to real pixels; a region wholly outside the picture counts 0, which
    // fails a "greater than" check.
    region = region.getIntersection (image.getBounds());
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            n += std::max ({ std::abs (p.getRed() - colour.getRed()), std::abs (p.getGreen() - colour.getGreen()),
                             std::abs (p.getBlue() - colour.getBlue()) })
                         <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

/** Plays a note with a bass tone on the side chain, block by block; returns the left output. */
std::vector<float> playWithBass (GruntelProcessor& p, double seconds, int note, double bassHz, float bassLevel)
{
    std::vector<float> left;
    constexpr int block = 256;
    juce::AudioBuffer<float> buffer (2, block);
    const int total = (int) (seconds * gtest::rate);
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min (block, total - pos);
        // Shares the buffer's memory without copying, so the last block can be shorter than 256
        // samples.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
        for (int i = 0; i < n; ++i)
        {
            // The phase comes from the sample's position in the whole run, so the tone goes on
            // without a jump from block to block.
            const float s = bassLevel * (float) std::sin (2.0 * juce::MathConstants<double>::pi * bassHz * (pos + i) / gtest::rate);
            view.setSample (0, i, s);
            view.setSample (1, i, s);
        }
        juce::MidiBuffer midi;
        // The note starts with the first block and gets no note-off, so it is held to the end of
        // the run.
        if (pos == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
        p.processBlock (view, midi);
        // processBlock writes its output over the input, so channel 0 holds the output now, and
        // the bass must be written afresh for the next block.
        left.insert (left.end(), view.getReadPointer (0), view.getReadPointer (0) + n);
    }
    return left;
}

/** 192 log-spaced band levels (dB) of a signal's last 8192 samples. */
std::array<float, BandView::spectrumBands> spectrumOf (const std::vector<float>& x)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    // The frequency-only transform works in place and needs room for twice its size.
    std::vector<float> data (2 * size, 0.0f);
    // A signal shorter than 8192 samples is read from its start and the rest of the data stays
    // zero.
    const size_t start = x.size() > (size_t) size ? x.size() - (size_t) size : 0;
    for (int i = 0; i < size && start + (size_t) i < x.size(); ++i)
        data[(size_t) i] = x[start + (size_t) i] * (0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    std::array<float, BandView::spectrumBands> out;
    for (int b = 0; b < BandView::spectrumBands; ++b)
    {
        // The bands run from 20 Hz to 20 kHz in equal ratios, each edge about 3.7 % above the one
        // before; band 96, halfway, starts near 632 Hz.
        const double lo = 20.0 * std::pow (1000.0, (double) b / BandView::spectrumBands);
        const double hi = 20.0 * std::pow (1000.0, (double) (b + 1) / BandView::spectrumBands);
        // Turns the band's edges into FFT bins. Low bands are narrower than a bin at usual audio
        // rates (the first spans about 0.7 Hz), so each takes at least one bin and neighbours may
        // show the same one.
        const int k0 = (int) (lo * size / gtest::rate), k1 = std::max (k0 + 1, (int) (hi * size / gtest::rate));
        float peak = 0.0f;
        for (int k = k0; k < k1 && k < size / 2; ++k)
            peak = std::max (peak, data[(size_t) k]);
        // The Hann window halves a sine's peak, which for amplitude 1 is then size / 4;
        // multiplying by 4 / size brings it to 0 dB. Bands with nothing in them stop at -120 dB.
        out[(size_t) b] = juce::Decibels::gainToDecibels (peak * 4.0f / size, -120.0f);
    }
    return out;
}
} // namespace

TEST (GruntelViewPictures, FitViewIntroductionAndLiveInBothSizesAndPalettes)
{
    for (const bool dark : { true, false })
    {
        const juce::String suffix = dark ? "dark" : "light";
        auto proc = gtest::sineSynth();
        gtest::set (*proc, "lyon", 1.0f);
        auto& fit = proc->effects().fitUnit;
        // Holds a plain pointer to the processor, which is declared before the views and so
        // outlives them.
        auto reader = [p = proc.get()] (const char* id) { return p->paramValue (id); };

        Holder compact (dark, 592, 164);
        layer::View small (fit, reader);
        small.setBounds (compact.getLocalBounds());
        compact.addAndMakeVisible (small);
        // The introduction has to be saved before any sound is played and fed, since the same view
        // is checked for having left it further down.
        ASSERT_TRUE (small.showsIntroduction());
        const auto intro = save (compact, "fit-introduction-" + suffix);
        EXPECT_GT (countNear (intro, { 32, 16, 80, 32 }, accent), 10) << "the LAYER title in the accent";

        // A bass on the side chain and Gruntel's own note 33 (55 Hz) together.
        playWithBass (*proc, 1.5, 33, 55.0, 0.4f);
        // The clock is made up: 45 feeds 33 ms apart run from 1000 to 2452, nearly a second and a
        // half of view time with no waiting.
        for (int i = 0; i < 45; ++i)
            small.feed (1000 + (juce::uint32) i * 33);
        ASSERT_FALSE (small.showsIntroduction());
        const auto live = save (compact, "fit-compact-" + suffix);
        // The synth's bars are in the accent; the bar area is between the header and the labels.
        EXPECT_GT (countNear (live, { 32, 88, 1120, 120 }, accent), 200) << "accent bars for Gruntel";
        // The grey differs between the palettes, so it is taken from one made just as Holder makes
        // its own; the tolerance is twice the default.
        EXPECT_GT (countNear (live, { 32, 88, 1120, 120 }, uikit::makePalette (dark, accent).dim.withAlpha (1.0f), 60), 50)
            << "grey bars for the user's bass";

        Holder large (dark, 1072, 400);
        layer::View big (fit, reader);
        big.big = true;
        big.setBounds (large.getLocalBounds());
        large.addAndMakeVisible (big);
        // The large view is fed from the same fit unit, so it shows the sound played above without
        // playing it again.
        for (int i = 0; i < 45; ++i)
            big.feed (1000 + (juce::uint32) i * 33);
        const auto bigImage = save (large, "fit-big-" + suffix);
        EXPECT_GT (countNear (bigImage, { 40, 100, 2064, 500 }, accent), 1000);
    }
}

TEST (GruntelViewPictures, StepLanesInBothViewsAndPalettes)
{
    for (const bool dark : { true, false })
    {
        const juce::String suffix = dark ? "dark" : "light";
        auto proc = gtest::sineSynth();
        auto& lanes = proc->modulation().lanes();
        // A fixed seed gives the same lanes on each run. The fills share this generator, so
        // changing their order changes the steps drawn.
        juce::Random random (11);
        fillStepLane (lanes[0], 4, random);
        fillStepLane (lanes[1], 1, random);
        lanes[1].length.store (12);
        proc->modulation().splitStep (1, 2, 3);
        proc->modulation().splitStep (1, 6, 4);
        fillStepLane (lanes[2], 6, random);
        lanes[0].on.store (true);
        // Comes after the fills, the splits, the length and the on switch, so that all these edits
        // are in place when the lanes are published.
        proc->modulation().publishLanes();
        ASSERT_TRUE (proc->toggleMacroLink (0, "cutoff"));
        ASSERT_TRUE (proc->toggleMacroLink (0, "drive"));

        for (const bool all : { false, true })
        {
            Holder panel (dark, 1120, 690);
            StepLanes view (*proc, all);
            const auto area = all ? juce::Rectangle<int> (40, 416, 830, 66) : juce::Rectangle<int> (276, 396, 444, 200);
            view.setBounds (area);
            panel.addAndMakeVisible (view);
            view.tick();
            // The picture takes in 4 units around the view, which is why the cell position below
            // adds 4 before doubling.
            const auto image = save (panel, juce::String ("lanes-") + (all ? "all-" : "simple-") + suffix, area.expanded (4));
            const auto g0 = laneGeometry (all, 0);
            // Lane 0 rises: its last step's bar is in macro colour 1 up to the top.
            const juce::Rectangle<int> lastCell ((g0.x0 + 15 * g0.pitch - area.getX() + 4) * 2, (g0.y0 - area.getY() + 4) * 2 + 4,
                                                 g0.cell * 2, 6);
            EXPECT_GT (countNear (image, lastCell, macroColour (0)), 10) << "a full bar on the last step";
            if (! all)
            {
                // The two links made above, cutoff and drive, both belong to macro 0.
                EXPECT_EQ (view.shown.links[0], 2);
            }
        }
    }
}

TEST (GruntelViewPictures, MixCardsWithTheBandsOverARenderedNote)
{
    for (const bool dark : { true, false })
    {
        const juce::String suffix = dark ? "dark" : "light";
        auto proc = gtest::sineSynth();
        gtest::set (*proc, "o1wave", 2.0f); // a saw, so the spectrum has partials
        gtest::set (*proc, "eqlow", 6.0f);
        gtest::set (*proc, "eqhigh", -4.0f);
        gtest::set (*proc, "bands", 1.0f);
        const auto out = gtest::play (*proc, 0.5, { gtest::on (0.0, 45) });

        Holder panel (dark, 1120, 690);
        auto reader = [p = proc.get()] (const char* id) { return p->paramValue (id); };
        // Captures the reader by reference, so the panel may only be painted while this loop pass
        // is running.
        panel.painter = [&] (juce::Graphics& g, const uikit::Palette& pal) { paintMixCards (g, pal, reader); };
        BandView bands (proc->parameters());
        bands.setBounds (314, 524, 764, 96); // where the panel places it
        // The spectrum is set by hand from the rendered note, so the picture does not depend on a
        // running analyser.
        bands.spectrumDb = spectrumOf (out.left);
        bands.bandValues = { 3.0f, 1.0f, 0.0f };
        panel.addAndMakeVisible (bands);
        const auto image = save (panel, "mix-cards-" + suffix, { 0, 180, 1120, 470 });
        // The curve: raised on the left of the box, lowered on its right.
        EXPECT_GT (countNear (image, { 92, (408 - 180) * 2, 40, 64 }, accent), 6) << "the low shelf lifts the curve";
        EXPECT_GT (countNear (image, { 480, (440 - 180) * 2, 40, 60 }, accent), 6) << "the high shelf lowers it";
        // Note 45 is 110 Hz: its band stands well above the band between it and its octave.
        const auto bandOf = [] (double hz) { return (size_t) (std::log (hz / 20.0) / std::log (1000.0) * BandView::spectrumBands); };
        EXPECT_GT (bands.spectrumDb[bandOf (110.0)], -40.0f);
        EXPECT_GT (bands.spectrumDb[bandOf (110.0)], bands.spectrumDb[bandOf (160.0)] + 20.0f);
    }
}

TEST (GruntelViewPictures, AModulatedKnobTheDockAndTheDepthKnob)
{
    for (const bool dark : { true, false })
    {
        const juce::String suffix = dark ? "dark" : "light";
        auto proc = gtest::sineSynth();
        Holder panel (dark, 360, 230);
        ModulationUi::KnobMap knobs;
        knobs["cutoff"] = std::make_unique<uikit::Knob> (proc->parameters(), "cutoff", "cutoff", "");
        knobs["cutoff"]->place (70, 60, 19);
        panel.addAndMakeVisible (*knobs["cutoff"]);
        // Works on the knobs of this map, so the map is declared first and outlives it.
        ModulationUi ui (*proc, knobs);
        // Indices count from 0: LFO 1 here is the "LFO 2" of the messages and of lfo2shape, and
        // macro 2 is "macro 3".
        ASSERT_TRUE (ui.assignLfo (1, "cutoff"));
        ASSERT_TRUE (proc->toggleMacroLink (2, "cutoff"));
        // Forced, so the rings are brought up to date with both assignments before the picture is
        // taken.
        ui.refreshModRings (true);

        LfoDock dock;
        dock.setBounds (150, 10, 110, 30);
        panel.addAndMakeVisible (dock);
        LfoDepthKnob depth ("depth", "how far it moves the knob in its list, up or down");
        depth.place (220, 90, 16);
        depth.setValue (0.5);
        // Widened to 64 bits because an opaque ARGB value does not fit a signed 32-bit integer.
        depth.dial.getProperties().set ("macroColour", (juce::int64) lfoColour (1).getARGB());
        panel.addAndMakeVisible (depth);
        gtest::set (*proc, "lfo2shape", 1.0f);
        gtest::play (*proc, 0.3, { gtest::on (0.0, 40) });
        LfoView shape (*proc, 1);
        shape.detailed = true;
        shape.setBounds (10, 150, 340, 70);
        shape.tick();
        panel.addAndMakeVisible (shape);
        const auto image = save (panel, "modulation-" + suffix);
        EXPECT_GT (countNear (image, { 20, 330, 680, 100 }, lfoColour (1)), 200) << "the triangle of LFO 2";
        // This region and the next are the same area around the knob; the two arcs are told apart
        // by colour alone.
        EXPECT_GT (countNear (image, { 40, 20, 240, 200 }, lfoColour (1)), 20) << "the LFO 2 arc around the knob";
        EXPECT_GT (countNear (image, { 40, 20, 240, 200 }, macroColour (2)), 10) << "the macro 3 arc";
        EXPECT_GT (countNear (image, { 300, 20, 220, 60 }, lfoColour (0)), 20) << "the dock's first dot";
    }
}
} // namespace qv::bass

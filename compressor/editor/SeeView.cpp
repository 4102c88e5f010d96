/*
 * Draws a live picture of what one control does to the sound: scrolling levels (mode 0), a
 * transfer curve (mode 1) or two spectra (any other mode). pull() turns the processor's two sample
 * rings into level columns, a short-term input level and, in mode 2, smoothed spectra; paint()
 * shows what the last pull left and reads the parameters afresh. mode, band and paramId choose the
 * picture, the parameters behind it and the caption, where a negative band means the whole signal
 * and 0 to 2 a single band. Painting moves no data on, so pull() has to run between frames.
 */
#include "compressor/editor/SeeView.h"

#include "compressor/processor/SquovalProcessor.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/Palette.h"
#include "uikit/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
namespace
{
juce::Colour withAlphaByte (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

// Silence goes straight to the -100 dB floor, since the logarithm of 0 is minus infinity.
float toDb (float rms) { return rms > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (rms)) : -100.0f; }

const char* const bandNames[] = { "LOW BAND", "MID BAND", "HIGH BAND" };

// Bands count from 0 here but from 1 in the parameter ids, so band 0 reads "thresh1".
juce::String bandDigit (int band) { return juce::String (band + 1); }

// 20 Hz to 20 kHz is a factor of 1000, hence log (1000): a decade takes a third of the width, and
// 200 Hz lands one third across.
float freqX (juce::Rectangle<float> a, float f)
{
    return a.getX() + a.getWidth() * std::log (juce::jlimit (20.0f, 20000.0f, f) / 20.0f) / std::log (1000.0f);
}

// 0 dB is the top edge and -range the bottom, with values beyond them pinned there: -24 dB in a
// range of 48 sits half-way up.
float dbY (juce::Rectangle<float> a, float dB, float range)
{
    return a.getBottom() - a.getHeight() * juce::jlimit (0.0f, 1.0f, (dB + range) / range);
}
} // namespace

// The histories start at the -100 dB floor, so the traces lie on the bottom edge until sound
// arrives. fftBuffer is twice fftSize because the JUCE transform works in place and needs the
// second half as room.
SeeView::SeeView (SquovalProcessor& p)
    : processor (p),
      inputColumns ((size_t) columns, -100.0f),
      outputColumns ((size_t) columns, -100.0f),
      inputSpectrum ((size_t) fftSize / 2, -100.0f),
      outputSpectrum ((size_t) fftSize / 2, -100.0f),
      window ((size_t) fftSize),
      fftBuffer ((size_t) fftSize * 2)
{
    // A Hann window fades both ends of the block to zero, so cutting it out of the signal smears a
    // tone less. The scale in updateSpectrum relies on this window's mean of about one half.
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (fftSize - 1));
    getProperties().set ("hintName", "see it");
    getProperties().set ("hint", "what the control you're on does to the sound, live");
}

double SeeView::sampleRate() const
{
    const double sr = processor.getSampleRate();
    return sr > 0.0 ? sr : 48000.0;
}

// A column covers 8 ms, 384 samples at 48 kHz.
int SeeView::columnLength (double sr)
{
    if (sr <= 0.0)
        sr = 48000.0;
    return std::max (1, (int) (sr * 0.008));
}

// The sums and columnCount outlive the call, so one column can be filled across several pulls.
void SeeView::pull()
{
    const double sr = sampleRate();
    const int length = columnLength (sr);
    const auto& in = processor.inputScope();
    const auto& out = processor.outputScope();
    // The processor fills the two rings together and the output one last in a block, so every
    // position below the output's index holds one moment in both: one read index serves the pair
    // and the traces cannot slide apart.
    const int inWrite = in.writeIndex.load (std::memory_order_acquire);
    const int outWrite = out.writeIndex.load (std::memory_order_acquire);
    const int n = audio::Ring::catchUp (outWrite, readIndex, sr);
    for (int i = 0; i < n; ++i)
    {
        const float a = in.samples[(size_t) readIndex], b = out.samples[(size_t) readIndex];
        readIndex = (readIndex + 1) & audio::Ring::mask;
        inputSum += a * a;
        outputSum += b * b;
        // With >= the column still closes if the sample rate, and so length, drops while it is
        // filling; dividing by columnCount rather than length keeps its mean right then.
        if (++columnCount >= length)
        {
            // The oldest column leaves at the front and the newest enters at the back. Both
            // histories shift together, so one index is the same moment in each.
            std::rotate (inputColumns.begin(), inputColumns.begin() + 1, inputColumns.end());
            std::rotate (outputColumns.begin(), outputColumns.begin() + 1, outputColumns.end());
            inputColumns.back() = toDb (std::sqrt (inputSum / (float) columnCount));
            outputColumns.back() = toDb (std::sqrt (outputSum / (float) columnCount));
            inputSum = outputSum = 0.0f;
            columnCount = 0;
        }
    }

    // The newest 5 ms of input, counted back from the ring's write index and not from readIndex,
    // so the level does not wait for a column to finish. The mask wraps positions below 0 to the
    // end of the ring.
    const int recent = std::max (1, (int) (sr * 0.005));
    double sum = 0.0;
    for (int i = 1; i <= recent; ++i)
    {
        const float s = in.samples[(size_t) ((inWrite - i) & audio::Ring::mask)];
        sum += (double) s * s;
    }
    levelNow = toDb ((float) std::sqrt (sum / recent));

    // Other modes skip the two transforms, so the spectra keep their last values and move on from
    // those when mode 2 returns.
    if (mode == 2)
    {
        updateSpectrum (in, inputSpectrum);
        updateSpectrum (out, outputSpectrum);
    }
}

void SeeView::updateSpectrum (const audio::Ring& ring, std::vector<float>& spectrum)
{
    // The transform leaves its results in this buffer, so it is cleared and refilled each time.
    std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
    ring.readLatest (fftBuffer.data(), fftSize);
    for (int i = 0; i < fftSize; ++i)
        fftBuffer[(size_t) i] *= window[(size_t) i];
    fft.performFrequencyOnlyForwardTransform (fftBuffer.data());
    for (int i = 0; i < fftSize / 2; ++i)
    {
        // A sine of amplitude A peaks at A * fftSize / 2 in its bin and the window halves that, so
        // 4 / fftSize brings it back to A: a full-scale sine reads about 0 dB.
        const float m = fftBuffer[(size_t) i] * 4.0f / (float) fftSize;
        const float dB = m > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (m)) : -100.0f;
        auto& s = spectrum[(size_t) i];
        // Rises show at once, falls close a fifth of the gap per call: a bin at -20 dB that goes
        // silent reads -36 next (-20 * 0.8 - 100 * 0.2).
        s = dB > s ? dB : s * 0.8f + dB * 0.2f;
    }
}

// A band's threshold is an offset to the main one, with -12 as its neutral setting: a main -20 and
// a band -12 give -20, a band -18 gives -26.
float SeeView::threshold() const
{
    float thr = processor.plainValue ("thresh");
    if (band >= 0)
        thr += processor.plainValue ("thresh" + bandDigit (band)) + 12.0f;
    return thr;
}

// The static curve, from input to output level in dB, for the whole signal or the chosen band.
// With a threshold of -20, 4:1 and no gain added, -8 dB in is 12 over, loses 12 * 0.75 = 9 and
// comes out at -17, provided range allows 9.
float SeeView::curveOutput (float inputDb) const
{
    const float thr = threshold();
    const int index = juce::jlimit (0, 2, (int) processor.plainValue (band >= 0 ? "ratio" + bandDigit (band) : juce::String ("ratio")));
    const float r = index == 0 ? 2.0f : index == 1 ? 4.0f : 10.0f;
    const float m = 1.0f - 1.0f / r;
    const float over = inputDb - thr;
    float g = 0.0f;
    // The knee is 6 dB wide and joins both straight parts without a jump: it gives 0 at 3 dB
    // under, and m * 36 / 12 = 3 * m at 3 dB over, the same as m * over.
    if (over < -3.0f)
        g = 0.0f;
    else if (std::abs (over) <= 3.0f)
        g = m * (over + 3.0f) * (over + 3.0f) / 12.0f;
    else
        g = m * over;
    // Range caps the reduction only, so it is applied before any gain is added; past the cap the
    // curve climbs 1:1 again.
    g = std::min (g, processor.plainValue ("range"));
    float k = processor.plainValue ("makeup");
    if (band >= 0)
        k += processor.plainValue ("makeup" + bandDigit (band));
    // A band adds its own makeup to the main one, but its auto gain replaces the main auto gain.
    if (processor.plainValue ("autogain") > 0.5f)
        k += band >= 0 ? processor.published().bandAutoGainDb[(size_t) band].load() : processor.published().autoGainDb.load();
    return inputDb - g + k;
}

// dark picks the word for the lines that paintSpectra draws in the text colour, so the caption and
// that colour have to change together.
juce::String SeeView::caption (bool dark) const
{
    const juce::String bandPrefix = band >= 0 && band < 3 ? juce::String (bandNames[band]) + ": " : juce::String();
    if (mode == 0)
        return paramId == "extkey" ? juce::String ("SIDE CHAIN: THE TRACK DIPS WHEN IT HITS") : bandPrefix + "ATTACK + RELEASE";
    if (mode == 1)
    {
        if (band >= 0 && band < 3)
            return juce::String (bandNames[band]) + ": IN -> OUT";
        return processor.plainValue ("bands") > 0.5f ? "3 BANDS: HOVER A BAND'S KNOB" : "IN -> OUT";
    }
    const juce::String colourWord = dark ? "WHITE" : "BLACK";
    if (paramId == "hpf")
        return "IGNORE LOWS: WHAT THE DETECTOR HEARS (" + colourWord + " LINE)";
    // paintSpectra repeats this test to decide whether to draw the split lines the caption
    // mentions; keep the two alike.
    if (paramId == "bands" || paramId.startsWith ("xl") || paramId.startsWith ("xh"))
        return "BANDS: BEFORE + AFTER, SPLIT AT THE " + colourWord + " LINES";
    if (paramId == "warmth")
        return "WARMTH: THE HARMONICS IT ADDS";
    if (paramId == "softclip")
        return "SOFT CLIP: BEFORE + AFTER";
    if (paramId == "mix")
        return "MIX: BEFORE + AFTER";
    return "BEFORE + AFTER";
}

void SeeView::paint (juce::Graphics& g)
{
    const auto* p = uikit::findPalette (*this);
    if (p == nullptr)
        return;
    g.setColour (withAlphaByte (p->field, 0x8c));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 16.0f);
    if (mode == 0)
        paintLevels (g, *p);
    else if (mode == 1)
        paintCurve (g, *p);
    else
        paintSpectra (g, *p);
    const float W = (float) getWidth();
    // Modes with an IN/OUT legend at the top right put the note 18 px lower, clear of it, and on a
    // backing because it then lies over the plot.
    drawNoteTag (g, *p, note, { W - 256.0f, mode == 1 ? 8.0f : 26.0f, 240.0f, 16.0f }, juce::Justification::centredRight,
                 mode != 1);
}

void SeeView::paintLevels (juce::Graphics& g, const uikit::Palette& p)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // From 60 px of height up, the plot runs from y = 30 to 18 px above the lower edge; the max
    // calls keep a smaller view from giving negative sizes.
    const float A = std::max (0.0f, W - 32.0f), B = std::max (0.0f, H - 60.0f) + 12.0f;
    const juce::Rectangle<float> area (16.0f, 30.0f, A, B);
    const float bottom = 30.0f + B;
    const auto x = [&] (int i) { return 16.0f + (float) i * A / (float) columns; };

    juce::Path input;
    // The outline starts and ends on the bottom edge, so the fill covers the area under the trace.
    input.startNewSubPath (16.0f, bottom);
    for (int i = 0; i < columns; ++i)
        input.lineTo (x (i), dbY (area, inputColumns[(size_t) i], 48.0f));
    input.lineTo (16.0f + A, bottom);
    input.closeSubPath();
    g.setColour (withAlphaByte (p.line, 0x8c));
    g.fillPath (input);

    juce::Path output;
    for (int i = 0; i < columns; ++i)
    {
        const juce::Point<float> pt (x (i), dbY (area, outputColumns[(size_t) i], 48.0f));
        if (i == 0)
            output.startNewSubPath (pt);
        else
            output.lineTo (pt);
    }
    g.setColour (p.accent);
    g.strokePath (output, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const float thr = threshold();
    // The line is pinned to the plot's 48 dB range, while the label prints the true value, so a
    // threshold of -55 draws at the bottom edge and still reads -55.0.
    const float ty = dbY (area, thr, 48.0f);
    juce::Path line, dashed;
    line.startNewSubPath (16.0f, ty);
    line.lineTo (16.0f + A, ty);
    const float dashes[] = { 4.0f, 4.0f };
    juce::PathStrokeType (1.5f).createDashedStroke (dashed, line, dashes, 2);
    g.setColour (withAlphaByte (p.text, 0xb2));
    g.fillPath (dashed);

    const auto labelFont = uikit::monoFont (8.0f, 0.1f);
    const juce::String label = "THRESHOLD " + juce::String (thr, 1);
    const float bw = uikit::textWidth (labelFont, label) + 12.0f;
    // The label sits just above the line but stays inside the plot: a line at y = 40 would put it
    // at 23, so it moves to 30.
    const float top = ty - 17.0f < 30.0f ? 30.0f : std::min (bottom - 14.0f, ty - 17.0f);
    const juce::Rectangle<float> box (16.0f + A - bw, top, bw, 14.0f);
    // The background colour goes under the same translucent field that paint() lays down, so the
    // box covers the traces yet matches the panel.
    g.setColour (p.back);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (withAlphaByte (p.field, 0x8c));
    g.fillRoundedRectangle (box, 4.0f);
    uikit::drawText (g, label, box.withTrimmedRight (6.0f), labelFont, p.text, juce::Justification::centredRight);

    uikit::drawText (g, caption (p.dark), { 16.0f, 8.0f, 330.0f, 16.0f }, uikit::monoFont (9.0f, 0.12f), p.text,
                   juce::Justification::centredLeft);
    uikit::drawText (g, "GREY = IN   PINK = OUT", { W - 336.0f, 8.0f, 320.0f, 16.0f }, uikit::monoFont (8.0f, 0.1f), p.dim,
                   juce::Justification::centredRight);
}

void SeeView::paintCurve (juce::Graphics& g, const uikit::Palette& p)
{
    // The graph has a fixed size whatever the view's bounds; both axes span -48 to 0 dB over 138
    // px, so -24 dB is 69 px along. The numbers in x and y below must change with this box.
    const juce::Rectangle<float> box (28.0f, 14.0f, 138.0f, 138.0f);
    const auto x = [] (float dB) { return 28.0f + 138.0f * juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 48.0f); };
    const auto y = [] (float dB) { return 152.0f - 138.0f * juce::jlimit (0.0f, 1.0f, (dB + 48.0f) / 48.0f); };

    g.setColour (withAlphaByte (p.back, 0x80));
    g.fillRoundedRectangle (box, 6.0f);
    juce::Path unity, dashed;
    unity.startNewSubPath (28.0f, 152.0f);
    unity.lineTo (166.0f, 14.0f);
    const float dashes[] = { 3.0f, 3.0f };
    juce::PathStrokeType (1.2f).createDashedStroke (dashed, unity, dashes, 2);
    g.setColour (p.line);
    g.fillPath (dashed);

    {
        // Points are pinned to the box, but the thick stroke and the dot would still spill over
        // its edge. The inner scope lifts the clip again before the text beside the box is drawn.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (box.toNearestInt());
        juce::Path curve;
        for (int i = 0; i <= 96; ++i)
        {
            const float in = -48.0f + 0.5f * (float) i;
            const juce::Point<float> pt (x (in), y (curveOutput (in)));
            if (i == 0)
                curve.startNewSubPath (pt);
            else
                curve.lineTo (pt);
        }
        g.setColour (p.accent);
        g.strokePath (curve, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // The dot uses the same curveOutput as the line and so sits on it. At -48 dB or less it
        // would be stuck at the left edge, so it is left out.
        if (levelNow > -48.0f)
        {
            g.setColour (p.text);
            g.fillEllipse (juce::Rectangle<float> (11.0f, 11.0f).withCentre ({ x (levelNow), y (curveOutput (levelNow)) }));
        }
    }

    uikit::drawText (g, caption (p.dark), { 196.0f, 6.0f, 360.0f, 16.0f }, uikit::monoFont (9.0f, 0.12f), p.text,
                   juce::Justification::centredLeft);
    const float thr = threshold();
    const int ratioIndex = (int) processor.plainValue (band >= 0 ? "ratio" + bandDigit (band) : juce::String ("ratio"));
    // TURNED DOWN prints the reduction member, not the result of curveOutput, so it need not equal
    // the dot's distance from the dashed line.
    const std::pair<juce::String, juce::String> rows[] = {
        { "THRESHOLD", juce::String (thr, 1) + " DB" },
        { "RATIO", ratioLabelOf (juce::jlimit (0, 2, ratioIndex)) },
        { "COMING IN NOW", levelNow > -90.0f ? juce::String (levelNow, 1) + " DB" : juce::String ("-") },
        { "TURNED DOWN", reduction > 0.05f ? "-" + juce::String (reduction, 1) + " DB" : juce::String ("0.0 DB") },
    };
    float rowY = 30.0f;
    for (int i = 0; i < 4; ++i, rowY += 27.0f)
    {
        uikit::drawText (g, rows[i].first, { 196.0f, rowY, 170.0f, 18.0f }, uikit::monoFont (9.0f, 0.12f), p.dim,
                       juce::Justification::centredLeft);
        uikit::drawText (g, rows[i].second, { 366.0f, rowY - 3.0f, 190.0f, 22.0f }, uikit::sansFont (18.0f, 0.0f),
                       i == 3 ? p.accent : p.text, juce::Justification::centredLeft);
    }
    uikit::drawText (g, "THE DOT IS THE MUSIC NOW. PAST THE BEND, IT GETS SQUEEZED", { 196.0f, 136.0f, 370.0f, 14.0f },
                   uikit::monoFont (7.5f, 0.08f), p.dim, juce::Justification::centredLeft);
}

void SeeView::paintSpectra (juce::Graphics& g, const uikit::Palette& p)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float A = std::max (0.0f, W - 32.0f), B = std::max (0.0f, H - 56.0f) + 10.0f;
    const juce::Rectangle<float> area (16.0f, 28.0f, A, B);
    const double sr = sampleRate();

    for (const float f : { 100.0f, 1000.0f, 10000.0f })
    {
        const float fx = freqX (area, f);
        g.setColour (p.tint);
        g.fillRect (juce::Rectangle<float> (fx, 28.0f, 1.0f, B));
        uikit::drawText (g, f < 1000.0f ? juce::String ((int) f) : juce::String ((int) (f / 1000.0f)) + "K",
                       { fx - 20.0f, 28.0f + B + 2.0f, 40.0f, 12.0f }, uikit::monoFont (7.5f, 0.08f), p.dim,
                       juce::Justification::centred);
    }

    const auto trace = [&] (const std::vector<float>& spectrum, juce::Colour colour, float width) {
        juce::Path path;
        bool started = false;
        // Bin 0 is DC and has no place on a log axis. Bins outside 20 Hz to 20 kHz are skipped
        // because freqX would pile them up on the edges, so the first point drawn depends on the
        // sample rate and needs the started flag.
        for (int i = 1; i < fftSize / 2; ++i)
        {
            const float f = (float) (i * sr / fftSize);
            if (f < 20.0f || f > 20000.0f)
                continue;
            const juce::Point<float> pt (freqX (area, f), dbY (area, spectrum[(size_t) i], 84.0f));
            if (! started)
                path.startNewSubPath (pt);
            else
                path.lineTo (pt);
            started = true;
        }
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (width));
    };
    // Input first, so the output trace lies on top where they meet.
    trace (inputSpectrum, p.line, 1.6f);
    trace (outputSpectrum, p.accent, 2.2f);

    if (paramId == "hpf")
    {
        const float hpf = processor.plainValue ("hpf");
        juce::Path response;
        for (int k = 0; k <= 120; ++k)
        {
            // Equal steps of k are equal steps across the log axis: k = 40 is 200 Hz, a third of
            // the way.
            const float f = 20.0f * std::pow (1000.0f, (float) k / 120.0f);
            float j = 0.0f;
            // A setting of 20.5 Hz or below counts as off and leaves a flat line.
            if (hpf > 20.5f)
            {
                const float q = f / hpf;
                // The magnitude of a first-order high-pass: at f = hpf, q is 1 and the result is
                // about -3 dB.
                j = 20.0f * std::log10 (q / std::sqrt (q * q + 1.0f));
            }
            // This line has its own scale, 2 px per dB from 6 px below the plot's top, so -3 dB
            // draws at y = 40; it cannot be read against the spectra's 84 dB range.
            const juce::Point<float> pt (freqX (area, f), 28.0f + 6.0f - 2.0f * j);
            if (k == 0)
                response.startNewSubPath (pt);
            else
                response.lineTo (pt);
        }
        g.setColour (p.text);
        g.strokePath (response, juce::PathStrokeType (2.0f));
    }
    else if (paramId == "bands" || paramId.startsWith ("xl") || paramId.startsWith ("xh"))
    {
        g.setColour (p.text);
        // Starting 1 px to the left centres the 2 px line on its frequency.
        for (const char* id : { "xlow", "xhigh" })
            g.fillRect (juce::Rectangle<float> (freqX (area, processor.plainValue (id)) - 1.0f, 28.0f, 2.0f, B));
    }

    uikit::drawText (g, caption (p.dark), { 16.0f, 8.0f, 400.0f, 16.0f }, uikit::monoFont (9.0f, 0.12f), p.text,
                   juce::Justification::centredLeft);
    uikit::drawText (g, "GREY = IN   PINK = OUT", { W - 236.0f, 8.0f, 220.0f, 16.0f }, uikit::monoFont (8.0f, 0.1f), p.dim,
                   juce::Justification::centredRight);
}
} // namespace qv::compressor

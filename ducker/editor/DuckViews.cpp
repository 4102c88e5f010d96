/*
 * Draws the ducking plugin's live views and its trim switch, and formats the frequency and note
 * texts. The level and spectrum view has two stages: update() reads new samples from the
 * processor's rings into histories, and paint() draws those histories, so it shows nothing new
 * unless update() runs regularly. The one-bar view keeps no history and collects the engine's
 * cells at every paint. The trim switch reads its parameter when painting and writes it through an
 * attachment. The views find their colours through the component tree and draw nothing while no
 * palette is found.
 */
#include "ducker/editor/DuckViews.h"

#include "ducker/processor/NebbitParameters.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <algorithm>
#include <cmath>

namespace qv::ducker
{
namespace
{
// Takes alpha from 0 to 255. The cast picks the byte overload of withAlpha(); the float one
// expects 0 to 1. 0x8c is 140, about 55 percent.
juce::Colour alpha (juce::Colour c, int a) { return c.withAlpha ((juce::uint8) a); }

float toDb (float v) { return v > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (v)) : -100.0f; }

void setHint (juce::Component& c, const juce::String& name, const juce::String& text)
{
    c.getProperties().set ("hintName", name);
    c.getProperties().set ("hint", text);
}
} // namespace

//==============================================================================
float legendTextWidth (const juce::Font& font, const juce::String& text) { return uikit::textWidth (font, text); }

juce::String hzText (float hz)
{
    // Written as a negated comparison so that NaN also ends here and gives an empty text.
    if (! (hz > 15.0f))
        return {};
    return juce::String (juce::roundToInt (hz)) + " hz";
}

juce::String noteName (float hz)
{
    if (! (hz > 15.0f) || ! std::isfinite (hz))
        return "-";
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Note numbers count semitones with A at 440 Hz as 69. For 55 Hz, three octaves lower, n is
    // 33: index 9 is A and 33 / 12 - 1 is octave 1, so the text is "A1".
    const int n = juce::roundToInt (12.0 * std::log2 (hz / 440.0) + 69.0);
    // C++ division rounds towards zero, so negative numbers need the shift by 11 to round down,
    // and the remainder below is wrapped into 0 to 11. For n = -1 that gives octave -2 and index
    // 11, a B.
    const int octave = (n >= 0 ? n / 12 : (n - 11) / 12) - 1;
    return juce::String (names[((n % 12) + 12) % 12]) + juce::String (octave);
}

// Works in two passes, measuring the whole row and then drawing it from the x that the
// justification gives. The spacing in both passes must agree, or centred and right-aligned legends
// shift.
void drawLegend (juce::Graphics& g, const std::vector<LegendItem>& items, juce::Rectangle<float> area,
                 const juce::Font& font, juce::Colour textColour, juce::Justification justification,
                 const juce::String& trailing)
{
    float total = 0.0f;
    for (const auto& item : items)
        total += legendTextWidth (font, item.label) + 15.0f + 20.0f;
    // The last item's gap of 20 separates it from the trailing text and is taken back when there
    // is none. Labels 40 and 50 wide give 75 + 85 - 20 = 140.
    total += trailing.isNotEmpty() ? legendTextWidth (font, trailing) : -20.0f;

    float x = area.getX();
    if (justification.testFlags (juce::Justification::right))
        x = area.getRight() - total;
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        x = area.getCentreX() - total / 2.0f;
    const float swatchY = area.getCentreY() - 4.5f;

    g.setFont (font);
    for (const auto& item : items)
    {
        g.setColour (item.colour);
        // Style 1 is an outlined square, 2 a short rounded line for curves, and any other value a
        // filled square.
        if (item.style == 1)
            g.drawRect (juce::Rectangle<float> (x, swatchY, 9.0f, 9.0f), 1.5f);
        else if (item.style == 2)
            g.fillRoundedRectangle ({ x - 1.5f, swatchY + 3.25f, 12.0f, 2.5f }, 1.25f);
        else
            g.fillRect (juce::Rectangle<float> (x, swatchY, 9.0f, 9.0f));
        // The swatch takes 9 pixels and the space after it 6, the 15 counted in the total.
        x += 15.0f;
        const float w = legendTextWidth (font, item.label);
        g.setColour (textColour);
        // The 2 extra pixels give the text room but are not added to x, so the measured total
        // still holds.
        g.drawText (item.label, juce::Rectangle<float> (x, area.getY(), w + 2.0f, area.getHeight()),
                    juce::Justification::centredLeft, false);
        x += w + 20.0f;
    }
    if (trailing.isNotEmpty())
    {
        g.setColour (textColour);
        g.drawText (trailing, juce::Rectangle<float> (x, area.getY(), legendTextWidth (font, trailing) + 2.0f, area.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}

//==============================================================================
DuckSee::DuckSee (NebbitProcessor& p) : processor (p)
{
    setHint (*this, "see it", "what the control you're on does to the bass, live");
    // The histories start at the floor of toDb(), so an empty view reads as silence and not as
    // full level, which 0 dB would be.
    kickDb.fill (-100.0f);
    bassInDb.fill (-100.0f);
    bassOutDb.fill (-100.0f);
    spectrumIn.assign ((size_t) bins, -100.0f);
    spectrumOut.assign ((size_t) bins, -100.0f);
    window.resize ((size_t) fftSize);
    // A Hann window, 0 at both ends and 1 in the middle. Its mean of about one half is accounted
    // for in the scaling in updateSpectrum().
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (fftSize - 1));
    setInterceptsMouseClicks (false, false);
}

DuckSee::~DuckSee() = default;

// Walks the samples written since the last call, follows the level of kick, bass in and bass out,
// and adds a history column for every 5 ms of audio. Filters, envelopes and the unfinished column
// carry over between calls, so the columns do not depend on how often it runs.
void DuckSee::update()
{
    constexpr int mask = audio::Ring::mask;
    const double rate = processor.getPreparedSampleRate();
    // Before the processor is prepared the rate may be 0, which would break the divisions below.
    const double sr = rate > 0.0 ? rate : 48000.0;
    const int latency = processor.getLatencySamples();
    // The bass-out ring is written last in a block: every position below its index is in all three.
    const int c = processor.bassOutRing().writeIndex.load (std::memory_order_acquire);
    audio::Ring::catchUp (c, readPosition, sr);

    const bool lows = processor.plainValue (ids::lowsonly) > 0.5f;
    // One-pole coefficient for the split frequency: 120 Hz at 48 kHz gives about 0.984.
    const float f = (float) std::exp (-juce::MathConstants<double>::twoPi * processor.plainValue (ids::split) / sr);
    // The envelope falls to about 0.37 of its value in 20 ms, 960 samples at 48 kHz.
    const float release = (float) std::exp (-1.0 / (0.02 * sr));
    const int perColumn = std::max ((int) (0.005 * sr), 1);

    const auto& out = processor.bassOutRing().samples;
    const auto& in = processor.bassInRing().samples;
    const auto& kick = processor.kickRing().samples;
    // Both positions must lie within 0 to mask, since the loop steps round the ring until they are
    // equal. If nothing new was written it does not run.
    for (int pos = readPosition; pos != c; pos = (pos + 1) & mask)
    {
        // The kick is read latency samples earlier to line it up with the bass. The mask wraps a
        // negative index to the end of the ring, so the first positions need no special case.
        float x[3] = { kick[(size_t) ((pos - latency) & mask)], in[(size_t) pos], out[(size_t) pos] };
        for (int s = 0; s < 3; ++s)
        {
            auto& fo = followers[(size_t) s];
            float v = x[s];
            if (lows)
            {
                // Two one-pole sections: enough to show what lies under the split.
                fo.z1 = v + f * (fo.z1 - v);
                fo.z2 = fo.z1 + f * (fo.z2 - fo.z1);
                v = fo.z2;
            }
            const float a = std::abs (v);
            // Rises at once and falls slowly, so a short hit is not lost between the cycles of a
            // low note.
            fo.envelope = a > fo.envelope ? a : fo.envelope * release;
            columnMax[(size_t) s] = std::max (columnMax[(size_t) s], fo.envelope);
        }
        // At 48 kHz a column closes after 240 samples and holds the highest envelope seen in them.
        if (++columnCount >= perColumn)
        {
            std::array<float, columns>* histories[3] = { &kickDb, &bassInDb, &bassOutDb };
            for (int s = 0; s < 3; ++s)
            {
                auto& h = *histories[s];
                // Shifts the history one place to the left and frees the last slot for the newest
                // column. Moving forwards is right for this overlap, because the target starts
                // before the source.
                std::move (h.begin() + 1, h.end(), h.begin());
                h.back() = toDb (columnMax[(size_t) s]);
            }
            columnMax = {};
            columnCount = 0;
        }
    }
    readPosition = c;

    // Skipped in the level view, which spares two transforms per call. Each call moves the
    // smoothed spectrum one step.
    if (spectrumMode)
    {
        updateSpectrum (processor.bassInRing(), spectrumIn);
        updateSpectrum (processor.bassOutRing(), spectrumOut);
    }
}

void DuckSee::updateSpectrum (const audio::Ring& ring, std::vector<float>& spectrum)
{
    // The FFT's scratch lives only for the call: the view may sit hidden for a long time.
    juce::HeapBlock<float, true> block ((size_t) fftSize * 2);
    // The block is twice the FFT size because JUCE's real transform uses the second half as
    // working space; the samples fill the first half.
    ring.readLatest (block.get(), fftSize);
    for (int i = 0; i < fftSize; ++i)
        block[i] *= window[(size_t) i];
    fft.performFrequencyOnlyForwardTransform (block.get());
    for (int b = 0; b < bins; ++b)
    {
        // A full-scale sine gives a magnitude of fftSize / 2, halved again by the window, so
        // multiplying by 4 / fftSize brings it to 1, or 0 dB.
        const float value = toDb (block[b] * 4.0f / (float) fftSize);
        // Smooths in decibels, per call and not per unit of time. From -100, a steady 0 dB tone
        // reads -60, then -36, then about -22.
        spectrum[(size_t) b] = 0.6f * spectrum[(size_t) b] + 0.4f * value;
    }
}

void DuckSee::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    g.setColour (alpha (palette->field, 0x8c));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 16.0f);
    if (spectrumMode)
        paintSpectrum (g, *palette);
    else
        paintLevels (g, *palette);
}

void DuckSee::paintSpectrum (juce::Graphics& g, const uikit::Palette& p)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // Leaves 18 pixels under the plot for the frequency labels: with H = 200 the height is 154 and
    // the bottom lies at 182.
    const float left = 16.0f, top = 28.0f, width = std::max (W - 32.0f, 0.0f), height = std::max (H - 56.0f, 0.0f) + 10.0f;
    const float bottom = top + height;
    // A logarithmic axis from 20 to 2000 Hz, two decades, so 200 Hz falls in the middle. Values
    // outside are held at the edges.
    const auto xOf = [&] (float hz) { return left + width * std::log (juce::jlimit (20.0f, 2000.0f, hz) / 20.0f) / std::log (100.0f); };
    // Maps -84 to 0 dB onto the height; -42 dB is half way up.
    const auto yOf = [&] (float db) { return bottom - height * juce::jlimit (0.0f, 1.0f, (db + 84.0f) / 84.0f); };
    const auto small = uikit::monoFont (7.5f, 0.08f);

    const std::pair<float, const char*> grid[] = { { 50.0f, "50" }, { 100.0f, "100" }, { 200.0f, "200" }, { 500.0f, "500" }, { 1000.0f, "1K" } };
    for (const auto& [hz, label] : grid)
    {
        const float x = xOf (hz);
        g.setColour (p.tint);
        g.fillRect (juce::Rectangle<float> (x, top, 1.0f, height));
        uikit::drawText (g, label, { x - 20.0f, bottom + 2.0f, 40.0f, 12.0f }, small, p.dim, juce::Justification::centred);
    }

    const double rate = processor.getPreparedSampleRate() > 0.0 ? processor.getPreparedSampleRate() : 48000.0;
    const auto curve = [&] (const std::vector<float>& s) {
        juce::Path path;
        bool started = false;
        // Bin 0 has no place on a logarithmic axis, and bins under 20 Hz would pile up at the left
        // edge.
        for (int b = 1; b < bins; ++b)
        {
            const float hz = (float) (b * rate / fftSize);
            if (hz < 20.0f)
                continue;
            const juce::Point<float> pt (xOf (hz), yOf (s[(size_t) b]));
            if (! started)
                path.startNewSubPath (pt);
            else
                path.lineTo (pt);
            started = true;
            // Stops after the first point beyond 2000 Hz has been added. xOf() holds that point at
            // the right edge, so the curve reaches the border.
            if (hz > 2000.0f)
                break;
        }
        return path;
    };
    auto inCurve = curve (spectrumIn);
    const auto outCurve = curve (spectrumOut);
    if (! inCurve.isEmpty())
    {
        // Closes a copy along the bottom for the fill, so that the outline stroked from the
        // original has no sides or base.
        auto area = inCurve;
        const auto b = inCurve.getBounds();
        area.lineTo (b.getRight(), bottom);
        area.lineTo (b.getX(), bottom);
        area.closeSubPath();
        g.setColour (alpha (p.line, 0x38));
        g.fillPath (area);
        g.setColour (p.line);
        g.strokePath (inCurve, juce::PathStrokeType (1.6f));
    }
    g.setColour (p.accent);
    g.strokePath (outCurve, juce::PathStrokeType (2.2f));

    const bool lows = processor.plainValue (ids::lowsonly) > 0.5f;
    if (lows)
    {
        const float split = processor.plainValue (ids::split);
        const float x = xOf (split);
        g.setColour (p.text);
        g.fillRect (juce::Rectangle<float> (x - 1.0f, top, 2.0f, height));
        uikit::drawText (g, "LOW END " + juce::String (juce::roundToInt (split)) + " HZ", { x + 6.0f, top, 140.0f, 12.0f }, small,
                       p.text, juce::Justification::centredLeft);
    }
    uikit::drawText (g, lows ? "LOWS: ONLY LEFT OF THE LINE DIPS" : "ALL: THE WHOLE BASS DIPS", { 16.0f, 8.0f, 400.0f, 16.0f },
                   uikit::monoFont (9.0f, 0.12f), p.text, juce::Justification::centredLeft);
    drawLegend (g, { { "BASS IN", alpha (p.line, 0x80), 0 }, { "BASS OUT", p.accent, 2 } }, { W - 236.0f, 8.0f, 220.0f, 16.0f },
                uikit::monoFont (8.0f, 0.1f), p.dim, juce::Justification::centredRight, {});
}

void DuckSee::paintLevels (juce::Graphics& g, const uikit::Palette& p)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float F = std::max (W - 32.0f, 0.0f), step = F / (float) columns, U = std::max (H - 60.0f, 0.0f) + 12.0f;
    const float bottom = 30.0f + U;
    // The scale follows the loudest kick or bass-in column but does not go below -60 dB, so
    // near-silence is not blown up to full height.
    float loudest = -60.0f;
    for (int j = 0; j < columns; ++j)
        loudest = std::max ({ loudest, kickDb[(size_t) j], bassInDb[(size_t) j] });
    // The view spans 30 dB up to 2 dB above the loudest column. With a loudest of -6 it runs from
    // -34 to -4, and -19 lies half way. Bass out has no say in the scale and is clipped at the top
    // if it is louder.
    const float T = loudest + 2.0f;
    const auto yOf = [&] (float db) { return 30.0f + U - U * juce::jlimit (0.0f, 1.0f, (db - (T - 30.0f)) / 30.0f); };

    g.setColour (alpha (p.text, 0x8c));
    // The -40 dB limit is absolute, not relative to the scale, so faint spill on the side chain
    // draws no bars even when the view is zoomed in.
    for (int j = 0; j < columns; ++j)
        if (kickDb[(size_t) j] > -40.0f)
        {
            const float y = yOf (kickDb[(size_t) j]);
            g.fillRect (juce::Rectangle<float> (16.0f + (float) j * step, y, std::max (0.6f * step, 1.0f), bottom - y));
        }

    // Starts and ends on the bottom line, so the filled shape has upright sides.
    juce::Path area;
    area.startNewSubPath (16.0f, bottom);
    for (int j = 0; j < columns; ++j)
        area.lineTo (16.0f + (float) j * step, yOf (bassInDb[(size_t) j]));
    area.lineTo (16.0f + F, bottom);
    area.closeSubPath();
    g.setColour (alpha (p.line, 0x80));
    g.fillPath (area);

    juce::Path line;
    for (int j = 0; j < columns; ++j)
    {
        const juce::Point<float> pt (16.0f + (float) j * step, yOf (bassOutDb[(size_t) j]));
        if (j == 0)
            line.startNewSubPath (pt);
        else
            line.lineTo (pt);
    }
    g.setColour (p.accent);
    g.strokePath (line, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    const bool lows = processor.plainValue (ids::lowsonly) > 0.5f;
    uikit::drawText (g, lows ? "THE LOW END, LIVE" : "THE WHOLE BASS, LIVE", { 16.0f, 8.0f, 300.0f, 16.0f },
                   uikit::monoFont (9.0f, 0.12f), p.text, juce::Justification::centredLeft);
    drawLegend (g,
                { { "KICK", alpha (p.text, 0x8c), 0 }, { "BASS IN", alpha (p.line, 0x80), 0 }, { "BASS OUT", p.accent, 2 } },
                { W - 376.0f, 8.0f, 360.0f, 16.0f }, uikit::monoFont (8.0f, 0.1f), p.dim, juce::Justification::centredRight, {});
}

//==============================================================================
WaveView::WaveView (NebbitProcessor& p) : processor (p)
{
    setHint (*this, "one bar", "kick, bass and the dips. The outline is the bass before the duck");
}

WaveView::~WaveView() = default;

// Condenses the engine's cells, four to a column. The cells are read one atomic at a time while
// the engine may be writing, so a column can mix old and new values for one paint.
WaveView::Columns WaveView::gather (juce::uint32 now) const
{
    const auto& engine = processor.engine();
    const bool bar = engine.barMode.load();
    const int last = engine.lastCell.load();
    Columns out;
    for (int i = 0; i < columnCount; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // In bar mode the index is the place in the bar, so column 10 takes cells 40 to 43.
            // Otherwise the view scrolls: column 0 starts at the cell after the last one written,
            // the oldest in the ring. The double remainder keeps the index from going negative.
            const int index = bar ? 4 * i + j : ((4 * i + last + j + 1) % DuckEngine::numCells + DuckEngine::numCells) % DuckEngine::numCells;
            const auto& cell = engine.barCells[(size_t) index];
            const auto stamp = cell.stamp.load();
            // A stamp of 0 marks a cell without data, and data 4000 ms old or more is left out, so
            // the picture empties after playback stops.
            if (stamp == 0 || now - stamp >= 4000u)
                continue;
            // Takes the highest levels but the lowest gain of the four cells, so neither a short
            // peak nor a brief dip disappears in a column.
            out.kick[(size_t) i] = std::max (out.kick[(size_t) i], cell.kick.load());
            out.bassIn[(size_t) i] = std::max (out.bassIn[(size_t) i], cell.bassIn.load());
            out.bassOut[(size_t) i] = std::max (out.bassOut[(size_t) i], cell.bassOut.load());
            out.gainDb[(size_t) i] = std::min (out.gainDb[(size_t) i], cell.gainDb.load());
            out.scale = std::max ({ out.scale, out.kick[(size_t) i], out.bassIn[(size_t) i] });
        }
    return out;
}

void WaveView::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto& p = *palette;
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (alpha (p.field, 0x8c));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 16.0f);

    const auto balance = processor.liveBalance();
    const auto& engine = processor.engine();
    const bool bar = engine.barMode.load();
    const auto cols = gather (juce::Time::getMillisecondCounter());
    // Divides the levels below, so the scale must start above zero in Columns; silent cells do not
    // raise it.
    const float G = cols.scale;

    const float D = W - 12.0f, colWidth = D / (float) columnCount;
    // At least one beat, because N divides the width. Without a bar the view shows two seconds in
    // four parts, labelled -2.0s, -1.5s, -1.0s and -0.5s.
    const int N = bar ? std::max (1, juce::roundToInt (engine.beatsPerBar.load())) : 4;
    g.setColour (alpha (p.line, 0x73));
    for (int i = 1; i < N; ++i)
        g.fillRect (juce::Rectangle<float> (6.0f + (float) i * D / (float) N, 10.0f, 1.0f, H - 20.0f));
    const auto labelFont = uikit::sansFont (12.0f, 0.0f);
    for (int i = 0; i < N; ++i)
    {
        const auto text = bar ? juce::String (i + 1) : juce::String ((double) i * 0.5 - 2.0, 1) + "s";
        uikit::drawText (g, text, { 6.0f + (float) i * D / (float) N + 4.0f, 2.0f, 40.0f, 14.0f }, labelFont, p.dim,
                       juce::Justification::centredLeft);
    }

    const float barWidth = std::max (colWidth - 1.0f, 1.0f);
    for (int i = 0; i < columnCount; ++i)
    {
        const float x = 6.0f + (float) i * colWidth + 0.5f;
        // Bars are mirrored about y = 62 and reach 44 pixels either way, so they end at 106, above
        // the dip curve that starts at 116. The limit of 1 holds bass out inside when it exceeds
        // the scale.
        const float a = 44.0f * std::min (cols.bassIn[(size_t) i] / G, 1.0f);
        const float b = 44.0f * std::min (cols.bassOut[(size_t) i] / G, 1.0f);
        const float k = 44.0f * std::min (cols.kick[(size_t) i] / G, 1.0f);
        // The outline appears where the duck takes off more than one pixel. It is drawn before the
        // solid bass, and the kick comes last so that it stays visible on top.
        if (a > b + 1.0f)
        {
            g.setColour (alpha (p.line, 0x8c));
            g.drawRect (juce::Rectangle<float> (x, 62.0f - a, barWidth, 2.0f * a), 1.0f);
        }
        g.setColour (p.line);
        g.fillRect (juce::Rectangle<float> (x, 62.0f - b, barWidth, 2.0f * b));
        if (k > 2.0f)
        {
            g.setColour (alpha (p.text, 0xe6));
            g.fillRect (juce::Rectangle<float> (x, 62.0f - k, barWidth, 2.0f * k));
        }
    }

    // The dips, on a scale of at least 12 dB so a shallow duck reads as shallow.
    const float X = std::max (processor.plainValue (ids::depth), 12.0f);
    const float dipTop = 116.0f, dipHeight = H - 124.0f;
    juce::Path base, dashed;
    base.startNewSubPath (6.0f, dipTop);
    base.lineTo (6.0f + D, dipTop);
    const float dashes[] = { 3.0f, 4.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, base, dashes, 2);
    g.setColour (p.line);
    g.fillPath (dashed);

    juce::Path curve, area;
    // The fill begins and ends on the zero line at the centres of the outer columns, while the
    // stroked curve leaves those edges out.
    area.startNewSubPath (6.0f + 0.5f * colWidth, dipTop);
    for (int j = 0; j < columnCount; ++j)
    {
        const juce::Point<float> pt (6.0f + ((float) j + 0.5f) * colWidth,
                                     dipTop + dipHeight * juce::jlimit (0.0f, 1.0f, -cols.gainDb[(size_t) j] / X));
        if (j == 0)
            curve.startNewSubPath (pt);
        else
            curve.lineTo (pt);
        area.lineTo (pt);
    }
    area.lineTo (6.0f + ((float) columnCount - 0.5f) * colWidth, dipTop);
    area.closeSubPath();
    g.setColour (alpha (p.accent, 0x40));
    g.fillPath (area);
    g.setColour (p.accent);
    g.strokePath (curve, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Drawn last so that the notice covers the bars and the curve.
    if (! balance.kickHeard)
    {
        const auto box = juce::Rectangle<float> (460.0f, 54.0f).withCentre (getLocalBounds().toFloat().getCentre());
        g.setColour (alpha (p.back, 0xeb));
        g.fillRoundedRectangle (box, 14.0f);
        uikit::drawText (g, "NO KICK ON THE SIDECHAIN YET", { box.getX(), box.getY() + 6.0f, 460.0f, 30.0f },
                       uikit::monoFont (11.0f, 0.14f), p.text, juce::Justification::centred);
        uikit::drawText (g, "SEND THE KICK TO NEBBIT'S SIDECHAIN, THEN PRESS PLAY", { box.getX(), box.getY() + 30.0f, 460.0f, 18.0f },
                       uikit::monoFont (8.0f, 0.1f), p.dim, juce::Justification::centred);
    }
}

//==============================================================================
QuickTrim::QuickTrim (NebbitProcessor& p) : processor (p)
{
    // If the parameter is not found, the attachment stays null and mouseUp() ignores clicks.
    if (auto* trim = processor.parameters().getParameter (ids::trim))
    {
        // The callback ignores the value it is given and just repaints, since paint() reads the
        // parameter itself. Changes from the big knob or from automation therefore move the
        // highlight too.
        attachment = std::make_unique<juce::ParameterAttachment> (*trim, [this] (float) { repaint(); });
        attachment->sendInitialUpdate();
    }
    setHint (*this, "trim", "quick bass level: 0, -4 or -6 db, or turn the big knob");
    getProperties().set ("paramId", ids::trim); // the host relates its own mapping to it
    setRepaintsOnMouseActivity (false);
}

QuickTrim::~QuickTrim() = default;

int QuickTrim::chosenSegment() const
{
    const float trim = processor.plainValue (ids::trim);
    // The tolerance absorbs rounding in the parameter: -4.03 still lights the -4 segment, while -5
    // lights none and gives -1.
    for (int i = 0; i < 3; ++i)
        if (std::abs (trim - levels[i]) <= 0.05f)
            return i;
    return -1;
}

void QuickTrim::paint (juce::Graphics& g)
{
    const auto* palette = uikit::findPalette (*this);
    if (palette == nullptr)
        return;
    const auto& p = *palette;
    // The 3 pixel outline is centred on its path, so an inset of 1.5 on each side keeps it within
    // the component.
    const float w = std::max ((float) getWidth() - 3.0f, 0.0f), h = std::max ((float) getHeight() - 3.0f, 0.0f), s = w / 3.0f;
    const int chosen = chosenSegment();
    juce::Path pill;
    pill.addRoundedRectangle (1.5f, 1.5f, w, h, h / 2.0f);
    if (chosen >= 0)
    {
        // The clip gives the highlight the pill's rounded ends. It is lifted at the end of this
        // scope, before the outline is drawn, or the outer half of the stroke would be cut off.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (pill);
        g.setColour (p.accent);
        g.fillRect (juce::Rectangle<float> (1.5f + (float) chosen * s, 1.5f, s, h));
    }
    g.setColour (p.line);
    g.strokePath (pill, juce::PathStrokeType (3.0f));
    // The literals are split before the digits because 4 and 6 are hex digits and would otherwise
    // be read as part of the escape.
    const juce::String labels[] = { "0", juce::String::fromUTF8 ("\xe2\x88\x92" "4"), juce::String::fromUTF8 ("\xe2\x88\x92" "6") };
    for (int i = 0; i < 3; ++i)
        uikit::drawText (g, labels[i], { 1.5f + (float) i * s, 1.5f, s, h }, uikit::sansFont (20.0f, 0.0f), i == chosen ? p.back : p.dim,
                       juce::Justification::centred);
}

void QuickTrim::mouseUp (const juce::MouseEvent& e)
{
    // Releasing outside cancels the click. The width check also keeps the division below from
    // dividing by zero.
    if (attachment == nullptr || ! getLocalBounds().contains (e.getPosition()) || getWidth() <= 0)
        return;
    // At a width of 300, x = 150 gives segment 1. The limits keep the index inside levels.
    const int segment = juce::jlimit (0, 2, (int) ((float) e.x / ((float) getWidth() / 3.0f)));
    // Begins, sets and ends the change in one call, so the host records a click as a single edit.
    attachment->setValueAsCompleteGesture (levels[segment]);
}

//==============================================================================
HintZone::HintZone (const juce::String& name, const juce::String& hint) { setHint (*this, name, hint); }

void HintZone::mouseUp (const juce::MouseEvent& e)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}
} // namespace qv::ducker

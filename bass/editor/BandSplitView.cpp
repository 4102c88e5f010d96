/*
 * Draws the mix page's EQ curve and band split display, and works out from parameter values which
 * controls look dimmed or selected. The free functions keep no changing state: they read through a
 * ParamReader, which may be null, and each has its own answer for that. sectionDimming only lists
 * ids with a flag, and applyDimming then sets the alpha on the components. BandView does hold
 * state: updateSpectrum refreshes the levels that paint draws, and the mouse handlers write the
 * split parameters between a begin and an end of a change gesture. xForHz and hzForX must stay
 * inverses, since painting, hit testing and dragging all go through them.
 */
#include "bass/editor/BandSplitView.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

namespace qv::bass::bassui
{
namespace
{
// Used as the damping d, the coefficient of s, in both shelves. That makes it 1/Q, so the Q is
// about 0.707.
constexpr double shelfQ = 1.4144272;

/** |c + (f s + e) / (s^2 + d s + 1)| at s = j x. */
double sectionMagnitude (double x, double c, double d, double e, double f)
{
    const double h = 1.0 - x * x;
    const double D = d * x;
    const double den = D * D + h * h;
    const double re = c + (D * x * f + h * e) / den;
    const double im = (h * x * f - D * e) / den;
    return std::sqrt (re * re + im * im);
}

// A null reader counts as off, so whatever depends on a switch is then reported as dimmed.
bool on (const ParamReader& value, const char* id)
{
    return value != nullptr && value (id) > 0.5f;
}
} // namespace

// Multiplies the magnitudes of a low shelf, a bell and a high shelf, then converts to dB once. In
// each section A is the square root of the linear gain, hence the division by 40: +12 dB gives A =
// 1.995 and a full gain of A² = 3.98.
float eqResponseDb (const EqModel& eq, float hz)
{
    const double f = hz;
    double product = 1.0;
    {
        const double A = std::pow (10.0, eq.lowDb / 40.0);
        // Moving the corner by the root of A keeps 100 Hz at half the shelf's dB for boost and cut
        // alike. At +12 dB the corner is 70.8 Hz and the response at 100 Hz is +6 dB.
        const double w0 = 100.0 / std::sqrt (A);
        product *= sectionMagnitude (f / w0, 1.0, shelfQ, A * A - 1.0, (A - 1.0) * shelfQ);
    }
    {
        const double A = std::pow (10.0, eq.midDb / 40.0);
        // At the centre the section gives 1 + (A² - 1) = A², whatever d is. Having A in d makes a
        // cut the mirror image of the same boost.
        const double d = 1.0 / (0.9 * A);
        product *= sectionMagnitude (f / eq.midHz, 1.0, d, 0.0, (A * A - 1.0) * d);
    }
    {
        const double A = std::pow (10.0, eq.highDb / 40.0);
        // The mirror of the low shelf: the constant A² is the gain far above the corner, and at 0
        // Hz the terms cancel to 1.
        const double w0 = 5000.0 * std::sqrt (A);
        product *= sectionMagnitude (f / w0, A * A, shelfQ, 1.0 - A * A, (1.0 - A) * shelfQ * A);
    }
    // Written as a negation so that NaN, for example from a midHz of 0, also ends at the -60 dB
    // floor instead of reaching the path.
    if (! (product > 0.0))
        return -60.0f;
    return (float) std::max (-60.0, 20.0 * std::log10 (product));
}

void paintMixCards (juce::Graphics& g, const uikit::Palette& palette, const ParamReader& value)
{
    uikit::drawTag (g, palette, { 24.0f, 196.0f, 256.0f, 436.0f }, "eq", juce::Colours::transparentBlack);
    paintEqCurve (g, palette, value);
    uikit::drawCaps (g, palette, { 24.0f, 516.0f, 256.0f, 14.0f }, "where they split", 9.0f, palette.dim);
    // The three cards are 256 wide with a gap of 16, so the last ends at 1096, level with the live
    // card below.
    const char* bands[] = { "low", "mid", "top" };
    for (int j = 0; j < 3; ++j)
        uikit::drawTag (g, palette, { 296.0f + 272.0f * (float) j, 196.0f, 256.0f, 270.0f }, bands[j], juce::Colours::transparentBlack);
    uikit::drawTag (g, palette, { 296.0f, 482.0f, 800.0f, 150.0f }, "the 3 bands, live", juce::Colours::transparentBlack);
}

void paintEqCurve (juce::Graphics& g, const uikit::Palette& palette, const ParamReader& value)
{
    // Without a reader all gains fall back to 0 dB and the curve is a flat line at y = 440.
    const auto read = [&value] (const char* id, float fallback) { return value != nullptr ? value (id) : fallback; };
    g.setColour (palette.field.withAlpha ((juce::uint8) 0x80));
    g.fillRoundedRectangle (42.0f, 408.0f, 220.0f, 64.0f, 6.0f);
    g.setColour (palette.tint);
    g.fillRect (juce::Rectangle<float> (46.0f, 440.0f, 212.0f, 1.0f));

    // Skips the 111 response evaluations when nothing in this area is being redrawn.
    if (! g.getClipBounds().isEmpty())
    {
        const EqModel eq { read ("eqlow", 0.0f), read ("eqmid", 0.0f), read ("eqmidhz", 400.0f), read ("eqhigh", 0.0f) };
        juce::Path curve;
        for (int i = 0; i <= 110; ++i)
        {
            const float t = (float) i / 110.0f;
            // Equal steps in x are equal ratios in frequency, from 30 Hz to 30 x 533.3333 = 16
            // kHz.
            const float f = 30.0f * std::pow (533.3333f, t);
            const float gain = juce::jlimit (-14.0f, 14.0f, eqResponseDb (eq, f));
            // 14 dB spans 28 pixels, so the clamped curve runs from y = 412 to y = 468 and stays
            // inside the field.
            const juce::Point<float> p (46.0f + 212.0f * t, 440.0f - gain / 14.0f * 28.0f);
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        g.setColour (palette.accent);
        g.strokePath (curve, juce::PathStrokeType (2.0f));
    }
}

// The flag is true for a control that should look inactive. The switches themselves are not
// listed, so they keep their look and can be turned back on. Ids must match the keys of the map
// given to applyDimming, which skips unknown ones.
std::vector<std::pair<juce::String, bool>> sectionDimming (const juce::String& page, int view, const ParamReader& value)
{
    std::vector<std::pair<juce::String, bool>> dims;
    if (page == "MIX")
    {
        const bool bandsOn = on (value, "bands");
        dims.emplace_back ("xlow", ! bandsOn);
        dims.emplace_back ("xhigh", ! bandsOn);
        for (int k = 1; k <= 3; ++k)
        {
            const juce::String band ("band" + juce::String (k));
            const bool bandOn = bandsOn && on (value, band.toRawUTF8());
            for (const char* stem : { "thresh", "ratio", "attack", "release", "makeup" })
                dims.emplace_back (stem + juce::String (k), ! bandOn);
            // Solo follows the master switch alone, so it stays lit for a band whose own switch is
            // off.
            dims.emplace_back ("solo" + juce::String (k), ! bandsOn);
        }
    }
    else if (page == "FX")
    {
        const bool fxOn = on (value, "fxon");
        struct Effect
        {
            const char* sw;
            std::vector<const char*> knobs;
        };
        // Static, so the table and its vectors are built on the first call only.
        static const Effect effects[] = {
            { "chon", { "chmix", "chrate", "chdepth", "chlo", "chhi" } },
            { "dlon", { "dlmix", "dltime", "dlfb", "dllo", "dlhi", "dlduck" } },
            { "rvon", { "rvmix", "rvsize", "rvdamp", "rvlo", "rvhi", "rvduck" } },
            { "cuton", { "lowcut", "highcut" } },
            { "trnon", { "tatk", "tsus" } },
            { "dson", { "dsdrive", "dsmix", "dslo", "dshi" } },
        };
        for (const auto& fx : effects)
        {
            const bool fxLive = fxOn && on (value, fx.sw);
            for (auto* id : fx.knobs)
                dims.emplace_back (id, ! fxLive);
        }
    }
    // These entries are added on top of the page's own, for pages other than MIX and FX too; view
    // 2 gets none.
    if (view != 2)
    {
        const bool macrosOn = on (value, "macroson");
        for (int i = 1; i <= 3; ++i)
        {
            const juce::String sw ("macro" + juce::String (i) + "on");
            const bool macroOn = macrosOn && on (value, sw.toRawUTF8());
            dims.emplace_back ("macro" + juce::String (i), ! macroOn);
            dims.emplace_back ("map" + juce::String (i), ! macroOn);
        }
    }
    return dims;
}

// Returns how many components really changed, so a second call with the same list gives 0. Ids
// without a control, or with a null one, are skipped.
int applyDimming (const std::vector<std::pair<juce::String, bool>>& dims, const std::map<juce::String, juce::Component*>& controls)
{
    int changed = 0;
    for (const auto& [id, dimmed] : dims)
    {
        const auto it = controls.find (id);
        if (it == controls.end() || it->second == nullptr)
            continue;
        const float alpha = dimmed ? dimmedAlpha : 1.0f;
        // A component keeps its alpha in 8 bits: 0.35 reads back as 0.349.
        if (std::abs (it->second->getAlpha() - alpha) > 0.01f)
        {
            it->second->setAlpha (alpha);
            ++changed;
        }
    }
    return changed;
}

int selectedScoop (const ParamReader& value)
{
    return value != nullptr ? (int) value ("scoopshape") : 0;
}

bool scoopDimmed (const ParamReader& value)
{
    return value == nullptr || value ("scoop") <= 0.05f;
}

int selectedWaveButton (const ParamReader& value)
{
    if (on (value, "dxmode"))
        return 4;
    const int w = value != nullptr ? (int) value ("o1wave") : 0;
    // Position is the button, value is the wave: o1wave 3 selects button 1. A wave outside the
    // table, such as 0, selects none and gives -1. The dxmode switch overrides all of this with
    // button 4.
    static const int waves[] = { 2, 3, 1, 6 };
    for (int i = 0; i < 4; ++i)
        if (waves[i] == w)
            return i;
    return -1;
}

// An open user folder wins: "u:Deep" gives "Deep". Otherwise a user preset named "Bass/Deep/Sub"
// gives "Bass/Deep", cut at the last slash. "u:all" names no single folder and falls through to
// the preset's name.
juce::String saveFolderHint (int view, const juce::String& presetFolder, bool isUserPreset, const juce::String& presetName)
{
    if (view == 2 && presetFolder.startsWith ("u:") && presetFolder != "u:all")
        return presetFolder.substring (2);
    if (isUserPreset && presetName.containsChar ('/'))
        return presetName.upToLastOccurrenceOf ("/", false, false);
    return {};
}

//==============================================================================
BandView::BandView (juce::AudioProcessorValueTreeState& state)
    : fft (std::make_unique<juce::dsp::FFT> (fftOrder)), fftData (2 * fftSize, 0.0f), window (fftSize, 0.0f), tree (state)
{
    spectrumDb.fill (-120.0f);
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) fftSize);
    getProperties().set ("hint", "drag a line to move a split, double click to reset it");
}

// Defined here, where juce_dsp is included and the FFT type is complete for its deletion.
BandView::~BandView() = default;

bool BandView::updateSpectrum (const audio::Ring& ring, double sampleRate)
{
    // The negated test also catches NaN, which would otherwise differ from edgesRate on every
    // call.
    if (! (sampleRate > 0.0))
        sampleRate = 48000.0;
    if (sampleRate != edgesRate)
    {
        edgesRate = sampleRate;
        for (int b = 0; b <= spectrumBands; ++b)
        {
            const double hz = 20.0 * std::pow (1000.0, (double) b / spectrumBands);
            // The lower limit of 1 leaves out the DC bin. At 32 kHz, edges from 16 kHz up land on
            // fftSize / 2, so the bands above read no bins and sink to the floor.
            binEdges[(size_t) b] = juce::jlimit (1, fftSize / 2, (int) std::lround (hz * fftSize / sampleRate));
        }
    }

    // The transform works in place and needs twice fftSize, so the last call's magnitudes are
    // cleared before new samples go in.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    ring.readLatest (fftData.data(), fftSize);
    juce::FloatVectorOperations::multiply (fftData.data(), window.data(), fftSize);
    fft->performFrequencyOnlyForwardTransform (fftData.data());

    // A sine of full scale reads 0 dB: the window halves the sum, the real transform halves it again.
    const float scale = 4.0f / (float) fftSize;
    bool moved = false;
    for (int b = 0; b < spectrumBands; ++b)
    {
        // Low bands can be narrower than a bin and have equal edges; each still reads one bin, so
        // neighbours may show the same level.
        const int k0 = binEdges[(size_t) b], k1 = std::max (k0 + 1, binEdges[(size_t) b + 1]);
        float peak = 0.0f;
        for (int k = k0; k < k1 && k < fftSize / 2; ++k)
            peak = std::max (peak, fftData[(size_t) k]);
        const float db = juce::Decibels::gainToDecibels (peak * scale, -120.0f);
        auto& shown = spectrumDb[(size_t) b];
        // Rises at once but falls at most 3 dB per call, so the speed of the fall depends on how
        // often this is called.
        const float next = std::max (db, std::max (-120.0f, shown - 3.0f));
        moved = moved || std::abs (next - shown) >= 0.5f;
        shown = next;
    }
    return moved;
}

juce::RangedAudioParameter* BandView::splitParam (int split) const
{
    return tree.getParameter (split == 1 ? "xlow" : "xhigh");
}

float BandView::splitHz (int split) const
{
    if (auto* p = splitParam (split))
        return p->convertFrom0to1 (p->getValue());
    return split == 1 ? 120.0f : 1500.0f;
}

// Logarithmic over three decades between margins of 8 pixels: at a width of 316, 200 Hz lies a
// third of the way, at x = 108. The minimum width of 1 keeps hzForX from dividing by zero.
float BandView::xForHz (float hz) const
{
    const float t = std::log (juce::jlimit (20.0f, 20000.0f, hz) / 20.0f) / std::log (1000.0f);
    return 8.0f + t * std::max (1.0f, (float) getWidth() - 16.0f);
}

float BandView::hzForX (float x) const
{
    const float t = juce::jlimit (0.0f, 1.0f, (x - 8.0f) / std::max (1.0f, (float) getWidth() - 16.0f));
    return 20.0f * std::pow (1000.0f, t);
}

// Returns 0 when neither line is within 8 pixels. At equal distance the low split wins.
int BandView::splitNear (float x) const
{
    const float d1 = std::abs (x - xForHz (splitHz (1))), d2 = std::abs (x - xForHz (splitHz (2)));
    if (std::min (d1, d2) > 8.0f)
        return 0;
    return d1 <= d2 ? 1 : 2;
}

void BandView::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const auto area = getLocalBounds().toFloat();
    const float top = 6.0f, bottom = area.getHeight() - 6.0f;
    const float x1 = xForHz (splitHz (1)), x2 = xForHz (splitHz (2));
    const float edges[4] = { 8.0f, x1, x2, area.getWidth() - 8.0f };
    auto* bandsParam = tree.getRawParameterValue ("bands");
    // A missing parameter counts as on here, unlike in the helper on().
    const bool bandsOn = bandsParam == nullptr || bandsParam->load() > 0.5f;

    for (int b = 0; b < 3; ++b)
    {
        // If the low split lies above the high one, the middle band gets zero width rather than a
        // negative one.
        const juce::Rectangle<float> r (edges[b], top, std::max (0.0f, edges[b + 1] - edges[b]), bottom - top);
        g.setColour (pal->field.withAlpha (b == 1 ? 0.5f : 0.3f));
        g.fillRect (r);
        const float reduction = juce::jlimit (0.0f, 24.0f, bandValues[(size_t) b]);
        if (reduction > 0.05f && bandsOn)
        {
            g.setColour (pal->accent.withAlpha (0.35f));
            // The fill hangs from the top: 12 dB of reduction covers half the height, 24 dB or
            // more all of it.
            g.fillRect (r.withHeight (r.getHeight() * reduction / 24.0f));
        }
    }

    juce::Path spectrum;
    for (int i = 0; i < spectrumBands; ++i)
    {
        const float hz = 20.0f * std::pow (1000.0f, ((float) i + 0.5f) / (float) spectrumBands);
        // -72 dB sits on the bottom edge, 0 dB at the top, -36 dB halfway.
        const float v = juce::jlimit (0.0f, 1.0f, (spectrumDb[(size_t) i] + 72.0f) / 72.0f);
        const juce::Point<float> p (xForHz (hz), bottom - v * (bottom - top));
        if (i == 0)
            spectrum.startNewSubPath (p);
        else
            spectrum.lineTo (p);
    }
    g.setColour (pal->text.withAlpha (0.8f));
    g.strokePath (spectrum, juce::PathStrokeType (1.5f));

    for (const float x : { x1, x2 })
    {
        g.setColour (bandsOn ? pal->accent : pal->line);
        g.fillRect (juce::Rectangle<float> (x - 1.0f, top, 2.0f, bottom - top));
    }
    const auto font = uikit::monoFont (8.0f, 0.1f);
    for (int s = 1; s <= 2; ++s)
    {
        const float hz = splitHz (s);
        const juce::String text = hz >= 1000.0f ? juce::String (hz / 1000.0f, 1) + " KHZ" : juce::String (juce::roundToInt (hz)) + " HZ";
        uikit::drawText (g, text, { (s == 1 ? x1 : x2) + 4.0f, top + 2.0f, 60.0f, 12.0f }, font, pal->dim,
                       juce::Justification::centredLeft);
    }
    if (! bandsOn)
        uikit::drawText (g, "THE BANDS ARE OFF: TURN THEM ON TO SPLIT THE SOUND", area.reduced (12.0f, 0.0f), uikit::monoFont (9.0f, 0.1f),
                       pal->text, juce::Justification::centred);
}

void BandView::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (splitNear (e.position.x) != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void BandView::mouseDown (const juce::MouseEvent& e)
{
    // The split is chosen once per press, so a drag that crosses the other line keeps moving the
    // one it started with.
    draggedSplit = splitNear (e.position.x);
    if (auto* p = draggedSplit != 0 ? splitParam (draggedSplit) : nullptr)
        p->beginChangeGesture();
}

void BandView::mouseDrag (const juce::MouseEvent& e)
{
    if (auto* p = draggedSplit != 0 ? splitParam (draggedSplit) : nullptr)
    {
        // The position is snapped in Hz first, then normalised, because the host takes values from
        // 0 to 1.
        p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (hzForX (e.position.x))));
        repaint();
    }
}

void BandView::mouseUp (const juce::MouseEvent&)
{
    if (auto* p = draggedSplit != 0 ? splitParam (draggedSplit) : nullptr)
        p->endChangeGesture();
    // Cleared only after the gesture has ended, since draggedSplit is what finds the parameter to
    // close.
    draggedSplit = 0;
}

void BandView::mouseDoubleClick (const juce::MouseEvent& e)
{
    // splitNear's 0 would pick split 2 in the first part, so the second part rejects clicks away
    // from both lines.
    if (auto* p = splitParam (splitNear (e.position.x) == 1 ? 1 : 2); p != nullptr && splitNear (e.position.x) != 0)
    {
        // JUCE calls this after mouseUp, which has closed the press's gesture, so the reset needs
        // its own.
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->getDefaultValue());
        p->endChangeGesture();
        repaint();
    }
}
} // namespace qv::bass::bassui

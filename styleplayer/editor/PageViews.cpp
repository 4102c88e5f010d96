// The small pages' pictures.

#include "styleplayer/editor/PageViews.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"
#include "styleplayer/dsp/StyleEq.h"
#include "styleplayer/editor/ChordText.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::styleplayer
{
namespace
{
// Holds the same value as amberArgb in PanelFrame.h. A change to one needs the other, or the
// LAYERS picture no longer matches what is drawn with that constant.
const juce::Colour amber { 0xFFE8A33D }; // the panel's amber, as the drawer's

// Rounded joints and ends keep the many short segments of a sampled curve looking like one line.
// The graphics colour stays set to c afterwards.
void strokeCurve (juce::Graphics& g, const juce::Path& p, juce::Colour c, float width = 2.4f)
{
    g.setColour (c);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void pageBox (juce::Graphics& g, const uikit::Palette& palette, juce::Rectangle<float> r)
{
    g.setColour (palette.field.withAlpha (0.55f));
    g.fillRoundedRectangle (r, 12.0f);
}

// Insets the box by 12 at the sides and 10 at top and bottom, so a 284 by 90 box gives a 260 by 70
// plot. The size stops at zero, so a tiny box gives an empty plot and not a negative one.
juce::Rectangle<float> plotOf (juce::Rectangle<float> r)
{
    return { r.getX() + 12.0f, r.getY() + 10.0f, std::max (0.0f, r.getWidth() - 24.0f), std::max (0.0f, r.getHeight() - 20.0f) };
}
} // namespace

// The transposition in semitones. The chord pictures add it to the key as played to name what is
// heard.
int PageViews::shift() const { return text::transposeSemitones (frame.paramValue ("transpose")); }

// Matches the name exactly, case included. An unknown page draws nothing and returns false, so the
// caller can tell that the picture is not from here.
bool PageViews::paint (juce::Graphics& g, const uikit::Palette& palette, const juce::String& page, const Shown& shown) const
{
    if (page == "SOUND") paintSound (g, palette, shown);
    else if (page == "FRONT") paintFront (g, palette, shown);
    else if (page == "ENV") paintEnv (g, palette, shown);
    else if (page == "LAYERS") paintLayers (g, palette, shown);
    else if (page == "CHORDS") paintChords (g, palette, shown);
    else if (page == "EQ") paintEq (g, palette, shown);
    else if (page == "MOD") paintMod (g, palette, shown);
    else return false;
    return true;
}

//==============================================================================
float PageViews::freqToX (float hz, juce::Rectangle<float> plot) const
{
    // The axis is logarithmic over three decades: log10 (20000 / 20) is 3, so 20 Hz falls on the
    // left edge, 200 Hz a third of the way along and 20 kHz on the right edge. The frequency must
    // be above zero.
    return plot.getX() + std::log10 (hz / 20.0f) * plot.getWidth() / 3.0f;
}

// Samples the filter's magnitude response at 121 frequencies and returns an open path, so the
// caller can stroke it solid or dashed. The cutoff divides each frequency and must be above zero.
juce::Path PageViews::filterCurve (float fc, juce::Rectangle<float> plot) const
{
    // These are damping terms, so less means a sharper peak. From bite 0 to 1, q1 falls from 2 to
    // 0.15 and q2 from 2 to 1.075. At the cutoff the plain low pass has a gain of 1 / q1, which
    // goes from 0.5 (-6 dB) to about 6.7 (+16.5 dB), just inside the plot's +18 dB top.
    const float q1 = 2.0f - 1.85f * frame.paramValue ("bite"), q2 = 2.0f - 0.925f * frame.paramValue ("bite");
    const int type = juce::jlimit (0, 3, intParam ("filter"));
    juce::Path p;
    for (int i = 0; i <= 120; ++i)
    {
        // Equal steps of i are equal ratios of frequency, which freqToX turns into equal steps
        // across the plot. The halfway point, i = 60, is about 632 Hz.
        const float f = 20.0f * std::pow (1000.0f, (float) i / 120.0f);
        const float c = f / fc, d = (1.0f - c * c) * (1.0f - c * c);
        // The magnitude of a second-order filter's denominator. At the cutoff c is 1 and d is 0,
        // which leaves only the damping q1.
        const float e = std::sqrt (d + (c * q1) * (c * q1));
        float gain = 1.0f / e;
        // Type 0 keeps the plain low pass above. Type 1 multiplies in a second low-pass stage with
        // the milder damping q2, so it falls twice as steeply; type 2 is a band pass, with c on
        // top; type 3 is a high pass, with c squared on top.
        if (type == 1)
            gain = 1.0f / (std::sqrt (d + (c * q2) * (c * q2)) * e);
        else if (type == 2)
            gain = 1.8f * c / e;
        else if (type == 3)
            gain = c * c / e;
        // The test keeps a gain of zero away from the logarithm; very small gains stop at -100 dB.
        const float db = gain > 0.0f ? std::max (-100.0f, 20.0f * std::log10 (gain)) : -100.0f;
        // The plot spans 48 dB, from +18 at the top to -30 at the bottom, so 0 dB lies 18/48 of
        // the way down. The clamp flattens whatever goes beyond, such as a strong band-pass peak,
        // against the edge.
        const float y = plot.getY() + (18.0f - juce::jlimit (-30.0f, 18.0f, db)) * plot.getHeight() / 48.0f;
        if (i == 0)
            p.startNewSubPath (freqToX (f, plot), y);
        else
            p.lineTo (freqToX (f, plot), y);
    }
    return p;
}

namespace
{
// The captions stand below the box, so they must be drawn outside any clip to it.
void frequencyLabels (juce::Graphics& g, const uikit::Palette& palette, juce::Rectangle<float> area, juce::Rectangle<float> plot)
{
    const std::pair<float, const char*> labels[] = { { 100.0f, "100" }, { 1000.0f, "1K" }, { 10000.0f, "10K" } };
    for (const auto& [f, text] : labels)
    {
        // The same mapping as PageViews::freqToX, repeated because this is a free function. Change
        // both together, or the labels drift away from the curves.
        const float x = plot.getX() + std::log10 (f / 20.0f) * plot.getWidth() / 3.0f;
        uikit::drawText (g, text, { x - 16.0f, area.getBottom() + 4.0f, 32.0f, 14.0f }, uikit::sansFont (12.0f, 0.0f), palette.dim,
                       juce::Justification::centred);
    }
}
} // namespace

void PageViews::paintSound (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    pageBox (g, palette, shown.page);
    const auto plot = plotOf (shown.page);
    // Brightness moves the cutoff in octaves: 120 Hz at 0, about 1560 Hz at 0.5 and about 20.3 kHz
    // at 1.
    const float fc = std::pow (2.0f, 7.4f * frame.paramValue ("bright")) * 120.0f;
    const float sweep = frame.paramValue ("sweep");
    {
        // The clip holds only for the curves and ends with this scope. The frequency labels lie
        // below the box and would be cut away if it lasted longer.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (shown.page.toNearestInt());
        // With almost no sweep the dashed curve would lie on the solid one, so it is left out.
        if (sweep > 0.02f)
        {
            juce::Path dashed;
            const float dashes[] = { 4.0f, 4.0f };
            // A note starts up to five octaves above the resting cutoff: a sweep of 0.4 is two
            // octaves, so 1000 Hz starts at 4000 Hz. The start is held at 20 kHz, the right edge
            // of the plot. The dashed stroke comes back as an outline, which is why it is filled
            // and not stroked.
            juce::PathStrokeType (1.5f).createDashedStroke (dashed, filterCurve (std::min (std::pow (2.0f, 5.0f * sweep) * fc, 20000.0f), plot),
                                                            dashes, 2);
            g.setColour (palette.accent.withAlpha (0.6f));
            g.fillPath (dashed);
        }
        strokeCurve (g, filterCurve (fc, plot), palette.accent);
    }
    frequencyLabels (g, palette, shown.page, plot);
    uikit::drawCaps (g, palette, shown.caption, "the brightness. Dashed: where each note starts", 10.0f, palette.text);
}

// Draws a stylised waveform, not rendered audio: the sine speeds are chosen per width of the
// picture and do not follow a note's pitch.
void PageViews::paintFront (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    pageBox (g, palette, shown.page);
    // The front is clamped because it indexes the four decay factors below. The attack has a floor
    // of 1.5 ms because the body's rise divides by it.
    const int st = intParam ("style"), fr = juce::jlimit (0, 3, intParam ("front"));
    const float lv = frame.paramValue ("frontlvl"), len = frame.paramValue ("frontlen"), at = std::max (frame.paramValue ("attack"), 1.5f);
    static constexpr float decayFactors[] = { 0.12f, 0.09f, 0.05f, 0.35f };
    const float k = decayFactors[fr];
    const float mid = shown.page.getY() + shown.page.getHeight() / 2.0f;
    juce::Path body, front;
    for (int j = 0; j <= 200; ++j)
    {
        // p runs from 0 to 1 across the picture and t is the same position in seconds, up to 0.5.
        const float p = (float) j / 200.0f, t = p / 2.0f;
        // The body rises linearly over the attack, given in milliseconds, and then holds. Styles 0
        // and 2 also die away, to about 47 % by the end of the half second.
        const float b = std::sin (90.0f * p) * std::min (t * 1000.0f / at, 1.0f) * ((st == 0 || st == 2) ? std::exp (-1.5f * t) : 1.0f);
        // Front 1 gets a wandering speed between 600 and 1200, which looks irregular yet comes out
        // the same on each repaint, as no random number is involved.
        const float w = fr == 1 ? 300.0f * std::sin (400.0f * p) + 900.0f : 420.0f;
        // The fade's time constant is the length times the front's factor: length 1 with front 0
        // gives 0.12 s. The floor keeps a length of zero from dividing by zero; the front then
        // vanishes by the second sample.
        const float f = std::sin (w * p) * std::exp (-t / std::max (len * k, 1e-4f)) * lv;
        const float x = shown.page.getX() + 10.0f + p * (shown.page.getWidth() - 20.0f);
        if (j == 0)
        {
            body.startNewSubPath (x, mid - 24.0f * b);
            front.startNewSubPath (x, mid - 26.0f * f);
        }
        else
        {
            body.lineTo (x, mid - 24.0f * b);
            front.lineTo (x, mid - 26.0f * f);
        }
    }
    g.setColour (palette.line);
    g.strokePath (body, juce::PathStrokeType (2.0f));
    g.setColour (palette.accent);
    g.strokePath (front, juce::PathStrokeType (2.4f));
    uikit::drawCaps (g, palette, shown.caption, lv < 0.005f ? "front off: just the body" : "the front on top of the body, first half second",
                   10.0f, palette.text);
}

// Only the left 284 units hold the envelope. The SCOOP and GLIDE captions stand to its right at
// fixed x positions, so moving what they label means moving them here too.
void PageViews::paintEnv (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    const juce::Rectangle<float> area { shown.page.getX(), shown.page.getY(), 284.0f, shown.page.getHeight() };
    const auto labelFont = uikit::monoFont (7.5f, 0.12f);
    uikit::drawText (g, "SCOOP", { 604.0f, shown.page.getY() + 2.0f, 44.0f, 30.0f }, labelFont, palette.dim, juce::Justification::centredRight);
    uikit::drawText (g, "GLIDE", { 604.0f, shown.page.getY() + 40.0f, 44.0f, 30.0f }, labelFont, palette.dim, juce::Justification::centredRight);
    pageBox (g, palette, area);
    const float a = frame.paramValue ("attack"), d = frame.paramValue ("decay"), r = frame.paramValue ("release"), s = frame.paramValue ("sustain");
    // Times are in milliseconds. The key is held until 60 % of the decay has passed, but for at
    // least 400 ms; the release then gets 1.1 times its length. Attack 10, decay 200 and release
    // 300 give a key-up at 400 and a total of 730. The 400 floor also keeps the divisions by total
    // away from zero.
    const float keyUp = std::max (0.6f * d + a, 400.0f), total = 1.1f * r + keyUp;
    const auto plot = plotOf (area);
    // Maps a time to a level from 0 to 1: a straight attack, then an exponential fall to the
    // sustain, then the release. With an attack of zero the first branch is never taken and the
    // curve starts at full level.
    const auto level = [&] (float t) {
        if (t < a)
            return t / std::max (a, 1.0f);
        // The fall starts at 1 when u equals the attack time. The factor 4.6 brings it to within 1
        // % of its way to the sustain after one decay time, as exp (-4.6) is about 0.01.
        const auto held = [&] (float u) { return s + (1.0f - s) * std::exp (-4.6f * (u - a) / std::max (d, 20.0f)); };
        if (t <= keyUp)
            return held (t);
        // The release starts from the level reached at key-up, so the curve has no jump there even
        // when the decay was still running. The factor 6.9 takes it down to a thousandth, -60 dB,
        // after one release time.
        return held (keyUp) * std::exp (-6.9f * (t - keyUp) / std::max (r, 10.0f));
    };
    juce::Path curve, fill;
    fill.startNewSubPath (plot.getX(), plot.getBottom());
    for (int j = 0; j <= 200; ++j)
    {
        const float t = (float) j * total / 200.0f;
        const float x = plot.getX() + plot.getWidth() * t / total, y = plot.getBottom() - plot.getHeight() * level (t);
        if (j == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
        fill.lineTo (x, y);
    }
    // Drops from the last sample to the baseline; closing the path then runs along the bottom back
    // to the start, so only the area under the curve is tinted.
    fill.lineTo (plot.getRight(), plot.getBottom());
    fill.closeSubPath();
    g.setColour (palette.accent.withAlpha (0.18f));
    g.fillPath (fill);
    strokeCurve (g, curve, palette.accent);
    const float xk = plot.getX() + plot.getWidth() * keyUp / total;
    g.setColour (palette.dim);
    // A dashed upright at the key-up time: 3 units drawn, 3 left open.
    for (float y = plot.getY(); y < plot.getBottom(); y += 6.0f)
        g.fillRect (xk - 0.5f, y, 1.0f, 3.0f);
    uikit::drawText (g, "KEY UP", { xk + 4.0f, plot.getY(), 60.0f, 12.0f }, uikit::monoFont (7.5f, 0.08f), palette.dim,
                   juce::Justification::centredLeft);
    uikit::drawCaps (g, palette, shown.caption, "attack . decay . sustain . release", 10.0f, palette.text);
}

void PageViews::paintEq (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    pageBox (g, palette, shown.page);
    const auto plot = plotOf (shown.page);
    // The plot covers 15 dB either way around its middle line, so +7.5 dB lies a quarter of the
    // way down. Stronger cuts and boosts run along the edge.
    const auto gainToY = [&] (float db) {
        return plot.getY() + plot.getHeight() / 2.0f - (plot.getHeight() / 2.0f) * juce::jlimit (-15.0f, 15.0f, db) / 15.0f;
    };
    g.setColour (palette.dim.withAlpha (0.5f));
    g.fillRect (plot.getX(), gainToY (0.0f) - 0.5f, plot.getWidth(), 1.0f);
    EqSettings settings;
    settings.lowCut = frame.paramValue ("lowcut");
    settings.lowGain = frame.paramValue ("eqlow");
    settings.midGain = frame.paramValue ("eqmid");
    settings.midFreq = frame.paramValue ("eqmidhz");
    settings.highGain = frame.paramValue ("eqhigh");
    settings.highCut = frame.paramValue ("highcut");
    juce::Path curve;
    for (int i = 0; i <= 160; ++i)
    {
        const float f = 20.0f * std::pow (1000.0f, (float) i / 160.0f);
        float h = 1.0f;
        // The bands work in series, so their magnitudes multiply; h starts at 1, which is 0 dB.
        for (int b = 0; b < 5; ++b)
        {
            // A low cut at the bottom of its travel or a high cut at the top counts as switched
            // off and adds nothing to the curve.
            if ((b == 0 && settings.lowCut <= 20.5f) || (b == 4 && settings.highCut >= 19900.0f))
                continue;
            const auto band = eqCoefficients (b, settings);
            // rr is the frequency relative to the band's cutoff. The filter's denominator is u + i
            // w, and den is its squared magnitude; at the cutoff u is 0 and den is just k squared.
            const float rr = f / band.cutoff, u = 1.0f - rr * rr, w = band.k * rr, den = u * u + w * w;
            // The band's output mixes the input (m0), a band pass (m1) and a low pass (m2). re and
            // im are the real and imaginary parts of that sum, which must be added before taking
            // the magnitude because the three parts differ in phase.
            const float re = band.m0 + band.m1 * w * rr / den + band.m2 * u / den;
            const float im = band.m1 * u * rr / den - band.m2 * w / den;
            h *= std::sqrt (re * re + im * im);
        }
        const float x = freqToX (f, plot), y = gainToY (juce::Decibels::gainToDecibels (h, -40.0f));
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }
    strokeCurve (g, curve, palette.accent);
    frequencyLabels (g, palette, shown.page, plot);
    uikit::drawCaps (g, palette, shown.caption, "the eq on the sound, before the effects", 10.0f, palette.text);
}

void PageViews::paintMod (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    pageBox (g, palette, shown.page);
    const auto plot = plotOf (shown.page);
    // Clamped because the type also picks one of the four captions at the end.
    const int type = juce::jlimit (0, 3, intParam ("modtype"));
    // The rate is in cycles per second and the picture spans two seconds, so a rate of 2 shows
    // four cycles.
    const float w = juce::MathConstants<float>::twoPi * frame.paramValue ("modrate"), dp = frame.paramValue ("moddepth");
    juce::Path main, other;
    for (int j = 0; j <= 200; ++j)
    {
        const float t = 2.0f * (float) j / 200.0f, s1 = std::sin (w * t);
        // Types 0 and 1 only ever dip below full level: the value swings between 1 - depth and 1.
        float v = 1.0f - (0.5f * s1 + 0.5f) * dp;
        // Only the main sine follows the rate; the slow and the fast one beside it keep fixed
        // speeds, which makes the movement uneven. The three weights add up to 1.06, and times
        // 0.45 that stays below 0.5, so full depth still fits the plot.
        if (type == 3)
            v = 0.5f + 0.45f * dp * (0.2f * std::sin (2.3247786f * t + 1.0f) + 0.8f * s1 + 0.06f * std::sin (45.867256f * t));
        else if (type == 2)
            v = 0.5f + 0.5f * dp * s1;
        // The opposite channel: the same dip with the sine turned over, so it is loudest where v
        // is lowest for types 0 and 1. It is worked out for all types but drawn only for type 1.
        const float u = 1.0f - (0.5f - 0.5f * s1) * dp;
        const float x = plot.getX() + plot.getWidth() * (float) j / 200.0f;
        if (j == 0)
        {
            main.startNewSubPath (x, plot.getBottom() - v * plot.getHeight());
            other.startNewSubPath (x, plot.getBottom() - u * plot.getHeight());
        }
        else
        {
            main.lineTo (x, plot.getBottom() - v * plot.getHeight());
            other.lineTo (x, plot.getBottom() - u * plot.getHeight());
        }
    }
    if (type == 1)
    {
        g.setColour (palette.line.withAlpha (0.8f));
        g.strokePath (other, juce::PathStrokeType (1.8f));
    }
    strokeCurve (g, main, palette.accent);
    static const char* const captions[] = { "the level, over two seconds", "left (colour) and right (white), over two seconds",
                                            "where the phaser sweeps, over two seconds",
                                            "the pitch, wobbling like old tape, over two seconds" };
    uikit::drawCaps (g, palette, shown.caption, dp < 0.005f ? "off: turn up depth" : captions[type], 10.0f, palette.text);
}

void PageViews::paintLayers (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    // Used directly as an index into the style names, so the caller must pass a valid one.
    const int n = shown.layer;
    const float y0 = shown.page.getY();
    uikit::drawText (g, styleNames()[n].toUpperCase(), { 290.0f, y0 + 4.0f, 170.0f, 30.0f }, uikit::sansFont (24.0f, 0.0f), amber,
                   juce::Justification::centredRight);
    uikit::drawText (g, "LAYER", { 290.0f, y0 + 34.0f, 170.0f, 16.0f }, uikit::monoFont (9.0f, 0.14f), palette.dim,
                   juce::Justification::centredRight);
    uikit::drawText (g, "CLICK THE SOUNDS AT THE TOP", { 290.0f, y0 + 54.0f, 170.0f, 12.0f }, uikit::monoFont (6.5f, 0.08f), palette.dim,
                   juce::Justification::centredRight);
    uikit::drawText (g, "TO LAYER THEM ON OR OFF", { 290.0f, y0 + 66.0f, 170.0f, 12.0f }, uikit::monoFont (6.5f, 0.08f), palette.dim,
                   juce::Justification::centredRight);
    g.setColour (amber);
    // The bar is centred at 560 + (n - 3.5) * 72, above the page's top: layer 0 gives 308 and
    // layer 7 gives 812. Its position repeats the spacing in numbers of its own, so it does not
    // follow a change of layout elsewhere.
    g.fillRoundedRectangle (((float) n - 3.5f) * 72.0f + 560.0f - 12.0f, y0 - 10.0f, 24.0f, 3.0f, 1.5f);
}

void PageViews::paintKeyCards (juce::Graphics& g, const uikit::Palette& palette, juce::Rectangle<float> box) const
{
    // One card per white key that plays a chord: the first seven steps that sound, in order.
    const auto cards = text::chordCards (processor.currentProgression().steps, intParam ("chordkey") + shift(), 7);
    // Without a sounding step the box stays bare, and the division by the number of cards below is
    // avoided.
    if (cards.empty())
        return;
    // The cards share the width equally, and their 70-unit height is centred. In a lower box they
    // start at its top and do not move above it.
    const float f = box.getWidth() / (float) cards.size(), top = box.getY() + std::max ((box.getHeight() - 70.0f) / 2.0f, 0.0f);
    for (size_t i = 0; i < cards.size(); ++i)
    {
        const float x = box.getX() + (float) i * f;
        const auto& card = cards[i];
        uikit::drawText (g, "KEY " + card.whiteKey, { x, top + 5.0f, f, 20.0f }, uikit::monoFont (7.5f, 0.1f), palette.dim,
                       juce::Justification::centred);
        uikit::drawText (g, card.name, { x, top + 22.0f, f, 26.0f }, uikit::sansFont (16.0f, 0.0f), palette.accent, juce::Justification::centred);
        uikit::drawText (g, card.degree + card.lengthNote, { x, top + 48.0f, f, 16.0f }, uikit::monoFont (7.5f, 0.1f), palette.text,
                       juce::Justification::centred);
    }
}

void PageViews::paintChords (juce::Graphics& g, const uikit::Palette& palette, const Shown& shown) const
{
    // The key stays as played and the shift s is kept apart: chords are looked up with the played
    // key, and s is added only when naming what sounds.
    const int m = intParam ("chordmode"), type = intParam ("chordtype"), key = intParam ("chordkey"), sc = intParam ("chordscale"),
              size = intParam ("chordsize"), s = shift();
    if (m != 4 && shown.scaleTop >= 0)
        uikit::drawText (g, "SCALE", { 372.0f, (float) shown.scaleTop, 64.0f, 30.0f }, uikit::monoFont (10.0f, 0.2f), palette.dim,
                       juce::Justification::centredRight);
    pageBox (g, palette, shown.page);
    const float X = shown.page.getX(), Y = shown.page.getY(), W = shown.page.getWidth();
    const auto& scaleName = chords::scaleNames()[juce::jlimit (0, 11, sc)];
    // Each mode with its own picture returns when done; otherwise the chords-off text at the end
    // would be drawn over it.
    if (m == 4)
    {
        paintKeyCards (g, palette, shown.page);
        return;
    }
    if (m == 2 || m == 3)
    {
        const auto numberFont = uikit::monoFont (8.0f, 0.1f);
        // In mode 3 a scale without seven notes shows its single notes, one column for each. The
        // seven-column chord layout below would not fit it.
        if (m == 3 && ! chords::isSevenNoteScale (sc))
        {
            const auto& sca = chords::scaleAt (juce::jlimit (0, 11, sc));
            const float cw = W / (float) std::max (1, sca.count);
            for (int i = 0; i < sca.count; ++i)
            {
                const float cx = X + cw * (float) i;
                uikit::drawText (g, juce::String (i + 1), { cx, Y + 5.0f, cw, 20.0f }, numberFont, palette.dim, juce::Justification::centred);
                uikit::drawText (g, chords::spellForKey (chords::noteName (key + s + sca.offsets[i]), key + s), { cx, Y + 22.0f, cw, 30.0f },
                               uikit::sansFont (17.0f, 0.0f), palette.accent, juce::Justification::centred);
            }
        }
        else
        {
            const int* offsets = chords::chordScaleNotes (sc);
            const float cw = W / 7.0f;
            chords::NoteList list;
            for (int i = 0; i < 7; ++i)
            {
                const float cx = X + cw * (float) i;
                uikit::drawText (g, juce::String (i + 1), { cx, Y + 5.0f, cw, 20.0f }, numberFont, palette.dim, juce::Justification::centred);
                // Mode 3 borrows mode 2's lookup with the size fixed at 1, while mode 2 uses the
                // size that is set. The lookup gets the untransposed note, and s is added to the
                // results afterwards, so transposing changes the names but not which chord is
                // picked.
                chords::chordForMode (2, type, key, sc, m == 2 ? size : 1, 60 + key + offsets[i], list);
                std::vector<int> notes;
                for (const int n : list)
                    notes.push_back (n + s);
                uikit::drawText (g, chords::spellChordInKey (chords::nameNotes (notes), key + s, sc), { cx, Y + 22.0f, cw, 30.0f },
                               uikit::sansFont (17.0f, 0.0f), palette.accent, juce::Justification::centred);
            }
        }
        // k1 names the key as played, k2 the key as heard, and k3 the scale the chords come from,
        // which can differ from the one picked. With key 0 and a shift of 2, k1 is named from 0
        // and k2 from 2.
        const auto k1 = text::flatName (key) + " " + scaleName.toLowerCase();
        const auto k2 = text::flatName (key + s) + " " + scaleName.toLowerCase();
        const auto& chordScaleName = chords::scaleNames()[juce::jlimit (0, 11, chords::scaleAt (juce::jlimit (0, 11, sc)).chordScale)];
        const auto k3 = text::flatName (key) + " " + chordScaleName.toLowerCase();
        juce::String caption;
        // A transposition takes precedence over both modes' own captions, since the names in the
        // columns then differ from the keys pressed.
        if (s != 0)
            caption = "play in " + k1 + ": you hear it in " + k2;
        else if (m == 2)
            caption = chords::isSevenNoteScale (sc) ? "each note of " + k1 + " plays its chord" : k1 + ": the chords of " + k3;
        else
            caption = "play your own: notes outside " + k1 + " move into it";
        uikit::drawCaps (g, palette, shown.caption, caption, 10.0f, palette.text);
        return;
    }
    if (m == 1)
    {
        chords::NoteList a, b;
        // Two sample keys, 60 for C and 65 for F, show that the same shape moves with the key
        // played.
        chords::chordForMode (1, type, key, sc, size, 60, a);
        chords::chordForMode (1, type, key, sc, size, 65, b);
        const auto name = [] (const chords::NoteList& l) { return chords::nameNotes (std::vector<int> (l.begin(), l.end())); };
        uikit::drawText (g, "C PLAYS " + name (a) + "    F PLAYS " + name (b), shown.page, uikit::sansFont (20.0f, 0.0f), palette.accent,
                       juce::Justification::centred);
        uikit::drawCaps (g, palette, shown.caption, "every key plays the same chord, from that key: one finger house stabs", 10.0f, palette.text);
        return;
    }
    // Reached by mode 0 and by whatever value the branches above do not handle.
    uikit::drawText (g, "CHORDS OFF: EACH KEY PLAYS ITS OWN NOTE", shown.page, uikit::monoFont (10.0f, 0.12f), palette.dim,
                   juce::Justification::centred);
    uikit::drawCaps (g, palette, shown.caption, "turn chords on: one chord on every key, or the chords of your key", 10.0f, palette.text);
}

} // namespace qv::styleplayer

/*
 * Plots an LFO's shape from its parameters and sets a dot at the height of its current output.
 * `paint` samples `waveValue` at 121 points across two cycles, then scales curve and dot by the
 * same factor so they share one vertical range. Nothing is cached between paints.
 */
#include "sampler/editor/move/LfoView.h"

#include "sampler/editor/move/ModSources.h"
#include "sampler/processor/ModulationService.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>
#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
LfoView::LfoView (TembrixServices p, int lfoIndex) : lfo (lfoIndex), processor (p)
{
    setInterceptsMouseClicks (false, false);
}

LfoView::~LfoView() = default;

float LfoView::waveValue (int shape, double phi)
{
    static const float table[] = { 0.6f, -0.3f, 0.9f, -0.8f, 0.2f, -0.5f, 0.7f, 0.0f, -0.9f };
    // The position within the cycle; floor keeps it in 0..1 for a negative phi too, -0.25 giving
    // 0.75.
    const double f = phi - std::floor (phi);
    // Quarters are counted over all cycles, not within one, so the random shapes walk on in the
    // second cycle: phi 1.0 is quarter 4.
    const int q = (int) std::floor (4.0 * phi);
    // The second modulo brings negative quarters into the table: -1 reads entry 8.
    const auto at = [] (int i) { return table[((i % 9) + 9) % 9]; };
    switch (shape)
    {
        case 0: return (float) std::sin (juce::MathConstants<double>::twoPi * f);
        case 1: return (float) (f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case 2: return (float) (2.0 * f - 1.0);
        case 3: return (float) (1.0 - 2.0 * f);
        case 4: return f < 0.5 ? 1.0f : -1.0f;
        case 5: return at (q);
        default:
        {
            // Eases from one level to the next along a half cosine, so the curve has no jumps. At
            // phi 0.125 t is 0.5, halfway from 0.6 to -0.3, which gives 0.15.
            const double t = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (4.0 * phi - q));
            return (float) (at (q) + (at (q + 1) - at (q)) * t);
        }
    }
}

void LfoView::paint (juce::Graphics& g)
{
    static const uikit::Palette darkDefault;
    const auto* found = uikit::findPalette (*this);
    const auto& pal = found != nullptr ? *found : darkDefault;
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (pal.field.withAlpha ((juce::uint8) 128));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    const juce::String n ("lfo" + juce::String (lfo + 1));
    float header = 0.0f;
    if (showHeader)
    {
        header = std::min (h, 24.0f);
        // A synced LFO shows its division, a free one its rate parameter.
        const bool synced = kitui::plainValue (processor, n + "sync") > 0.5f;
        juce::String rate;
        if (auto* p = processor.parameters().getParameter (n + (synced ? "div" : "hz")))
            rate = p->getCurrentValueAsText();
        uikit::drawText (g, ("LFO " + juce::String (lfo + 1) + "  " + rate).toUpperCase(), { 10.0f, 0.0f, std::max (w - 20.0f, 0.0f), header },
                       uikit::monoFont (9.0f, 0.1f), pal.text, juce::Justification::centredLeft);
    }
    // Floored at zero, since a very small view would otherwise give negative sizes.
    const float pw = std::max (w - 16.0f, 0.0f), ph = std::max (h - header - 16.0f, 0.0f);
    const float y0 = header + 8.0f + ph / 2.0f;
    const int shape = (int) kitui::plainValue (processor, n + "shape");
    const double phase = kitui::plainValue (processor, n + "phase");
    juce::Path wave;
    for (int i = 0; i <= 120; ++i)
    {
        // Point 60 is one full cycle after the start. The factor 0.45 leaves a margin: in a plot
        // 100 high the wave reaches 45 either side of the centre.
        const juce::Point<float> p (8.0f + (float) i * pw / 120.0f, y0 - ph * waveValue (shape, 2.0 * i / 120.0 + phase) * 0.45f);
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    if (pw > 0.0f)
    {
        g.setColour (pal.dim.withAlpha ((juce::uint8) 102));
        g.fillRect (8.0f, (float) juce::roundToInt (y0), pw, 1.0f);
    }
    g.setColour (kitui::modSourceColour (lfo));
    g.strokePath (wave, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The index is held to 0..2 for the lookup, while the name and colour use `lfo` as given.
    const float u = processor.modulation().lfoValue (juce::jlimit (0, 2, lfo));
    g.setColour (pal.text);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ 8.0f + pw, y0 - ph * u * 0.45f }));
}
} // namespace qv::sampler

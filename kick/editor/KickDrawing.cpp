#include "kick/editor/KickDrawing.h"

#include "kick/dsp/HighShelfFilter.h"

#include <cmath>

namespace qv::kick
{
double shelfMagnitude (double sampleRate, double cornerHz, double gainDb, bool low, double f)
{
    fx::SvfPower shelf;
    shelf.set (shelfDesign (cornerHz, gainDb, low), sampleRate);
    return std::sqrt ((double) shelf.at (f));
}

juce::Path modelIcon (float fall, float sweep, bool click)
{
    juce::Path p;
    for (int i = 0; i <= 60; ++i)
    {
        const float d = (float) i / 60.0f;
        const float x = 2.0f + 54.0f * d;
        const float y = 13.0f - 11.0f * std::exp (-fall * d) * std::sin (1.6f * 14.0f * d * (1.0f + sweep * std::exp (-7.0f * d)) + 0.3f);
        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    if (click)
    {
        p.startNewSubPath (2.0f, 13.0f);
        p.lineTo (4.0f, 2.0f);
        p.lineTo (6.0f, 22.0f);
        p.lineTo (8.0f, 13.0f);
    }
    return p;
}

const std::array<ModelLook, 5>& modelLooks()
{
    static const std::array<ModelLook, 5> looks { {
        { "tight", "tight: short and warm", 3.2f, 1.2f, false },
        { "boom", "boom: pure and long", 1.6f, 0.8f, false },
        { "punch", "punch: a bigger sweep and a click", 3.6f, 2.2f, true },
        { "thud", "thud: dry and short", 6.0f, 1.4f, false },
        { "round", "round: a pure sine", 2.4f, 0.2f, false },
    } };
    return looks;
}

std::vector<juce::Point<float>> eqCurve (float lowFreq, float lowGain, float highFreq, float highGain)
{
    std::vector<juce::Point<float>> points;
    points.reserve (121);
    for (int l = 0; l <= 120; ++l)
    {
        const double f = 20.0 * std::pow (1000.0, l / 120.0);
        double m = 1.0;
        if (std::abs (lowGain) > 0.01f)
        {
            const auto s = shelfMagnitude (48000.0, lowFreq, lowGain / 2.0, true, f);
            m = s * s;
        }
        if (std::abs (highGain) > 0.01f)
            m *= shelfMagnitude (48000.0, highFreq, highGain, false, f);
        const double level = 20.0 * std::log10 (std::max (m, 1.0e-9));
        const float x = (float) (320.0 + 160.0 * std::log10 (f / 20.0));
        const float y = juce::jlimit (516.0f, 588.0f, (float) (518.0 + 68.0 * (6.0 - level) / 30.0));
        points.push_back ({ x, y });
    }
    return points;
}

juce::Path topBodyPath (float decayMs)
{
    const float F = 1400.0f / juce::jlimit (80.0f, 3000.0f, decayMs);
    juce::Path p;
    for (int j = 0; j <= 160; ++j)
    {
        const float b = (float) j / 160.0f, x = 330.0f + 460.0f * b;
        const float y = 545.0f - 26.0f * std::sin (60.0f * b * (1.0f + 1.5f * std::exp (-12.0f * b))) * std::exp (-F * b);
        if (j == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    return p;
}

juce::Path topKnockPath (float topDecayMs, float topLevel, float topTone, bool topMuted)
{
    const float R = 600.0f / juce::jlimit (2.0f, 100.0f, topDecayMs);
    const float Q = topMuted ? 0.0f : 0.3f + 0.7f * topLevel;
    const float P = 200.0f + 0.35f * topTone;
    juce::Path p;
    for (int j = 0; j <= 160; ++j)
    {
        const float b = (float) j / 160.0f, x = 330.0f + 460.0f * b;
        const float y = 545.0f - 26.0f * Q * std::exp (-R * b) * std::sin (P * b);
        if (j == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);
    }
    return p;
}

EnvelopeShape envelopeShape (float a, float d, float sustain, float r, bool bass)
{
    const float s = bass ? sustain : 0.0f;
    const float u = bass ? juce::jmax (250.0f, 0.6f * d + a) : 1.2f * d + a;
    const float T = bass ? 1.1f * r + u : 1.2f * d + a;

    const auto held = [&] (float t) { return std::exp (-6.9f * (t - a) / juce::jmax (d, 10.0f)) * (1.0f - s) + s; };
    const float atKeyUp = held (u);

    EnvelopeShape shape;
    shape.totalMs = T;
    shape.keyUpMs = u;
    shape.points.reserve (201);
    for (int k = 0; k <= 200; ++k)
    {
        const float t = (float) k * T / 200.0f;
        float level;
        if (t < a)
            level = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * t / juce::jmax (a, 1.0f));
        else if (bass && t > u)
            level = std::exp (-6.9f * (t - u) / juce::jmax (r, 5.0f)) * atKeyUp;
        else
            level = held (t);
        const float x = T > 0.0f ? 332.0f + 456.0f * t / T : 332.0f;
        shape.points.push_back ({ x, 570.0f - 50.0f * level });
    }
    if (bass && T > 0.0f)
        shape.keyUpX = 332.0f + 456.0f * u / T;
    return shape;
}

juce::String noteName (int note)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12 - 2);
}
} // namespace qv::kick

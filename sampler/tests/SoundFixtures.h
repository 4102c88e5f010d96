#pragma once

// The sounds the sound controls' tests play (tones, a bell, a generated two-bar loop), the level
// of a stretch of a render, and reading back what a menu offers.

#include "TembrixTestSupport.h"

namespace qv::sampler::soundfixtures
{
/** A mono tone of hz, seconds long; its level rises from rise to 1 across the sound. */
inline SamplePtr tone (double hz, double seconds, float rise = 1.0f)
{
    using gtest::rate;
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    const int n = (int) (seconds * rate);
    s->audio.setSize (1, n);
    for (int i = 0; i < n; ++i)
    {
        const float level = rise + (1.0f - rise) * (float) i / (float) n;
        s->audio.setSample (0, i, 0.5f * level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    }
    s->buildOverviews();
    return s;
}

/** The sound on one key, its root. */
inline Zone on (SamplePtr sample, int key)
{
    Zone z;
    z.sample = std::move (sample);
    z.path = "tone " + juce::String (key) + ".wav";
    z.keyLow = z.keyHigh = z.root = key;
    return z;
}

/** A decaying bell of one second on G2 to G3, root C3: the sound the pictures show picked. */
inline Zone bell()
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = gtest::rate;
    s->audio.setSize (1, 48000);
    for (int i = 0; i < 48000; ++i)
        s->audio.setSample (0, i, 0.6f * (float) std::exp (-i / 12000.0) * (float) std::sin (i * 0.03));
    s->buildOverviews();
    Zone z;
    z.sample = s;
    z.path = "bell.wav";
    z.keyLow = 55;
    z.keyHigh = 67;
    z.root = 60;
    return z;
}

/** The RMS level of x from..to seconds (clipped to its length). */
inline double rmsOf (const std::vector<float>& x, double from, double to)
{
    double sum = 0.0;
    const int a = (int) (from * gtest::rate), b = juce::jmin ((int) x.size(), (int) (to * gtest::rate));
    for (int i = a; i < b; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / juce::jmax (1, b - a));
}

/** Two bars at 120 bpm (4 s): a decaying hit on every eighth note. */
inline Zone twoBarLoop()
{
    using gtest::rate;
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    const int n = (int) (4.0 * rate), eighth = (int) (0.25 * rate);
    s->audio.setSize (1, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = (i % eighth) / rate;
        s->audio.setSample (0, i, (float) (0.8 * std::exp (-t * 30.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 90.0 * t)));
    }
    s->bpm = 120.0f;
    s->bars = 2.0f;
    s->buildOverviews();
    Zone z;
    z.sample = s;
    z.path = "two bars.wav";
    z.bpm = 120.0f;
    z.bars = 2.0f;
    z.keyLow = z.keyHigh = z.root = 60;
    return z;
}

/** How many items of the menu carry the id. */
inline int menuItems (const juce::PopupMenu& m, int id)
{
    int found = 0;
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        found += it.getItem().itemID == id ? 1 : 0;
    return found;
}

inline const juce::PopupMenu::Item* menuItem (const juce::PopupMenu& m, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

inline bool ticked (const juce::PopupMenu& m, int id)
{
    const auto* item = menuItem (m, id);
    return item != nullptr && item->isTicked;
}
} // namespace qv::sampler::soundfixtures

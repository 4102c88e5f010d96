#pragma once

// A generated loop for the chop page's tests, and reading back what a menu offers.

#include "TembrixTestSupport.h"

namespace qv::sampler::loopfixture
{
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
    z.lo = z.hi = z.root = 60;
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
} // namespace qv::sampler::loopfixture

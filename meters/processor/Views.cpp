/*
 * Looks up fixed names, colours and loudness numbers by index, and works out which meter and
 * marker have the focus. The tables are parallel: a name and its colour or loudness share a
 * position, so they must be reordered together. focusMarkerIndex builds on focusMeter, and both
 * read the processor's plain view settings, so they belong on the message thread.
 */
#include "meters/processor/Views.h"

#include "framework/params/ValueTexts.h"
#include "meters/processor/LumetraProcessor.h"

namespace qv::meters
{
const juce::StringArray& meterNames()
{
    static const juce::StringArray names { "peak",       "true peak",  "rms",   "vu",         "momentary",
                                           "short term", "integrated", "range", "correlation" };
    return names;
}

const juce::StringArray& markerColourNames()
{
    static const juce::StringArray names { "orange", "blue", "purple", "pink", "teal", "yellow" };
    return names;
}

const juce::StringArray& targetNames()
{
    static const juce::StringArray names { "none",      "spotify  -14", "youtube  -14", "apple music  -16",
                                           "club  -8",  "broadcast  -23" };
    return names;
}

juce::Colour markerColour (int index)
{
    static const juce::uint32 colours[numMarkerColours] = { 0xfff0913a, 0xff3d8fd1, 0xff9b7be0,
                                                            0xffe0589b, 0xff3fc6c6, 0xffe8c547 };
    return juce::Colour (colours[juce::jlimit (0, numMarkerColours - 1, index)]);
}

float targetLufs (int index)
{
    static const float lufs[numTargets] = { -200.0f, -14.0f, -14.0f, -16.0f, -8.0f, -23.0f };
    // Handled apart from the upper clamp, so a negative index means no target while 9 reads as the
    // last one, -23.
    if (index < 0)
        return -200.0f;
    return lufs[juce::jmin (index, numTargets - 1)];
}

juce::String dbText (float db) { return params::signedDbText (db, "0 db", " db"); }

// A chosen meter wins even when hidden or without markers. With focus -1, shown 99 and no markers
// the result is 0; a lone marker on hidden meter 2 makes it 2.
int focusMeter (const LumetraProcessor& p)
{
    if (p.view().focus >= 0)
        return p.view().focus;
    for (int i = 0; i < numMeters; ++i)
        if ((p.view().shown & (1 << i)) != 0 && ! p.view().markers[(size_t) i].empty())
            return i;
    for (int i = 0; i < numMeters; ++i)
        if (! p.view().markers[(size_t) i].empty())
            return i;
    for (int i = 0; i < numMeters; ++i)
        if ((p.view().shown & (1 << i)) != 0 && i != integratedMeter && i != rangeMeter)
            return i;
    return shortTermMeter;
}

int focusMarkerIndex (const LumetraProcessor& p)
{
    const int m = focusMeter (p);
    const auto& list = p.view().markers[(size_t) juce::jlimit (0, numMeters - 1, m)];
    if (list.empty())
        return -1;
    // Under automatic focus (-1) m never equals focus, so a stored marker choice is ignored and
    // the first marker is taken.
    if (m == p.view().focus && p.view().focusMarker >= 0 && p.view().focusMarker < (int) list.size())
        return p.view().focusMarker;
    return 0;
}
} // namespace qv::meters

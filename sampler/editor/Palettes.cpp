/*
 * Builds the sampler's colour sets on uikit's, finds the one a component draws in, and formats
 * durations and key names. The palettes are layered: makePanelPalette() alters makePlainPalette(),
 * so a change to the plain set reaches both.
 */
#include "sampler/editor/Palettes.h"

#include "uikit/Look.h"

#include <cmath>

namespace qv::sampler::kitui
{
namespace
{
constexpr juce::uint32 lightInk = 0xff2b2824, lightOn = 0xff8a6408;
} // namespace

juce::Colour accentFor (bool dark) { return juce::Colour (dark ? 0xffe8b130 : 0xffe0a526); }

uikit::Palette makePlainPalette (bool dark)
{
    auto p = uikit::makePalette (dark, accentFor (dark));
    if (! dark)
    {
        p.back = juce::Colour (0xfffbfaf7);
        p.line = juce::Colour (0xffb9b1a4);
        p.field = juce::Colour (0xffe6e1d7);
        p.backAlt = juce::Colour (0xfffbfaf7);
        // The leading byte is alpha: 0x12 of 255 makes this a wash of about 7 percent.
        p.tint = juce::Colour (0x123a2f1a);
        p.knobFace = juce::Colour (0xffffffff);
        p.knobRim = juce::Colour (0xffa39b8e);
    }
    return p;
}

uikit::Palette makePanelPalette (bool dark)
{
    auto p = makePlainPalette (dark);
    if (! dark)
        p.back = juce::Colour (lightInk);
    return p;
}

const uikit::Palette& paletteOf (const juce::Component* c)
{
    // Static because the function returns a reference, which must outlive the call.
    static const uikit::Palette fallback = uikit::makePalette (true, juce::Colour (0xffe8b130));
    if (c == nullptr)
        return fallback;
    if (const auto* palette = uikit::findPalette (*c))
        return *palette;
    return fallback;
}

juce::Colour inkOnAccent (const uikit::Palette& palette) { return palette.dark ? palette.back : juce::Colour (lightInk); }

juce::Colour onColour (const uikit::Palette& palette) { return palette.dark ? palette.accent : juce::Colour (lightOn); }

juce::String formatSeconds (double seconds)
{
    // The unit is chosen before rounding, so 0.9996 gives "1000 ms", not "1.00 s".
    if (seconds < 1.0)
        return juce::String ((int) std::nearbyint (seconds * 1000.0)) + " ms";
    return juce::String (seconds, 2) + " s";
}

juce::String noteName (int key)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The clamp also keeps the index into names from going negative. Key 61 gives 61 % 12 = 1 and
    // 61 / 12 - 2 = 3, so "C#3".
    const int k = juce::jlimit (0, 127, key);
    return juce::String (names[k % 12]) + juce::String (k / 12 - 2);
}
} // namespace qv::sampler::kitui

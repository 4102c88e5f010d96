/*
 * Builds the dark or light colour set around an accent and looks up the macro colours. The
 * by-value makePalette goes through the by-reference one, so both give the same set.
 */
#include "uikit/Palette.h"

namespace qv::uikit
{
Palette& makePalette (Palette& out, bool dark, juce::Colour accent)
{
    out = Palette {}; // the member defaults are the dark set
    out.accent = accent;
    if (! dark)
    {
        // The light set has to override each member except the accent; one left out here would
        // keep its dark default.
        out.dark = false;
        out.back = juce::Colour (0xFFFFFFFF);
        out.line = juce::Colour (0xFFB8B8B8);
        out.field = juce::Colour (0xFFE7E7E7);
        out.text = juce::Colour (0xFF303030);
        out.dim = juce::Colour (0xFF5C5C5C);
        out.backAlt = juce::Colour (0xFFFFFFFF);
        out.tint = juce::Colour (0x12000000);
        out.knobFace = juce::Colour (0xFFF5F5F5);
        out.knobRim = juce::Colour (0xFFCCCCCC);
        out.knobDot = juce::Colour (0xFF303030);
    }
    return out;
}

Palette makePalette (bool dark, juce::Colour accent)
{
    Palette p;
    return makePalette (p, dark, accent);
}

juce::Colour macroColour (int macro)
{
    static const juce::uint32 colours[] = { 0xFFE25B4F, 0xFF4F8FE0, 0xFFB07CE8 };
    // The limit 2 is the table's last index and must grow with the table.
    return juce::Colour (colours[juce::jlimit (0, 2, macro)]);
}
} // namespace qv::uikit

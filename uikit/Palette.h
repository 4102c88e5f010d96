#pragma once

// The family's colour sets. A panel builds one palette per look (dark or light around its
// product's accent) and hands it to its uikit::Look; every kit widget reads the palette of the
// nearest uikit::Look above it. Plain values, message thread only.

#include <juce_graphics/juce_graphics.h>

namespace qv::uikit
{
// The defaults are the dark set around the family's default accent.
struct Palette
{
    bool dark = true;
    juce::Colour accent { 0xFFF0913A };
    juce::Colour back { 0xFF3B3B3B };     // window, menu and list background; text on accent fills
    juce::Colour line { 0xFF6C6C6C };     // idle outlines, scroll-bar thumb, logo word, product title
    juce::Colour field { 0xFF4A4A4A };    // text fields and boxes, knob track, unlit ticks
    juce::Colour text { 0xFFE4E4E4 };     // main text
    juce::Colour dim { 0xFFB8B8B8 };      // secondary text
    juce::Colour backAlt { 0xFF3B3B3B };  // second background shade
    juce::Colour tint { 0x14FFFFFF };     // translucent wash: hint rule, menu separators
    juce::Colour knobFace { 0xFF6C6C6C };
    juce::Colour knobRim { 0x00000000 };  // transparent: no rim and no drop shadow
    juce::Colour knobDot { 0xFF3B3B3B };
};

/** Fills every colour of the dark or the light set; the accent is stored unchanged. */
Palette& makePalette (Palette& out, bool dark, juce::Colour accent);
Palette makePalette (bool dark, juce::Colour accent);

/** The fixed colour of macro 0, 1 or 2 (indices below 0 give the first, above 2 the third). */
juce::Colour macroColour (int macro);
} // namespace qv::uikit

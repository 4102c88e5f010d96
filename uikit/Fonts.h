#pragma once

// The kit's embedded typefaces and the helpers that build fonts from the nominal sizes and letter
// spacings every drawing routine of the kit is written in.
//
// Threading: the typefaces are created once per process, on first use from whichever thread asks
// first (function-local statics, so creation is thread-safe); fonts are plain values built for
// each paint on the message thread.

#include <juce_graphics/juce_graphics.h>

namespace qv::uikit
{
/** DM Mono Medium: captions, values, menus, tooltips and hints. */
juce::Typeface::Ptr monoTypeface();
/** Inter Tight SemiBold: titles, large values and file names. */
juce::Typeface::Ptr sansTypeface();
/** Caveat SemiBold: the handwriting-style display face of the kit's art. */
juce::Typeface::Ptr handTypeface();

/** The mono face at nominal size h and nominal kerning k: height 1.2 h, extra kerning 0.2 k. */
juce::Font monoFont (float h, float k);
/** monoFont (h, k) for the smallest sizes, drawn so that it reads at scale 1. A font's height in
    JUCE is its line (ascent and descent: 1.302 em in DM Mono), so monoFont's 1.2 h is an em of
    0.92 h and capitals of 0.645 h; under 25 pixels JUCE's hinting then moves the capitals' top
    onto the pixel grid by at most a tenth of their height, which at 6.5 leaves them on four rows
    and a third of a fifth. Below 7 this font is drawn at 7.5's height (capitals on five whole
    rows) narrowed to h's advance: every width, and so every layout, is h's. From 7 up it is
    monoFont (h, k) itself. */
juce::Font legibleMonoFont (float h, float k);
/** The sans face at nominal size h and nominal kerning k: height 0.8 h, extra kerning k - 0.015. */
juce::Font sansFont (float h, float k);
/** The handwriting face at that real height, no extra kerning. */
juce::Font handFont (float height);

/** The space the font adds after each glyph: its height times its extra kerning factor (and its
    horizontal scale, which JUCE applies to the kerning too). */
float kerningWidth (const juce::Font& font);

/** The width the text takes when drawn on one line in the font, trailing spaces and the
    kerning after the last glyph included, so that layout widths match what is drawn. */
float textWidth (const juce::Font& font, const juce::String& text);
} // namespace qv::uikit

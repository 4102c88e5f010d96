#pragma once

// Text drawing helpers of the kit: kerned centring, caps captions, section tags, the product logo
// and the small layout helpers that place controls after it. Message thread only.

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
/** Draws text on one line with an ellipsis. Horizontally centred text is moved right by the
    font's kerning width (and its area narrowed by the same) because the font adds its extra
    kerning after the last glyph too, which would otherwise pull the text left of centre. */
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification);

/** Upper-cased text in monoFont (h, 0.2), centred; a fully transparent colour means `dim`. */
void drawCaps (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> area, const juce::String& text,
               float h, juce::Colour colour);

/** A section chip laid out for about 52 pixels of height: outline, optional dot, caption. */
void drawTag (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> r, const juce::String& text,
              juce::Colour dot);

/** The brand word, the version and the product title, top-left at `at`. */
void drawLogo (juce::Graphics& g, const Palette& palette, juce::Point<float> at, const juce::String& title);

/** The 22 x 22 box just after the logo's version text, where a panel puts a small button. */
juce::Rectangle<int> besideLogo (juce::Point<float> at);

/** Lays first (58 wide, when visible) and second (74 wide) out to the right of area, with its y
    and height; a hidden first is left where it is and second goes directly after the area. */
void placeAfter (juce::Rectangle<int> area, juce::Component& first, juce::Component& second);
/** The one-component form: second, 74 wide, directly after the area. */
void placeAfter (juce::Rectangle<int> area, juce::Component& second);

/** The words of the logo, shared with the layouts that measure it; the version is the project's. */
inline constexpr const char* brandWord = "QUORVEL";
extern const char* const versionText;
} // namespace qv::uikit

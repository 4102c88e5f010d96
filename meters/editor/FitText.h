#pragma once

// meters::fitText, the text drawer the meters panel, its strips and widgets share: text shrinks to
// fit its area down to 60 % of its height, is then squeezed sideways, and is cut with an ellipsis
// as a last resort. Message thread only (inside paint).

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::meters
{
void fitText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
              juce::Colour colour, juce::Justification justification, bool squeeze);
} // namespace qv::meters

/*
 * Maps notes to key rectangles and points back to notes by counting white keys, so drawing and hit
 * testing share one geometry.
 */
#include "uikit/keys/KeyStrip.h"

namespace qv::uikit
{
// Bits 1, 3, 6, 8 and 10 of the mask are the black keys; the double modulo keeps negative notes in
// 0 to 11, so -2 becomes 10.
bool KeyStrip::isBlack (int note) noexcept { return ((0x54A >> (((note % 12) + 12) % 12)) & 1) != 0; }

int KeyStrip::whiteKeysBelow (int note) const noexcept
{
    int count = 0;
    for (int n = lowestNote; n < note; ++n)
        count += isBlack (n) ? 0 : 1;
    return count;
}

float KeyStrip::whiteWidth() const noexcept { return span / (float) whiteKeysBelow (highestNote + 1); }

juce::Rectangle<float> KeyStrip::keyRect (int note) const noexcept
{
    const float k = whiteWidth();
    const float x = left + (float) whiteKeysBelow (note) * k;
    if (isBlack (note))
        return { x - 0.32f * k, top, 0.64f * k, blackHeight };
    return { x, top, k, whiteHeight };
}

int KeyStrip::noteAt (juce::Point<float> p) const noexcept
{
    for (const bool black : { true, false })
        for (int n = lowestNote; n <= highestNote; ++n)
            if (isBlack (n) == black && keyRect (n).contains (p))
                return n;
    return -1;
}
} // namespace qv::uikit
